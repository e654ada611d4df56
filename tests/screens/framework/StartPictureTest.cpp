// The start picture the loading screen shows, as the generator draws it into the bundle:
// opaque everywhere, and the mark, the name and the slogan on a clear ground, the faint
// streets of the background kept off them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/foundation/Paths.h"
#include "platform/ui/Image.h"
#include "screens/framework/UILib_Common.h"
#include "ui/UiHarness.h"

namespace pellox::test {
namespace {

TEST(StartPictureTest, IsOpaqueWithItsTextsOnAClearGround) {
    UiHarness h;  // the screen's scale picks the picture drawn at two pixels a point
    const char* bundle = std::getenv("PELLOX_BUNDLE");
    ASSERT_NE(bundle, nullptr);
    foundation::setBundlePath(bundle);
    const ui::Image picture = UILib_Common::Instance().getIPhone5UIImageObject("Default.png");
    foundation::setBundlePath("");
    ASSERT_FALSE(picture.isNull());
    const int w = picture.pixelWidth(), hPx = picture.pixelHeight();
    for (int y = 0; y < hPx; y += 3) {
        for (int x = 0; x < w; x += 3) ASSERT_FLOAT_EQ(ui::colorAt(picture, x, y).a, 1.0f) << x << ", " << y;
    }
    // The ground beside the texts is the bare gradient, top to bottom: no street crosses
    // the band from above the mark to below the slogan, nor the line at the foot.
    const double scale = picture.scale(), height = picture.size().height;
    const double markY = height * 0.38;
    const double bands[][2] = {{markY - 58, markY + 132}, {height - 42, height - 1}};
    const float top = 66 / 255.0f, bottom = 20 / 255.0f;  // the gradient's red
    for (const auto& band : bands) {
        for (double y = band[0]; y < band[1]; y += 1) {
            const int row = static_cast<int>(y * scale);
            const float expected = top + (bottom - top) * static_cast<float>(row) / static_cast<float>(hPx - 1);
            for (const int x : {4, w - 5}) {
                const ui::Color c = ui::colorAt(picture, x, row);
                EXPECT_NEAR(c.r, expected, 0.03f) << "pixel " << x << ", " << row;
            }
        }
    }
}

}  // namespace
}  // namespace pellox::test
