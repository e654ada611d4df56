// Files replaced whole or not at all: what a failed write leaves, and what it says.
#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "edbfixture/TempFolder.h"
#include "platform/foundation/WholeFile.h"
#include "support/disk/FullDiskAfter.h"

namespace pellox::foundation {
namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A folder this process cannot write in (root writes anywhere, so it writes as nobody).
class UnwritableFolder {
  public:
    explicit UnwritableFolder(const fs::path& folder) : folder_(folder) {
        ::chmod(folder_.c_str(), 0555);
        if (::geteuid() == 0) ::setfsuid(65534);
    }
    ~UnwritableFolder() {
        if (::geteuid() == 0) ::setfsuid(0);
        ::chmod(folder_.c_str(), 0755);
    }

  private:
    fs::path folder_;
};

TEST(WholeFileTest, ReplacesTheFileWithItsRightsAndLeavesNothingBeside) {
    edbfixture::TempFolder folder;
    const std::string path = folder.file("list");
    ASSERT_TRUE(writeFileWhole(path, "first"));
    ASSERT_TRUE(writeFileWhole(path, std::string("second\0bytes", 12), nullptr, 0600));
    EXPECT_EQ(std::string("second\0bytes", 12), readText(path));
    EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write, fs::status(path).permissions());
    ASSERT_TRUE(copyFileWhole(path, folder.file("copy")));
    EXPECT_EQ(readText(path), readText(folder.file("copy")));
    EXPECT_EQ(fs::status(path).permissions(), fs::status(folder.file("copy")).permissions()) << "no more open";
    EXPECT_EQ((std::vector<std::string>{"copy", "list"}), filesIn(folder.path()));
}

// Whatever stops the write, the old file stays whole, nothing is left beside it, and the
// failure is said with the path.
TEST(WholeFileTest, AFailedWriteLeavesTheOldFileWholeAndSaysWhy) {
    const std::string old = "the old contents, whole";
    const std::string bigger(4096, 'n');
    struct Case {
        const char* name;
        std::string (*target)(const edbfixture::TempFolder& folder);
        std::unique_ptr<FullDiskAfter> (*stop)();
        bool unwritable;
    };
    const auto inFolder = [](const edbfixture::TempFolder& f) { return f.file("list"); };
    const Case cases[] = {
        {"a full disk", inFolder, [] { return std::make_unique<FullDiskAfter>(100); }, false},
        {"a disk full from the first byte", inFolder, [] { return std::make_unique<FullDiskAfter>(0); }, false},
        {"a folder not writable", inFolder, [] { return std::unique_ptr<FullDiskAfter>(); }, true},
        {"a parent that is a file", [](const edbfixture::TempFolder& f) { return f.file("list") + "/inner"; },
         [] { return std::unique_ptr<FullDiskAfter>(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        edbfixture::TempFolder folder;
        ::chmod(folder.path().c_str(), 0755);
        std::ofstream(folder.file("list"), std::ios::binary) << old;
        const std::string target = c.target(folder);
        std::string error;
        bool written = true;
        {
            std::unique_ptr<UnwritableFolder> locked;
            if (c.unwritable) locked = std::make_unique<UnwritableFolder>(folder.path());
            const auto stopped = c.stop();
            written = writeFileWhole(target, bigger, &error);
        }
        EXPECT_FALSE(written);
        EXPECT_NE(std::string::npos, error.find(target)) << error;
        EXPECT_EQ(old, readText(folder.file("list")));
        EXPECT_EQ(std::vector<std::string>{"list"}, filesIn(folder.path()));
    }
}

TEST(WholeFileTest, ACopyFromNothingChangesNothing) {
    edbfixture::TempFolder folder;
    std::ofstream(folder.file("list")) << "kept";
    std::string error;
    EXPECT_FALSE(copyFileWhole(folder.file("missing"), folder.file("list"), &error));
    EXPECT_NE(std::string::npos, error.find("missing")) << error;
    EXPECT_EQ("kept", readText(folder.file("list")));
    EXPECT_EQ(std::vector<std::string>{"list"}, filesIn(folder.path()));
}

}  // namespace
}  // namespace pellox::foundation
