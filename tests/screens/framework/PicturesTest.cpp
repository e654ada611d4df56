/*
 * Checks which file variant a picture name leads to, on normal and tall screens, and that names
 * which lead to no picture give a null image. The bundle path and the tall screen flag are shared
 * by the whole process, so the fixture sets the path before each test and puts both back
 * afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/geo/SysFlags.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/Image.h"
#include "screens/framework/UILib_Common.h"
#include "ui/UiHarness.h"

namespace pellox::test {
namespace {

// The generator's pictures stand in for the bundle.
class PicturesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* dir = std::getenv("PELLOX_TEST_PICTURES");
        // A fatal failure here ends SetUp before the null pointer is used, and googletest then
        // skips the test body.
        ASSERT_NE(dir, nullptr);
        foundation::setBundlePath(dir);
    }
    void TearDown() override {
        foundation::setBundlePath("");
        // Without this the tall screen test would change the lookups of the tests after it.
        Sys_SetIPhone5(false);
    }
    UiHarness h;
};

TEST_F(PicturesTest, TheRetinaVariantComesFirst) {
    const ui::Image image = UILib_Common::Instance().getUIImageObject("probe_all.png");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.scale(), 2.0);
    EXPECT_EQ(image.pixelWidth(), 80);
    EXPECT_EQ(image.pixelHeight(), 40);
    // Size is in points: 80 pixels at scale 2 make 40.
    EXPECT_DOUBLE_EQ(image.size().width, 40);
}

TEST_F(PicturesTest, TheTallScreenVariantOnlyOnTheTallScreen) {
    auto& lib = UILib_Common::Instance();
    EXPECT_EQ(lib.getIPhone5UIImageObject("probe_all.png").scale(), 2.0) << "not tall: the Retina path";
    Sys_SetIPhone5(true);
    const ui::Image tall = lib.getIPhone5UIImageObject("probe_all.png");
    ASSERT_FALSE(tall.isNull());
    EXPECT_EQ(tall.scale(), 2.0);
    EXPECT_EQ(tall.pixelWidth(), 80);
    // Without a tall variant the plain picture serves; the Retina one is not tried there.
    const ui::Image plain = lib.getIPhone5UIImageObject("probe_plain.png");
    ASSERT_FALSE(plain.isNull());
    EXPECT_EQ(plain.scale(), 1.0);
    EXPECT_EQ(plain.pixelWidth(), 30);
}

TEST_F(PicturesTest, MissingPicturesAreNullImages) {
    auto& lib = UILib_Common::Instance();
    EXPECT_TRUE(lib.getUIImageObject("").isNull());
    EXPECT_TRUE(lib.getUIImageObject("nothing.png").isNull());
    EXPECT_TRUE(lib.getUIImageObject("probe_all").isNull()) << "no type";
    EXPECT_TRUE(lib.getUIImageObject("../probe_all.png").isNull()) << "outside the bundle";
    EXPECT_TRUE(lib.getIPhone5UIImageObject("").isNull());
}

TEST_F(PicturesTest, AListedKindIsDrawnAsWhatItShows) {
    const ui::Image image = UILib_Common::Instance().getUIImageObject("probe_plain.png");
    ASSERT_FALSE(image.isNull());
    // A raised panel: an opaque light face, rounded corners that let the ground through.
    const ui::Color face = ui::colorAt(image, image.pixelWidth() / 2, image.pixelHeight() / 2);
    const ui::Color corner = ui::colorAt(image, 0, 0);
    EXPECT_FLOAT_EQ(face.a, 1.0f);
    // Three channels add up to at most 3, so a sum above 2.4 means an average above 0.8.
    EXPECT_GT(face.r + face.g + face.b, 2.4f);
    EXPECT_LT(corner.a, 0.5f);
}

}  // namespace
}  // namespace pellox::test
