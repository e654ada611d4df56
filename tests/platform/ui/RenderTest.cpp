/*
 * Builds small view trees, draws them through a UiHarness and checks the pixels, frames, callbacks
 * and images that result. Each test starts a harness with a fresh Root and adds its views to the
 * root's view, so frames are relative to that view while h.pixel and darkPixels take window
 * points, 20 further down. Animations are stepped by h.advance in milliseconds, which lets a test
 * stop just short of an end and compare exact times. Changes to a view between two reads must show
 * up in the next pixel or screenshot.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

#include "platform/foundation/Paths.h"
#include "platform/foundation/UiClock.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "ui/UiHarness.h"

namespace pellox::ui {
namespace render_test {

class Root : public ViewController {
public:
    void loadView() override {
        // Starts 20 points down, below the status bar: a subview at (100,100) shows at window
        // (100,120). The white background is what the tests expect wherever nothing is drawn.
        auto v = std::make_shared<View>(Rect(0, 20, 320, 460));
        v->setBackgroundColor(whiteColor());
        setView(v);
    }
};

// Dark pixels of the screenshot inside r (window points).
int darkPixels(const Image& shot, const Rect& r) {
    int n = 0;
    // Two pixels to a point, far edges excluded: Rect(10, 30, 200, 40) scans x 20 to 419 and y 60
    // to 139.
    for (int y = int(r.origin.y * 2); y < int((r.origin.y + r.size.height) * 2); ++y) {
        for (int x = int(r.origin.x * 2); x < int((r.origin.x + r.size.width) * 2); ++x) {
            const Color c = colorAt(shot, x, y);
            // Dark means a channel mean below 0.4, so the lighter pixels of a smoothed glyph edge
            // do not count. Alpha is ignored.
            n += (c.r + c.g + c.b) / 3 < 0.4f ? 1 : 0;
        }
    }
    return n;
}

TEST(RenderTest, ChineseTextIsDrawnInThePinnedFont) {
    test::UiHarness h;
    auto root = std::make_shared<Root>();
    h.start(root);
    EXPECT_EQ(systemFontFamily(), "WenQuanYi Micro Hei");
    EXPECT_NEAR(Font::systemFont(24).sizeOfText("我的位置").width, 96, 2) << "four full-width glyphs";

    auto label = std::make_shared<Label>(Rect(10, 10, 200, 40));
    label->setName("m_labelUp");
    label->setFont(Font::systemFont(24));
    label->setText("我的位置");
    root->view()->addSubview(label);
    const Rect onScreen(10, 30, 200, 40);
    const Image shot = h.screenshot();
    EXPECT_EQ(shot.pixelWidth(), 640);
    EXPECT_EQ(shot.pixelHeight(), 960);
    const int ink = darkPixels(shot, onScreen);
    EXPECT_GT(ink, 400) << "glyphs were drawn";
    // The text starts at x 10 and is about 96 points wide, so it ends near 106; x 205 is still
    // inside the label, which reaches 210.
    EXPECT_TRUE(test::UiHarness::near(h.pixel({205, 50}), whiteColor())) << "nothing past the text";
    EXPECT_TRUE(test::UiHarness::near(h.pixel({5, 5}), blackColor())) << "status bar";

    // Different characters give different pictures (no placeholder boxes).
    label->setText("未定位");
    EXPECT_NE(darkPixels(h.screenshot(), onScreen), ink);
    // The dump gives the frame relative to the superview, hence y 10 here and not the 30 of
    // onScreen.
    EXPECT_NE(h.dump().find("Label name=m_labelUp frame=(10,10,200,40) noninteractive text=\"未定位\""), std::string::npos)
        << h.dump();
    label->setHidden(true);
    EXPECT_EQ(darkPixels(h.screenshot(), onScreen), 0);
    EXPECT_EQ(h.findByText("未定位"), nullptr) << "hidden text is not found";
}

// Custom drawing: a filled circle.
class Dot : public View {
public:
    using View::View;
    // The ellipse touches the edges of r and leaves its corners to the background; the test below
    // needs both colours to be visible.
    void drawRect(Canvas& c, const Rect& r) override { c.fillEllipse(r, Color::rgb(0x00AA00)); }
};

TEST(RenderTest, CustomDrawingPaintsBetweenBackgroundAndSubviewsAndRotatesWithTheView) {
    test::UiHarness h;
    auto root = std::make_shared<Root>();
    h.start(root);
    auto dot = std::make_shared<Dot>(Rect(100, 100, 40, 40));
    dot->setBackgroundColor(Color::rgb(0x0000FF));
    auto cover = std::make_shared<View>(Rect(0, 0, 10, 10));
    cover->setBackgroundColor(Color::rgb(0xFF0000));
    dot->addSubview(cover);
    root->view()->addSubview(dot);
    EXPECT_TRUE(test::UiHarness::near(h.pixel({120, 140}), Color::rgb(0x00AA00))) << "drawn over the background";
    EXPECT_TRUE(test::UiHarness::near(h.pixel({102, 122}), Color::rgb(0xFF0000))) << "subviews above the drawing";
    // The dot's centre is at window (120,140) with radius 20. This point is 18 right and 18 down,
    // about 25.5 away, so it lies outside the circle but inside the square.
    EXPECT_TRUE(test::UiHarness::near(h.pixel({138, 158}), Color::rgb(0x0000FF))) << "background in the corner";
    // M_PI / 4 is 45 degrees about the centre. The square becomes a diamond whose points reach
    // 28.3 along the axes; 18 right plus 18 down is 36, so the pixel tested before now falls
    // outside and shows the root's white.
    dot->setRotation(M_PI / 4);  // a quarter turn: the corner swings out of the old square
    EXPECT_TRUE(test::UiHarness::near(h.pixel({138, 158}), whiteColor()));
    dot->setAlpha(0.0);
    EXPECT_TRUE(test::UiHarness::near(h.pixel({120, 140}), whiteColor())) << "transparent: not drawn";
}

TEST(RenderTest, AnimationsMoveWithTheClockAndCompleteExactly) {
    test::UiHarness h;
    auto root = std::make_shared<Root>();
    h.start(root);
    auto box = std::make_shared<View>(Rect(0, 100, 50, 50));
    box->setBackgroundColor(Color::rgb(0xFF0000));
    root->view()->addSubview(box);
    std::vector<std::pair<bool, int64_t>> done;
    // All three animations below share this callback, so done holds their ends in the order they
    // came, each with its finished flag and the clock time of the call.
    auto record = [&](bool finished) { done.emplace_back(finished, foundation::UiClock::shared().nowMs()); };
    // Durations and delays are in seconds, while h.advance takes milliseconds. The linear curve
    // makes the halfway position easy to work out.
    View::animateWithDuration(
        0.2, [&] { box->setFrame(Rect(200, 100, 50, 50)); }, record, {0.0, AnimationCurve::Linear});
    EXPECT_EQ(box->frame().origin.x, 200) << "the model value changes at once";
    h.advance(100);
    // 100 of 200 ms takes x from 0 to 100, so the box covers window x 100 to 150: 125 is red, and
    // 25, where it started, is white again.
    EXPECT_NEAR(box->presentationFrame().origin.x, 100, 1e-9);
    EXPECT_TRUE(test::UiHarness::near(h.pixel({125, 145}), Color::rgb(0xFF0000)));
    EXPECT_TRUE(test::UiHarness::near(h.pixel({25, 145}), whiteColor()));
    // This makes 199 ms, one short of the end, so the callback must not have run yet.
    h.advance(99);
    EXPECT_TRUE(done.empty());
    h.advance(1);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0], std::make_pair(true, int64_t{200}));
    EXPECT_FALSE(box->hasAnimations());

    // A new animation of the same property cuts the running one short.
    View::animateWithDuration(0.5, [&] { box->setAlpha(0.0); }, record);
    // The clock now stands at 300 and the fade has run for 100 of its 500 ms, which leaves the
    // shown alpha somewhere below 1.
    h.advance(100);
    View::animateWithDuration(0.5, [&] { box->setAlpha(1.0); }, record, {0.1});
    h.settle();
    ASSERT_EQ(done.size(), 2u);
    EXPECT_EQ(done[1].first, false);
    EXPECT_LT(box->presentationAlpha(), 1.0) << "the delay shows the value it started from";
    h.advance(600);
    ASSERT_EQ(done.size(), 3u);
    EXPECT_EQ(done[2], std::make_pair(true, int64_t{900})) << "started at 300, 100 ms delay, 500 ms long";

    // Scale keyframes are shown and then dropped; the model scale is unchanged.
    box->addScaleKeyframeAnimation(0.8, {0.1, 1.2, 0.9, 1.0}, AnimationCurve::Linear);
    EXPECT_NEAR(box->presentationScale(), 0.1, 1e-9);
    // Four keyframes make three equal spans of 266.67 ms. The integer division gives 266, just
    // before the second keyframe: 0.1 + 1.1 * 266 / 266.67 is about 1.197, within the tolerance of
    // 0.01.
    h.advance(800 / 3);
    EXPECT_NEAR(box->presentationScale(), 1.2, 0.01);
    h.advance(800);
    EXPECT_EQ(box->presentationScale(), 1.0);
    EXPECT_FALSE(box->hasAnimations());
}

TEST(RenderTest, FlipSidesNarrowAboutTheMiddleAndNothingShowsBesideThem) {
    test::UiHarness h;
    auto root = std::make_shared<Root>();
    h.start(root);
    const Color red = Color::rgb(0xFF0000), blue = Color::rgb(0x0000FF), green = Color::rgb(0x00AA00),
                yellow = Color::rgb(0xFFFF00);
    struct Case {
        const char* what;
        double x;
    };
    // A shift of 0.25 points is half a pixel, so in the second pass the edges of the sides fall
    // between pixels.
    for (const Case& c : {Case{"on whole pixels", 0}, Case{"off whole pixels", 0.25}}) {
        SCOPED_TRACE(c.what);
        auto flip = std::make_shared<View>(Rect(c.x, 0, 320, 460));
        auto left = std::make_shared<View>(Rect(0, 0, 160, 460)), right = std::make_shared<View>(Rect(160, 0, 160, 460));
        left->setBackgroundColor(red);
        right->setBackgroundColor(blue);
        flip->addSubview(left);
        flip->addSubview(right);
        root->view()->addSubview(flip);
        h.settle();
        // The order matters: the colours at this call belong to the side that leaves. Recolouring
        // first would make both sides green and yellow.
        flip->addTransition({ViewTransition::Type::FlipFromLeft, ViewTransition::Direction::FromRight, 0.5,
                             AnimationCurve::Linear});
        left->setBackgroundColor(green);  // the side that comes in
        right->setBackgroundColor(yellow);
        // A quarter in, the side that leaves shows at half its width: points 80 to 240.
        const auto halfWidth = [&](const Color& l, const Color& r) {
            // Each pair of points sits one point from an edge or from the seam at 160, which
            // leaves room for the 0.25 shift of the second case.
            EXPECT_TRUE(test::UiHarness::near(h.pixel({81, 100}), l));
            EXPECT_TRUE(test::UiHarness::near(h.pixel({159, 300}), l));
            EXPECT_TRUE(test::UiHarness::near(h.pixel({161, 100}), r));
            EXPECT_TRUE(test::UiHarness::near(h.pixel({239, 300}), r));
            EXPECT_TRUE(test::UiHarness::near(h.pixel({79, 100}), whiteColor()));
            EXPECT_TRUE(test::UiHarness::near(h.pixel({241, 300}), whiteColor()));
        };
        // The width shrinks evenly to nothing at half time and then grows again: 125 of 500 ms is
        // a quarter, leaving 320 * (1 - 2 * 0.25) = 160 points.
        h.advance(125);
        halfWidth(red, blue);
        // At 249 ms the width is 320 * (1 - 2 * 0.498) = 1.28 points, about 159.4 to 160.6, so
        // both points tested lie outside even with the shift.
        h.advance(124);  // nearly edge on: a few pixels wide
        EXPECT_TRUE(test::UiHarness::near(h.pixel({158, 100}), whiteColor()));
        EXPECT_TRUE(test::UiHarness::near(h.pixel({161.5, 100}), whiteColor()));
        h.advance(126);
        halfWidth(green, yellow);
        h.advance(125);
        EXPECT_FALSE(flip->hasAnimations());
        EXPECT_TRUE(test::UiHarness::near(h.pixel({1, 100}), green));
        EXPECT_TRUE(test::UiHarness::near(h.pixel({319, 100}), yellow));
        flip->removeFromSuperview();
    }
}

TEST(RenderTest, BundleImagesPreferTheDoubleSizeAndMissingOnesAreNull) {
    QTemporaryDir dir;
    const std::string bundle = dir.path().toStdString() + "/Pellox.app";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(bundle)));
    auto write = [&](const std::string& name, int size, QRgb fill) {
        QImage img(size, size, QImage::Format_ARGB32);
        img.fill(fill);
        // A failed ASSERT returns from this lambda only; the test itself goes on.
        ASSERT_TRUE(img.save(QString::fromStdString(bundle + "/" + name)));
    };
    // Size and colour both tell which file was loaded: the blue 8-pixel one at scale 2 measures 4
    // points, as the red one would at scale 1.
    write("dot.png", 4, qRgb(255, 0, 0));
    write("dot@2x.png", 8, qRgb(0, 0, 255));
    write("plain.png", 6, qRgb(0, 255, 0));
    // A 3x3 picture with a black centre: stretched, the centre grows and the corners keep.
    QImage nine(3, 3, QImage::Format_ARGB32);
    nine.fill(qRgb(255, 255, 255));
    nine.setPixel(1, 1, qRgb(0, 0, 0));
    ASSERT_TRUE(nine.save(QString::fromStdString(bundle + "/nine.png")));
    // Must come before the imageNamed calls, which look in this folder.
    foundation::setBundlePath(bundle);

    test::UiHarness h;
    auto root = std::make_shared<Root>();
    h.start(root);
    const Image dot = imageNamed("dot.png");
    ASSERT_FALSE(dot.isNull());
    EXPECT_EQ(dot.scale(), 2.0);
    EXPECT_EQ(dot.size().width, 4);
    EXPECT_TRUE(test::UiHarness::near(colorAt(dot, 0, 0), Color::rgb(0x0000FF)));
    EXPECT_EQ(imageNamed("plain.png").scale(), 1.0);
    EXPECT_TRUE(imageNamed("missing.png").isNull());
    EXPECT_TRUE(imageNamed("../outside.png").isNull());

    auto missing = std::make_shared<ImageView>(imageNamed("missing.png"));
    root->view()->addSubview(missing);  // draws nothing, breaks nothing
    auto stretched = std::make_shared<ImageView>(Rect(100, 100, 30, 30));
    stretched->setImage(imageNamed("nine.png").stretchableImage(1, 1));
    root->view()->addSubview(stretched);
    EXPECT_TRUE(test::UiHarness::near(h.pixel({115, 135}), blackColor())) << "the middle stretches";
    // The view's corner is at window (100,120). The caps are one point wide, two screen pixels, so
    // both 100.2 and 100.7 fall in the white left cap.
    EXPECT_TRUE(test::UiHarness::near(h.pixel({100.2, 120.2}), whiteColor())) << "the corner keeps its size";
    EXPECT_TRUE(test::UiHarness::near(h.pixel({100.7, 135}), whiteColor())) << "so does the left cap";
    foundation::setBundlePath("");
}

}  // namespace render_test
}  // namespace pellox::ui
