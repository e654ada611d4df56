/*
 * Checks how the configuration loader reads a file of "$KEY,value" lines, what it keeps, what it
 * refuses and what it prints. The fixture writes a file into a folder of its own, a test loads it,
 * and the getters then show the stored values. Those values are shared by the whole process, so
 * tests that load several files reset them before each load. Refusals are checked through captured
 * standard output, and a refused line makes the load return -1 without discarding the good lines.
 */
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/config/Config.h"
#include "engine/config/ConfigScramble.h"

namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder with an "app" subfolder, which plays the resource folder, and a
// cleared configuration.
class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep parallel runs apart. The name also ends up in the
        // loader's messages through the file path, so a test name containing "refused" would upset
        // the checks that search for that word.
        dir_ = fs::temp_directory_path() /
               ("pellox-config-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that crashed may have left a folder behind under the same process id, so it is
        // emptied first.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "app");
        UPF_Config_Reset();
    }
    void TearDown() override {
        fs::remove_all(dir_);
        UPF_Config_Reset();
    }

    // Writes the text as the configuration file and returns its path. The file name is fixed, so a
    // second call in the same test replaces the first file.
    std::string write(const std::string& text, bool scrambled = false) {
        std::string bytes = text;
        if (scrambled) {
            // The order counts: the bytes are changed and reversed first, and the "@!" mark goes
            // in front last, so the mark itself stays readable at the start of the file.
            for (char& c : bytes) c = static_cast<char>(c ^ kConfigScrambleByte);
            std::reverse(bytes.begin(), bytes.end());
            bytes = "@!" + bytes;
        }
        std::string path = (dir_ / "PelloxConfig").string();
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the path is returned. Binary mode keeps "\r\n" and zero bytes as given.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string resPath() const { return (dir_ / "app").string(); }

    fs::path dir_;
};

// Mixes both line endings and adds a key the loader does not know, which must not fail the load.
const std::string kFull =
    "$RESPATH,x\n"
    "$EDBPATH,y\r\n"
    "$CONNECTRRPSERVERIP,127.0.0.1\n"
    "$CONNECTRRPSERVERPORT,8080\n"
    "$REGISTERURL,http://127.0.0.1:9/reg/\n"
    "$SERVICEKEY,0123456789abcdef0123456789abcdef\n"
    "$UNKNOWN,whatever\n";

TEST_F(ConfigTest, PlainAndScrambledFilesGiveTheSameValues) {
    for (bool scrambled : {false, true}) {
        SCOPED_TRACE(scrambled ? "scrambled" : "plain");
        UPF_Config_Reset();
        ASSERT_EQ(UPF_Config_Load(write(kFull, scrambled).c_str(), resPath().c_str()), 0);
        // The resource path comes from the argument of the load, with a slash added; the "x" in
        // the file has no effect. The data path is likewise built from that argument and not from
        // "y".
        EXPECT_EQ(std::string(UPF_Config_GetResPath()), resPath() + "/");
        EXPECT_EQ(std::string(UPF_Config_GetResPath2()), resPath() + "/");
        EXPECT_EQ(std::string(UPF_Config_GetEDBPath()), resPath() + "/../Documents/EDB/");
        EXPECT_STREQ(UPF_Config_GetRRPServerIP(), "127.0.0.1");
        EXPECT_EQ(UPF_Config_GetRRPServerPort(), 8080);
        // Keys that the file does not mention read as 0 or as an empty string.
        EXPECT_EQ(UPF_Config_GetPSPServerPort(), 0);
        EXPECT_STREQ(UPF_Config_GetRegisterURL(), "http://127.0.0.1:9/reg/");
        EXPECT_STREQ(UPF_Config_GetServiceKey(), "0123456789abcdef0123456789abcdef");
        EXPECT_STREQ(UPF_Config_GetPPPServerIP(), "");
    }
}

// Every line is read, also after a refused one; each refused line is reported once with
// its number and key, and fails the load.
TEST_F(ConfigTest, LineRules) {
    // Each row gives a file and what must remain after loading it. A value ends at the first blank
    // or second comma, so "a b" keeps "a" and "c,d" keeps "c", while blanks next to the first
    // comma are dropped, so "PORT ,  8080" still gives 8080. A key in the wrong case is treated as
    // unknown: nothing is stored and the load succeeds.
    const struct {
        const char* what;
        std::string text;
        int result;
        const char* rrpIP;  // what the parse kept
        const char* pspIP;
        int32_t rrpPort;
        // May be empty although the result is -1: an empty file fails without any line to refuse.
        std::vector<std::string> refused;  // "line N (KEY)"
    } cases[] = {
        {"known key without value is refused, the lines after it still count",
         "$CONNECTRRPSERVERIP,a\n$REGISTERURL,\n$CONNECTPSPSERVERIP,b\n", -1, "a", "b", 0, {"line 2 ($REGISTERURL)"}},
        {"a bad port in the middle", "$RESPATH,x\n$CONNECTRRPSERVERPORT,abc\n$CONNECTRRPSERVERIP,a\r\n$EDBPATH,y\n", -1,
         "a", "", 0, {"line 2 ($CONNECTRRPSERVERPORT)"}},
        {"a key alone without a comma is refused", "$REGISTERURL\n$CONNECTPSPSERVERIP,b\n", -1, "", "b", 0,
         {"line 1 ($REGISTERURL)"}},
        {"only the first blank-free run counts", "$CONNECTRRPSERVERIP,a b\n$CONNECTPSPSERVERIP,c,d\n", 0, "a", "c",
         0, {}},
        {"blanks around a comma join key and value",
         "$CONNECTRRPSERVERIP, a\n\t$CONNECTPSPSERVERIP\t,\tb  \n$CONNECTRRPSERVERPORT ,  8080\r\n", 0, "a", "b",
         8080, {}},
        {"a byte-order mark is no part of the first key", "\xEF\xBB\xBF$CONNECTRRPSERVERIP,a\n", 0, "a", "", 0, {}},
        {"blank lines are lines", "\n\n$CONNECTRRPSERVERIP,\n\n$CONNECTPSPSERVERIP,b\n", -1, "", "b", 0,
         {"line 3 ($CONNECTRRPSERVERIP)"}},
        {"the last line counts without a line feed too", "$CONNECTRRPSERVERIP,a\n$REGISTERURL,", -1, "a", "", 0,
         {"line 2 ($REGISTERURL)"}},
        {"a file of one line without a line feed", "$CONNECTRRPSERVERIP,a", 0, "a", "", 0, {}},
        {"empty file fails", "", -1, "", "", 0, {}},
        {"over-long entry is refused and the rest still parses",
         "$CONNECTPSPSERVERIP," + std::string(200, 'x') + "\n$CONNECTRRPSERVERIP,a\n", -1, "a", "", 0,
         {"line 1 ($CONNECTPSPSERVERIP)"}},
        {"keys are case-sensitive", "$connectrrpserverip,a\n", 0, "", "", 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UPF_Config_Reset();
        const std::string path = write(c.text);
        // Capture starts just before the load and is closed straight after it, because GoogleTest
        // allows one standard output capture at a time.
        testing::internal::CaptureStdout();
        const int result = UPF_Config_Load(path.c_str(), resPath().c_str());
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(result, c.result);
        EXPECT_STREQ(UPF_Config_GetRRPServerIP(), c.rrpIP);
        EXPECT_STREQ(UPF_Config_GetPSPServerIP(), c.pspIP);
        EXPECT_EQ(UPF_Config_GetRRPServerPort(), c.rrpPort);
        size_t reported = 0;
        for (size_t at = out.find("refused"); at != std::string::npos; at = out.find("refused", at + 1)) ++reported;
        EXPECT_EQ(c.refused.size(), reported) << out;
        for (const std::string& line : c.refused) EXPECT_NE(out.find(path + " " + line + " refused"), std::string::npos) << out;
    }
}

// Files that a plain reading would take in silence: each is said with its line number and
// fails the load, and a channel key that cannot work is refused at once.
TEST_F(ConfigTest, FilesThatCannotBeReadWholeAreSaid) {
    // The lengths are explicit because a plain literal would end at its first zero byte. The bytes
    // are the little-endian byte-order mark followed by "$C" in UTF-16.
    const std::string utf16 = std::string("\xFF\xFE", 2) + std::string("$\0C\0", 4);
    const struct {
        const char* what;
        std::string bytes;
        const char* says;
        const char* rrpIP;
    } cases[] = {
        {"a zero byte", std::string("$CONNECTRRPSERVERIP,a\n\0$CONNECTPSPSERVERIP,b\n", 45), "line 2: a zero byte", "a"},
        {"UTF-16 text", utf16, "line 1: the file is UTF-16", ""},
        {"a line that is no entry", "$CONNECTRRPSERVERIP,a\nserver = 1.2.3.4\n", "line 2: not a $KEY,value entry", "a"},
        {"blank lines only", "\n  \n\r\n", "holds no entry", ""},
        {"a channel key of 31 hex digits", "$CONNECTRRPSERVERIP,a\n$CHANNELKEY," + std::string(31, 'a') + "\n",
         "line 2 ($CHANNELKEY) refused", "a"},
        {"a channel key that is not hex", "$CHANNELKEY," + std::string(32, 'g') + "\n", "line 1 ($CHANNELKEY) refused",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UPF_Config_Reset();
        const std::string path = write(c.bytes);
        testing::internal::CaptureStdout();
        EXPECT_EQ(UPF_Config_Load(path.c_str(), resPath().c_str()), -1);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
        // Lines before the bad one keep their effect even though the load fails.
        EXPECT_STREQ(UPF_Config_GetRRPServerIP(), c.rrpIP);
        EXPECT_STREQ(UPF_Config_GetChannelKey(), "");
    }
    // The two forms of a good key.
    for (const std::string& key : {std::string(32, 'A'), std::string("sixteen-chars!!!")}) {
        // Accepted are 32 hex digits or any 16 characters such as these; the getter returns the
        // key as written in the file, without decoding it.
        UPF_Config_Reset();
        EXPECT_EQ(UPF_Config_Load(write("$CHANNELKEY," + key + "\n").c_str(), resPath().c_str()), 0) << key;
        EXPECT_EQ(UPF_Config_GetChannelKey(), key);
    }
}

TEST_F(ConfigTest, PortsAndHostsAreRangeChecked) {
    // Declared outside the table, which holds just a pointer to its characters. At 64 letters
    // without a dot it is one over the length DNS allows for a label.
    const std::string longHost(64, 'h');
    const struct {
        const char* key;
        const char* value;
        bool accepted;
    } cases[] = {
        {"$CONNECTRRPSERVERPORT", "8080", true},
        {"$CONNECTRRPSERVERPORT", "1", true},
        {"$CONNECTRRPSERVERPORT", "65535", true},
        {"$CONNECTRRPSERVERPORT", "abc", false},
        {"$CONNECTRRPSERVERPORT", "99999999999", false},
        {"$CONNECTRRPSERVERPORT", "0", false},
        {"$CONNECTRRPSERVERPORT", "65536", false},
        {"$CONNECTRRPSERVERPORT", "-80", false},
        {"$CONNECTRRPSERVERPORT", "+80", false},
        {"$CONNECTRRPSERVERPORT", "80x", false},
        {"$CONNECTPSPSERVERIP", "127.0.0.1", true},
        {"$CONNECTPSPSERVERIP", "localhost", true},
        {"$CONNECTPSPSERVERIP", "map-1.example.com", true},
        {"$CONNECTPSPSERVERIP", "999.1.1.1", false},
        {"$CONNECTPSPSERVERIP", "1.2.3", false},
        {"$CONNECTPSPSERVERIP", "a..b", false},
        {"$CONNECTPSPSERVERIP", ".example.com", false},
        {"$CONNECTPSPSERVERIP", "-x.example.com", false},
        {"$CONNECTPSPSERVERIP", "host_name", false},
        {"$CONNECTPSPSERVERIP", "a/b", false},
        {"$CONNECTPSPSERVERIP", "rrp://127.0.0.1", false},
        {"$CONNECTPSPSERVERIP", longHost.c_str(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "," + c.value);
        UPF_Config_Reset();
        const std::string path = write(std::string(c.key) + "," + c.value + "\n");
        testing::internal::CaptureStdout();
        EXPECT_EQ(UPF_Config_Load(path.c_str(), resPath().c_str()), c.accepted ? 0 : -1);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.find("refused") == std::string::npos, c.accepted) << out;
        const bool port = std::string(c.key) == "$CONNECTRRPSERVERPORT";
        if (port) {
            // atoi runs for accepted rows alone, whose text is a plain number; a refused port must
            // leave the 0 from the reset.
            EXPECT_EQ(UPF_Config_GetRRPServerPort(), c.accepted ? std::atoi(c.value) : 0);
        } else {
            EXPECT_STREQ(UPF_Config_GetPSPServerIP(), c.accepted ? c.value : "");
        }
    }
}

TEST_F(ConfigTest, DataFolderIsCreatedWithGroupWriteAccess) {
    ::umask(0002);
    ASSERT_EQ(UPF_Config_Load(write(kFull).c_str(), resPath().c_str()), 0);
    // The same folder as "app/../Documents/EDB". SetUp made just "app", so the load has to create
    // both levels.
    fs::path edb = dir_ / "Documents" / "EDB";
    ASSERT_TRUE(fs::is_directory(edb));
    struct stat st {};
    ASSERT_EQ(::stat(edb.c_str(), &st), 0);
    // The mask 0002 takes write access from others and nothing else: 0777 without it is 0775. The
    // "& 0777" drops the file type bits that stat puts in the same field.
    EXPECT_EQ(st.st_mode & 0777, 0775u);
}

// Without a file even the data path stays empty, although it could be built from the resource
// folder argument alone.
TEST_F(ConfigTest, MissingFileLeavesEverythingEmpty) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(UPF_Config_Load((dir_ / "absent").c_str(), resPath().c_str()), -1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("absent"), std::string::npos);  // said loudly, start-up goes on
    EXPECT_STREQ(UPF_Config_GetEDBPath(), "");
    EXPECT_EQ(UPF_Config_GetRRPServerPort(), 0);
}

}  // namespace
