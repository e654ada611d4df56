/*
 * Checks that the bundle path decides where documents, resources and saved defaults are looked
 * for. Each test gets a fresh temporary folder with a small bundle in it; the fixture points the
 * shared bundle path there before the test and clears it afterwards, so no test sees another's
 * paths.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>

#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"

namespace pellox::foundation {
namespace {

class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        root_ = dir_.path().toStdString();
        std::filesystem::create_directories(root_ + "/Pellox.app/img");
        std::ofstream(root_ + "/Pellox.app/img/a.png") << "x";
        // Exists, but beside the bundle, so an empty answer for it means refusal rather than a
        // missing file.
        std::ofstream(root_ + "/secret.txt") << "x";
        setBundlePath(root_ + "/Pellox.app");
    }
    void TearDown() override { setBundlePath(""); }
    // Deletes the folder when the fixture object is destroyed, which is after TearDown has cleared
    // the path.
    QTemporaryDir dir_;
    std::string root_;
};

TEST_F(StorageTest, PathsSitBesideTheBundleAndResourcesStayInside) {
    EXPECT_EQ(bundlePath(), root_ + "/Pellox.app");
    EXPECT_EQ(documentsPath(), root_ + "/Documents");
    EXPECT_EQ(pathForResource("img/a", "png"), root_ + "/Pellox.app/img/a.png");
    EXPECT_EQ(pathForResource("img/missing.png"), "");
    EXPECT_EQ(pathForResource("../secret.txt"), "") << "a name may not climb out of the bundle";
    EXPECT_EQ(pathForResource(root_ + "/secret.txt"), "");
}

TEST_F(StorageTest, DefaultsKeepValuesOfEachTypeAcrossReopeningAndFollowTheBundle) {
    {
        UserDefaults& d = UserDefaults::standard();
        EXPECT_FALSE(d.hasKey("Interruption"));
        EXPECT_EQ(d.integerForKey("missing"), 0);
        EXPECT_EQ(d.stringForKey("missing"), "");
        d.setDouble("Interruption", 12.75);
        d.setString("version_preference", "版本 2.1");
        // Above 2147483647, so a value cut to 32 bits would not compare equal.
        d.setInteger("runs", 1234567890123);
        d.setBool("flag", true);
        EXPECT_TRUE(d.synchronize());
        // rfind from position 0 can match only at the start, so 0 means the path has this prefix.
        EXPECT_EQ(d.filePath().rfind(root_ + "/Library/", 0), 0u);
    }
    // A second object on the same file reads back what synchronize() stored.
    UserDefaults again(UserDefaults::standard().filePath());
    EXPECT_DOUBLE_EQ(again.doubleForKey("Interruption"), 12.75);
    EXPECT_EQ(again.stringForKey("version_preference"), "版本 2.1");
    EXPECT_EQ(again.integerForKey("runs"), 1234567890123);
    EXPECT_TRUE(again.boolForKey("flag"));
    again.removeObjectForKey("Interruption");
    again.synchronize();
    EXPECT_FALSE(again.hasKey("Interruption"));

    // Another bundle has its own defaults.
    QTemporaryDir other;
    setBundlePath(other.path().toStdString() + "/Pellox.app");
    EXPECT_FALSE(UserDefaults::standard().hasKey("version_preference"));
}

}  // namespace
}  // namespace pellox::foundation
