// Files replaced whole or not at all: what a failed write leaves, and what it says.
#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "edbfixture/TempFolder.h"
#include "platform/foundation/WholeFile.h"
#include "support/disk/FullDiskAfter.h"
#include "support/disk/UmaskFor.h"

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

// Sees each step of the writes while it lives (and may fail one, or write meanwhile).
class StepHook {
  public:
    explicit StepHook(std::function<int(const std::string& step, const std::string& path)> answer) {
        answer_ = std::move(answer);
        setWriteStepForTest([](const char* step, const std::string& path) { return answer_(step, path); });
    }
    ~StepHook() {
        setWriteStepForTest(nullptr);
        answer_ = nullptr;
    }
    StepHook(const StepHook&) = delete;
    StepHook& operator=(const StepHook&) = delete;

  private:
    static inline std::function<int(const std::string&, const std::string&)> answer_;
};

mode_t rightsOf(const fs::path& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mode & 0777;
}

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
        WriteFailure failure;
        bool written = true;
        {
            std::unique_ptr<UnwritableFolder> locked;
            if (c.unwritable) locked = std::make_unique<UnwritableFolder>(folder.path());
            const auto stopped = c.stop();
            written = writeFileWhole(target, bigger, &failure);
        }
        EXPECT_FALSE(written);
        EXPECT_NE(0, failure.cause);
        EXPECT_NE(std::string::npos, failure.text.find(target)) << failure.text;
        EXPECT_EQ(old, readText(folder.file("list")));
        EXPECT_EQ(std::vector<std::string>{"list"}, filesIn(folder.path()));
    }
}

TEST(WholeFileTest, ACopyFromNothingChangesNothing) {
    edbfixture::TempFolder folder;
    std::ofstream(folder.file("list")) << "kept";
    WriteFailure failure;
    EXPECT_FALSE(copyFileWhole(folder.file("missing"), folder.file("list"), &failure));
    EXPECT_NE(std::string::npos, failure.text.find("missing")) << failure.text;
    EXPECT_EQ("kept", readText(folder.file("list")));
    EXPECT_EQ(std::vector<std::string>{"list"}, filesIn(folder.path()));
}

// The new name reaches the disk too: the folder is flushed once the new file is in its place.
TEST(WholeFileTest, TheFolderIsFlushedOnceTheNewFileIsInPlace) {
    edbfixture::TempFolder folder;
    const std::string path = folder.file("list");
    std::ofstream(path) << "old";
    std::vector<std::string> seen;
    const StepHook hook([&](const std::string& step, const std::string& target) {
        seen.push_back(step + ": " + readText(target));
        return 0;
    });
    ASSERT_TRUE(writeFileWhole(path, "new"));
    EXPECT_EQ((std::vector<std::string>{"write: old", "flush: old", "replace: old", "flush folder: new"}), seen);
}

// Whichever step the system refuses, the write fails with the system's cause as it came (a
// quota reached is no room, as a full disk), and nothing is left beside the file. Before
// the rename the old file stays whole; a folder that cannot be flushed after it is told,
// and the new file stays (the old one is gone by then).
TEST(WholeFileTest, AStepRefusedSaysItsCauseAndLeavesOneWholeFile) {
    const struct {
        const char* step;
        int cause;
        const char* left;
    } cases[] = {{"write", EDQUOT, "old"},
                 {"write", ENOSPC, "old"},
                 {"flush", EIO, "old"},
                 {"replace", EXDEV, "old"},
                 {"flush folder", EIO, "new"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        edbfixture::TempFolder folder;
        const std::string path = folder.file("list");
        std::ofstream(path) << "old";
        const StepHook hook([&](const std::string& step, const std::string&) { return step == c.step ? c.cause : 0; });
        WriteFailure failure;
        EXPECT_FALSE(writeFileWhole(path, "new", &failure));
        EXPECT_EQ(c.cause, failure.cause);
        EXPECT_NE(std::string::npos, failure.text.find(path)) << failure.text;
        EXPECT_EQ(c.left, readText(path));
        EXPECT_EQ(std::vector<std::string>{"list"}, filesIn(folder.path()));
    }
}

// A write cut short by a crash left its temporary beside the file: the next write removes
// it, and only files of exactly that name; whatever else lies there stays.
TEST(WholeFileTest, TheNextWriteRemovesTheTemporariesACrashLeftAndNothingElse) {
    edbfixture::TempFolder folder;
    const fs::path at = folder.path();
    std::ofstream(at / "list") << "old";
    for (const char* stale : {"list.a1B2c3", "list.ZZZZZZ"}) std::ofstream(at / stale) << "cut sh";
    const std::vector<std::string> alike = {"list.a1B2c",   "list.a1B2c3d", "list.a1-2c3", "list_a1B2c3",
                                            "other.a1B2c3", "xlist.a1B2c3", "list.a1B2c3.x"};
    for (const std::string& name : alike) std::ofstream(at / name) << "kept";
    fs::create_directory(at / "list.Dd4Ee5");
    std::ofstream(at / "elsewhere") << "kept";
    fs::create_symlink(at / "elsewhere", at / "list.Ff6Gg7");

    ASSERT_TRUE(writeFileWhole((at / "list").string(), "new"));
    std::vector<std::string> expected = alike;
    expected.insert(expected.end(), {"elsewhere", "list", "list.Dd4Ee5", "list.Ff6Gg7"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, filesIn(at));
    EXPECT_EQ("new", readText(at / "list"));
    EXPECT_EQ("kept", readText(at / "elsewhere"));
}

// Two writes of one file at once in this process: the later one's sweep leaves the
// temporary the other is still writing, and both replace the file whole.
TEST(WholeFileTest, ATemporaryAnotherWriteIsStillWritingIsLeftToIt) {
    edbfixture::TempFolder folder;
    const std::string path = folder.file("list");
    bool innerWritten = false;
    bool inner = false;
    const StepHook hook([&](const std::string& step, const std::string&) {
        if (step == "write" && !inner) {
            inner = true;
            innerWritten = writeFileWhole(path, "inner");
        }
        return 0;
    });
    EXPECT_TRUE(writeFileWhole(path, "outer"));
    EXPECT_TRUE(innerWritten);
    EXPECT_EQ("outer", readText(path));
    EXPECT_EQ(std::vector<std::string>{"list"}, filesIn(folder.path()));
}

// A file keeps the rights of the one it replaces; a new one has what the umask leaves of
// 0666, as any new file; rights given are the file's whatever the umask.
TEST(WholeFileTest, TheRightsAreTheReplacedFilesOrTheUmasks) {
    const struct {
        const char* name;
        mode_t umask;
        int before;  // the rights of the file replaced; -1: none there
        int given;
        mode_t after;
    } cases[] = {
        {"new under 022", 022, -1, kUsualRights, 0644},
        {"new under 077", 077, -1, kUsualRights, 0600},
        {"new under 002", 002, -1, kUsualRights, 0664},
        {"a 0640 file under 077", 077, 0640, kUsualRights, 0640},
        {"a 0600 file under 000", 000, 0600, kUsualRights, 0600},
        {"0600 given over a 0644 file", 022, 0644, 0600, 0600},
        {"0600 given for a new file under 000", 000, -1, 0600, 0600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        edbfixture::TempFolder folder;
        const std::string path = folder.file("list");
        if (c.before >= 0) {
            std::ofstream(path) << "old";
            ::chmod(path.c_str(), static_cast<mode_t>(c.before));
        }
        {
            const UmaskFor mask(c.umask);
            ASSERT_TRUE(writeFileWhole(path, "new", nullptr, c.given));
        }
        EXPECT_EQ(c.after, rightsOf(path));
    }
}

}  // namespace
}  // namespace pellox::foundation
