#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/config/Config.h"
#include "engine/config/ConfigScramble.h"

namespace {

namespace fs = std::filesystem;

class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("pellox-config-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "app");
        UPF_Config_Reset();
    }
    void TearDown() override {
        fs::remove_all(dir_);
        UPF_Config_Reset();
    }

    std::string write(const std::string& text, bool scrambled = false) {
        std::string bytes = text;
        if (scrambled) {
            for (char& c : bytes) c = static_cast<char>(c ^ kConfigScrambleByte);
            std::reverse(bytes.begin(), bytes.end());
            bytes = "@!" + bytes;
        }
        std::string path = (dir_ / "PelloxConfig").string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string resPath() const { return (dir_ / "app").string(); }

    fs::path dir_;
};

const std::string kFull =
    "$RESPATH,x\n"
    "$EDBPATH,y\r\n"
    "$CONNECTRRPSERVERIP,127.0.0.1\n"
    "$CONNECTRRPSERVERPORT,8080\n"
    "$CONNECTPSPSERVERPORT,letters\n"
    "$REGISTERURL,http://127.0.0.1:9/reg/\n"
    "$SERVICEKEY,0123456789abcdef0123456789abcdef\n"
    "$UNKNOWN,whatever\n";

TEST_F(ConfigTest, PlainAndScrambledFilesGiveTheSameValues) {
    for (bool scrambled : {false, true}) {
        SCOPED_TRACE(scrambled ? "scrambled" : "plain");
        UPF_Config_Reset();
        ASSERT_EQ(UPF_Config_Load(write(kFull, scrambled).c_str(), resPath().c_str()), 0);
        EXPECT_EQ(std::string(UPF_Config_GetResPath()), resPath() + "/");
        EXPECT_EQ(std::string(UPF_Config_GetResPath2()), resPath() + "/");
        EXPECT_EQ(std::string(UPF_Config_GetEDBPath()), resPath() + "/../Documents/EDB/");
        EXPECT_STREQ(UPF_Config_GetRRPServerIP(), "127.0.0.1");
        EXPECT_EQ(UPF_Config_GetRRPServerPort(), 8080);
        EXPECT_EQ(UPF_Config_GetPSPServerPort(), 0);
        EXPECT_STREQ(UPF_Config_GetRegisterURL(), "http://127.0.0.1:9/reg/");
        EXPECT_STREQ(UPF_Config_GetServiceKey(), "0123456789abcdef0123456789abcdef");
        EXPECT_STREQ(UPF_Config_GetPPPServerIP(), "");
    }
}

TEST_F(ConfigTest, LineRules) {
    const struct {
        const char* what;
        std::string text;
        int result;
        const char* rrpIP;  // what the parse kept
        const char* pspIP;
    } cases[] = {
        {"known key without value stops the parse", "$CONNECTRRPSERVERIP,a\n$REGISTERURL,\n$CONNECTPSPSERVERIP,b\n",
         -1, "a", ""},
        {"a key alone without a comma is ignored", "$REGISTERURL\n$CONNECTPSPSERVERIP,b\n", 0, "", "b"},
        {"only the first blank-free run counts", "$CONNECTRRPSERVERIP,a b\n$CONNECTPSPSERVERIP,c,d\n", 0, "a", "c"},
        {"last line without line feed is stored but does not count", "$CONNECTRRPSERVERIP,a\n$REGISTERURL,",
         0, "a", ""},
        {"a file without line feed fails", "$CONNECTRRPSERVERIP,a", -1, "a", ""},
        {"empty file fails", "", -1, "", ""},
        {"over-long entry is refused and the rest still parses",
         "$CONNECTPSPSERVERIP," + std::string(200, 'x') + "\n$CONNECTRRPSERVERIP,a\n", 0, "a", ""},
        {"over-long last entry fails the load", "$CONNECTRRPSERVERIP,a\n$X," + std::string(130, 'y') + "\n", -1,
         "a", ""},
        {"keys are case-sensitive", "$connectrrpserverip,a\n", 0, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UPF_Config_Reset();
        EXPECT_EQ(UPF_Config_Load(write(c.text).c_str(), resPath().c_str()), c.result);
        EXPECT_STREQ(UPF_Config_GetRRPServerIP(), c.rrpIP);
        EXPECT_STREQ(UPF_Config_GetPSPServerIP(), c.pspIP);
    }
}

TEST_F(ConfigTest, DataFolderIsCreatedWithGroupWriteAccess) {
    ::umask(0002);
    ASSERT_EQ(UPF_Config_Load(write(kFull).c_str(), resPath().c_str()), 0);
    fs::path edb = dir_ / "Documents" / "EDB";
    ASSERT_TRUE(fs::is_directory(edb));
    struct stat st {};
    ASSERT_EQ(::stat(edb.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0775u);
}

TEST_F(ConfigTest, MissingFileLeavesEverythingEmpty) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(UPF_Config_Load((dir_ / "absent").c_str(), resPath().c_str()), -1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("absent"), std::string::npos);  // said loudly, start-up goes on
    EXPECT_STREQ(UPF_Config_GetEDBPath(), "");
    EXPECT_EQ(UPF_Config_GetRRPServerPort(), 0);
}

}  // namespace
