/*
 * Checks how the tutorial list is copied from the shipped file into the user's data folder, read,
 * changed and kept from run to run. An entry reads "version,flag,...;pictures;...", and a flag of
 * 1 means its tutorial was already shown. A manager answers nothing useful until
 * dealUpDataUseAndStudy has loaded the list; after that setShowState_key changes the flag in
 * memory and in the stored file. A second manager on the same folders plays the next start of the
 * app, which knows only what reached the disk. Failed writes, damaged files and newer shipped
 * entries are tried the same way.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "screens/framework/StudyFolders.h"
#include "screens/framework/UseAndStudyManger.h"
#include "support/disk/FullDiskAfter.h"
#include "support/disk/UmaskFor.h"

namespace pellox::test {
namespace {

using Names = std::vector<std::string>;

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Sorted, because a directory is listed in no particular order and the callers compare whole
// lists.
Names filesIn(const std::filesystem::path& folder) {
    Names names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// All flags are 0, so whether a tutorial shows depends on its pictures alone: Cell_None has none
// and stays hidden.
const foundation::StringDictionary kShippedStudies{
    {"Cell_Load", "1,0,;study_load_1.png,study_load_2.png"},
    {"Cell_One", "2,0,;one.png"},
    {"Cell_None", "1,0,;"},
};

class UseAndStudyMangerTest : public ::testing::Test {
  protected:
    // A new start of the app on the same folders. The result of the load is not checked here; a
    // test that cares about it builds its own manager.
    std::unique_ptr<UseAndStudyManger> newRun(bool reset = false) {
        auto manager = std::make_unique<UseAndStudyManger>(folders.data.slash(), folders.shipped());
        manager->dealUpDataUseAndStudy(reset);
        return manager;
    }
    StudyFolders folders{kShippedStudies};
};

TEST_F(UseAndStudyMangerTest, TheFirstRunCopiesTheShippedList) {
    UseAndStudyManger manager(folders.data.slash(), folders.shipped());
    EXPECT_TRUE(manager.dealUpDataUseAndStudy(false));
    EXPECT_TRUE(std::filesystem::exists(folders.stored()));
    EXPECT_TRUE(manager.isShowPictr("Cell_Load"));
    EXPECT_EQ(manager.getPiture("Cell_Load"), (Names{"study_load_1.png", "study_load_2.png"}));
    EXPECT_FALSE(manager.isShowPictr("Cell_None")) << "no pictures";
    EXPECT_TRUE(manager.getPiture("Cell_None").empty());
    EXPECT_FALSE(manager.isShowPictr("Cell_Other"));
    EXPECT_EQ(manager.getAllPicture(), (Names{"study_load_1.png", "study_load_2.png", "one.png"}));
}

TEST_F(UseAndStudyMangerTest, EntriesAreReadByTheirFields) {
    // Only a flag of exactly 1 hides a tutorial, so "1,2,;a.png" still shows. The comma after the
    // flag may be missing, whatever follows a second semicolon is ignored, and empty picture names
    // are dropped: ",a.png," gives just a.png. In "1;a.png" the flag field is missing, so the
    // entry counts as having no pictures at all.
    const struct {
        const char* value;
        bool shows;
        Names pictures;
    } cases[] = {
        {"1,0,;a.png,b.png", true, {"a.png", "b.png"}},
        {"1,1,;a.png", false, {"a.png"}},
        {"1,2,;a.png", true, {"a.png"}},
        {"1,0;a.png,b.png", true, {"a.png", "b.png"}},
        {"1,0,;a.png;later", true, {"a.png"}},
        {"1,0,;,a.png,", true, {"a.png"}},
        {"1,0,", false, {}},
        {"1;a.png", false, {}},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        // Folders for each case, since a list stored by the case before would be read in place of
        // this one's shipped list.
        StudyFolders own(foundation::StringDictionary{{"X", c.value}});
        UseAndStudyManger manager(own.data.slash(), own.shipped());
        ASSERT_TRUE(manager.dealUpDataUseAndStudy(false));
        EXPECT_EQ(manager.isShowPictr("X"), c.shows) << c.value;
        EXPECT_EQ(manager.getPiture("X"), c.pictures) << c.value;
    }
}

TEST_F(UseAndStudyMangerTest, TheShownFlagIsWrittenAndKeptAcrossRuns) {
    {
        auto manager = newRun();
        EXPECT_TRUE(manager->setShowState_key(1, "Cell_Load"));
        EXPECT_FALSE(manager->isShowPictr("Cell_Load"));
        // An unknown key is refused and not added to the list.
        EXPECT_FALSE(manager->setShowState_key(1, "Cell_Other")) << "no entry";
    }
    // Built after the first manager is gone, so the flag can only have come from the stored file.
    auto next = newRun();
    EXPECT_FALSE(next->isShowPictr("Cell_Load"));
    EXPECT_TRUE(next->isShowPictr("Cell_One"));
    EXPECT_EQ(next->getPiture("Cell_Load"), (Names{"study_load_1.png", "study_load_2.png"}));
    EXPECT_NE(folders.storedText().find("1,1,;study_load_1.png,study_load_2.png"), std::string::npos);

    // A reset starts again from the shipped list.
    auto fresh = newRun(true);
    // The reset drops the stored flag of 1, and the shipped 0 counts again.
    EXPECT_TRUE(fresh->isShowPictr("Cell_Load"));
}

TEST_F(UseAndStudyMangerTest, OnlyTheFlagFieldChanges) {
    // X carries text in the third field and after the pictures, Short lacks the comma after its
    // flag, and Bad has no flag field. Rewriting must put back everything but the flag as it was.
    StudyFolders own(foundation::StringDictionary{{"X", "3,0,extra;a.png,b.png;tail"}, {"Short", "1,0;a.png,b.png"}, {"Bad", "1;a.png"}});
    UseAndStudyManger manager(own.data.slash(), own.shipped());
    ASSERT_TRUE(manager.dealUpDataUseAndStudy(false));
    EXPECT_TRUE(manager.setShowState_key(1, "X"));
    EXPECT_TRUE(manager.setShowState_key(1, "Short"));
    EXPECT_FALSE(manager.setShowState_key(1, "Bad")) << "no tutorial fields: the flag is not changed";
    // Read straight from the disk, so that the manager's own view of the entries cannot hide a
    // field lost in writing.
    const auto stored = foundation::readStringPropertyList(own.stored());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->at("X"), "3,1,extra;a.png,b.png;tail");
    EXPECT_EQ(stored->at("Short"), "1,1;a.png,b.png") << "the picture list is kept";
    EXPECT_EQ(stored->at("Bad"), "1;a.png");
}

TEST_F(UseAndStudyMangerTest, SettingTheFlagItHasWritesNothing) {
    auto manager = newRun();
    // With the file gone, any write would bring it back. The flag is already 0, so the call
    // succeeds and leaves the folder as it is.
    std::filesystem::remove(folders.stored());
    EXPECT_TRUE(manager->setShowState_key(0, "Cell_Load"));
    EXPECT_FALSE(std::filesystem::exists(folders.stored()));
}

TEST_F(UseAndStudyMangerTest, AFailedWriteKeepsTheOldListAndTheFlagOfThisRun) {
    auto manager = newRun();
    const std::string before = folders.storedText();
    {
        // Covers only the call that must fail; the next run below needs the folder as it was.
        UnwritableFolder guard(folders.data.path());
        EXPECT_FALSE(manager->setShowState_key(1, "Cell_Load"));
    }
    EXPECT_EQ(folders.storedText(), before);
    // The flag is set in memory even though the call returned false.
    EXPECT_FALSE(manager->isShowPictr("Cell_Load")) << "not shown a second time in this run";
    EXPECT_TRUE(newRun()->isShowPictr("Cell_Load")) << "the next run did not hear of it";
}

TEST_F(UseAndStudyMangerTest, ADeletedListIsCopiedAgainWithoutReset) {
    {
        auto manager = newRun();
        ASSERT_TRUE(manager->setShowState_key(1, "Cell_Load"));
    }
    std::filesystem::remove(folders.stored());
    auto manager = newRun(false);
    EXPECT_TRUE(std::filesystem::exists(folders.stored()));
    EXPECT_TRUE(manager->isShowPictr("Cell_Load"));
}

// The copy is the user's file, not the shipped one: it has a new file's rights, whatever
// the shipped file's are.
TEST_F(UseAndStudyMangerTest, TheCopiedListHasTheRightsOfANewFile) {
    const struct {
        mode_t umask;
        mode_t shipped;
        mode_t stored;
    } cases[] = {{077, 0644, 0600}, {022, 0600, 0644}, {002, 0644, 0664}};
    // A new file gets 0666 less the umask: 077 leaves 0600, 022 leaves 0644 and 002 leaves 0664.
    // Each shipped mode differs from the expected one, so rights taken over from the shipped file
    // would be noticed.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::oct << "umask " << c.umask << ", shipped " << c.shipped);
        StudyFolders own(kShippedStudies);
        ::chmod(own.shipped().c_str(), c.shipped);
        {
            const UmaskFor mask(c.umask);
            UseAndStudyManger manager(own.data.slash(), own.shipped());
            ASSERT_TRUE(manager.dealUpDataUseAndStudy(false));
        }
        struct stat st {};
        ASSERT_EQ(0, ::stat(own.stored().c_str(), &st));
        // Only the permission bits; st_mode also holds the file type.
        EXPECT_EQ(c.stored, st.st_mode & 0777);
    }
}

// A list left empty or cut short (a full disk, a crash) is read as none: the shipped list
// is copied whole over it, so the tutorials are not lost for good.
TEST_F(UseAndStudyMangerTest, AnEmptyOrCutListIsReadAsNoneAndWrittenWholeAgain) {
    const std::string shipped = readText(folders.shipped());
    const struct {
        const char* name;
        size_t kept;
    } cases[] = {{"empty", 0}, {"cut in half", shipped.size() / 2}};
    for (const auto& c : cases) {
        StudyFolders own(kShippedStudies);
        // The temporary stream is closed at the end of this statement, so the damaged list is on
        // the disk before the manager looks for it.
        std::ofstream(own.stored(), std::ios::binary) << shipped.substr(0, c.kept);
        UseAndStudyManger manager(own.data.slash(), own.shipped());
        EXPECT_TRUE(manager.dealUpDataUseAndStudy(false)) << c.name;
        EXPECT_TRUE(manager.isShowPictr("Cell_Load")) << c.name;
        EXPECT_EQ(foundation::readStringPropertyList(own.stored()), kShippedStudies) << c.name;
        EXPECT_TRUE(manager.setShowState_key(1, "Cell_Load")) << c.name;
        // The flag set above must survive this load: the repaired list is now read as a good one
        // and not copied over again.
        UseAndStudyManger next(own.data.slash(), own.shipped());
        EXPECT_TRUE(next.dealUpDataUseAndStudy(false)) << c.name;
        EXPECT_FALSE(next.isShowPictr("Cell_Load")) << c.name;
        EXPECT_TRUE(next.isShowPictr("Cell_One")) << c.name;
    }
}

// A disk that fills while the list is copied or rewritten leaves no list cut short, nor
// anything beside it; the next run with room copies it whole.
TEST_F(UseAndStudyMangerTest, AFullDiskLeavesNoListCutShort) {
    {
        UseAndStudyManger first(folders.data.slash(), folders.shipped());
        FullDiskAfter full(40);
        EXPECT_FALSE(first.dealUpDataUseAndStudy(false));
        // After a failed copy the manager does not fall back on the shipped entries; nothing shows
        // in this run.
        EXPECT_FALSE(first.isShowPictr("Cell_Load"));
    }
    // An empty folder also rules out a temporary file left behind by the failed copy.
    EXPECT_EQ(filesIn(folders.data.path()), Names{}) << "nothing written in part";
    auto manager = newRun();
    EXPECT_TRUE(manager->isShowPictr("Cell_Load"));
    const std::string before = folders.storedText();
    {
        FullDiskAfter full(40);
        // This time a good list already exists, and the failed rewrite must leave its text
        // untouched.
        EXPECT_FALSE(manager->setShowState_key(1, "Cell_Load"));
    }
    EXPECT_EQ(folders.storedText(), before);
    EXPECT_EQ(filesIn(folders.data.path()), Names{"UseAndStudyList.plist"});
}

TEST_F(UseAndStudyMangerTest, AMissingShippedListShowsNoTutorial) {
    edbfixture::TempFolder empty;
    // The shipped path is also where the stored list would go, so the last check shows that no
    // empty list is made up in its place.
    UseAndStudyManger missing(empty.slash(), empty.file("UseAndStudyList.plist"));
    EXPECT_FALSE(missing.dealUpDataUseAndStudy(false));
    EXPECT_FALSE(missing.isShowPictr("Cell_Load"));
    EXPECT_FALSE(missing.setShowState_key(1, "Cell_Load"));
    EXPECT_FALSE(std::filesystem::exists(empty.file("UseAndStudyList.plist")));
}

TEST_F(UseAndStudyMangerTest, NewerShippedEntriesAreTakenOver) {
    // The first field decides. A shipped 2 replaces a stored 1 but not a stored 2, and an entry
    // not stored yet is taken if its version is above 0.
    EXPECT_TRUE(UseAndStudyManger::IsChange_EDBpath("2,0,;a.png", nullptr));
    const std::string older = "1,1,;a.png";
    const std::string same = "2,1,;a.png";
    EXPECT_TRUE(UseAndStudyManger::IsChange_EDBpath("2,0,;a.png", &older));
    EXPECT_FALSE(UseAndStudyManger::IsChange_EDBpath("2,0,;a.png", &same));
    EXPECT_FALSE(UseAndStudyManger::IsChange_EDBpath("0,0,;a.png", nullptr));

    auto manager = newRun();
    ASSERT_TRUE(manager->setShowState_key(1, "Cell_Load"));
    ASSERT_TRUE(manager->setShowState_key(1, "Cell_One"));
    // Cell_Load goes from 1 to 2 and is replaced whole, flag included, so it shows again. Cell_One
    // stays at 2 and keeps its flag of 1. Cell_New is not stored yet and is added.
    StudyFolders update(foundation::StringDictionary{{"Cell_Load", "2,0,;new.png"}, {"Cell_One", "2,0,;one.png"}, {"Cell_New", "1,0,;n.png"}});
    EXPECT_TRUE(manager->parseUserDtudyList_EDBpath(update.shipped(), folders.stored()));
    EXPECT_EQ(manager->getPiture("Cell_Load"), (Names{"new.png"}));
    EXPECT_TRUE(manager->isShowPictr("Cell_Load"));
    EXPECT_FALSE(manager->isShowPictr("Cell_One")) << "same version: the stored flag stays";
    // This run's own shipped list has no Cell_New, so it can only have come from the stored file
    // the merge wrote.
    EXPECT_TRUE(newRun()->isShowPictr("Cell_New"));
}

}  // namespace
}  // namespace pellox::test
