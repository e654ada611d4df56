// The bubble views on their own: the layout width rule and the frames it gives, the
// anchoring, the own-position lines, the list bubble's heights, the tap messages of each
// kind, the pop, the factory, and the map-area centres of the screens.
#include <gtest/gtest.h>

#include <QString>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "overlay/base/BMKOverlayBase.h"
#include "overlay/base/OverlayProtocols.h"
#include "overlay/bubble/Actor_ButtonBlebs.h"
#include "overlay/bubble/Actor_OtherBlebs.h"
#include "overlay/bubble/BMKAnimateMng.h"
#include "overlay/bubble/BubbleRoom.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "ui/UiHarness.h"

namespace {

using pellox::ui::Point;
using pellox::ui::Rect;

// An overlay with a title and both button pictures but no popup delegate or coordinate, which is
// enough for a bubble to lay itself out. The tap tests compare the raw pointer a bubble reports,
// so the test has to keep the returned shared pointer alive.
std::shared_ptr<BMKOverlayBase> titled(const std::string& title) {
    auto o = std::make_shared<BMKOverlayBase>();
    o->setStrTitle(title);
    o->setStrLeftIcon(kBubbleLeftButtonImage);
    o->setStrRightIcon(kBubbleRightButtonImage);
    return o;
}

// Keeps the taps in the order they arrive as button, overlay, type, so that one vector comparison
// checks the number of taps, their order and their content. Overlays are compared by address, not
// by title.
struct TapRecorder : LongEnterPaoPaoDelegate {
    void clickPaoPaoButton_Info_type(int button, BMKOverlayBase* overlay, int type) override {
        taps.emplace_back(button, overlay, type);
    }
    std::vector<std::tuple<int, BMKOverlayBase*, int>> taps;
};

// Agrees to every orientation, which the centre test needs for its device rotations to be
// accepted.
struct AnyOrientation : pellox::ui::ViewController {
    bool shouldAutorotateToInterfaceOrientation(int) override { return true; }
};

// Gives each test its own harness with an empty screen, so no bubble or running animation is
// carried over from the test before. Coordinates passed to the bubbles are in points of the root
// view.
class BubbleViewTest : public ::testing::Test {
  protected:
    void SetUp() override { root_ = &harness_.startPlainScreen(); }
    // Puts a view on the screen and hands it back under its own class, so a test can create,
    // attach and keep a bubble in one expression.
    template <typename V>
    std::shared_ptr<V> add(std::shared_ptr<V> v) {
        root_->addSubview(v);
        return v;
    }
    pellox::test::UiHarness harness_;
    // Not owned here: SetUp takes the address of the view the harness returns, so it is null
    // before SetUp and must not be used once the harness is gone.
    pellox::ui::View* root_ = nullptr;
};

TEST(PaoPaoLayoutTest, TheLayoutWidthIsTheTitleWidthPlusFourRoundedDownToEvenAtMost150) {
    // The fraction goes before the rounding to even: 59.5 + 4 = 63.5 gives 63, then 62. 147 + 4 =
    // 151 is capped to 150. A width below zero counts as zero, since -3 + 4 = 1 would otherwise
    // round down to 0 instead of 4.
    const std::pair<double, int> cases[] = {{60, 64}, {61, 64}, {60.9, 64}, {59.5, 62}, {100, 104},
                                            {146, 150}, {147, 150}, {200, 150}, {0, 4}, {-3, 4}};
    for (const auto& [width, length] : cases) EXPECT_EQ(length, PaoPao_LayoutLength(width)) << width;
}

TEST_F(BubbleViewTest, ButtonBubblesLayTheirPartsOutAroundTheLayoutWidth) {
    auto cell = add(std::make_shared<Actor_LongEnter_Cell>());
    auto dest = add(std::make_shared<Actor_Dest_Bleb>());
    // 64 is what a title 60 points wide gives, and 150 is the cap. Both are even, as the layout
    // width must be for the halves of W below to come out whole.
    for (const int L : {64, 150}) {
        SCOPED_TRACE(L);
        cell->layoutForLength(L);
        dest->layoutForLength(L);
        // Beside the layout width there are 40 points for each side button and 10 of padding at
        // each end of the title: 40 + (L + 20) + 40 = L + 100.
        const int W = L + 100;
        // Both kinds share the same part structure, so one set of frames is checked against both.
        // The title and the left divider differ and are checked after the loop.
        for (const PaoPaoButtons* p : {&cell->parts(), &dest->parts()}) {
            EXPECT_EQ(Rect(40, 0, L + 20, 40), p->ButtonMiddle->frame());
            EXPECT_EQ(Rect(L + 60, 0, 40, 40), p->ButtonRight->frame());
            EXPECT_EQ(Rect(L + 70, 10, 20, 20), p->m_rightImageButton->frame());
            // The divider takes the last point of the middle button, which ends at L + 60 where
            // the right button begins. It is 39 high, one short of the buttons.
            EXPECT_EQ(Rect(L + 59, 0, 1, 39), p->m_labelRight->frame());
            // Three pieces cover the width without gap or overlap. With L = 64, W is 164: the left
            // piece runs from 0 to 72, the middle from 72 to 92 and the right from 92 to 164. Only
            // the outer two grow with the title.
            EXPECT_EQ(Rect(0, 0, W / 2 - 10, 50), p->background.m_imageLeft->frame());
            EXPECT_EQ(Rect(W / 2 - 10, 0, 20, 50), p->background.m_imageView->frame());
            EXPECT_EQ(Rect(W / 2 + 10, 0, W / 2 - 10, 50), p->background.m_imageRight->frame());
        }
        EXPECT_EQ(W, cell->frame().size.width);
        EXPECT_EQ(50, cell->frame().size.height);
        EXPECT_EQ(W, dest->frame().size.width);
        // The cell's title fills the button's height; the others leave room for a line.
        EXPECT_EQ(Rect(50, 0, L, 40), cell->parts().m_labelUp->frame());
        EXPECT_EQ(Rect(50, 0, L, 30), dest->parts().m_labelUp->frame());
        EXPECT_EQ(Rect(40, 0, 1, 39), dest->parts().m_labelLeft->frame());
        // The cell has no left divider at all, so code that handles the parts of any button bubble
        // must check this pointer before using it.
        EXPECT_FALSE(cell->parts().m_labelLeft);
    }
}

TEST_F(BubbleViewTest, TitlesAreMeasuredInTheTitleFontAndCappedAndAnUntitledBubbleIsNarrow) {
    auto cell = add(std::make_shared<Actor_LongEnter_Cell>());
    auto single = add(std::make_shared<Actor_SingleLine_Bleb>());
    const std::string shortTitle = "天安门";
    // Measured here with the same font size as the title instead of a fixed number, so the
    // expectation holds whatever font the system supplies.
    const double measured = pellox::ui::Font::systemFont(16).sizeOfText(shortTitle).width;
    cell->setInfoId(titled(shortTitle));
    EXPECT_EQ(PaoPao_LayoutLength(measured), cell->layoutLength());
    EXPECT_EQ(shortTitle, cell->parts().m_labelUp->textValue());

    // Far wider than the cap, so the layout width stops at 150 and the frame at 150 + 100 = 250.
    cell->setInfoId(titled("北京市东城区东长安街国家博物馆北门西侧停车场入口"));
    EXPECT_EQ(150, cell->layoutLength());
    EXPECT_EQ(250, cell->frame().size.width);

    // An empty title measures 0, which leaves the 4 added points and a frame of 104. Reusing the
    // cell after the long title also shows that it shrinks again.
    cell->setInfoId(titled(""));
    EXPECT_EQ(4, cell->layoutLength());
    EXPECT_EQ(104, cell->frame().size.width);

    // The one-line bubble: the title 10 points in, 20 points wider than the layout width.
    single->setInfoId(titled(shortTitle));
    const int L = single->layoutLength();
    EXPECT_EQ(PaoPao_LayoutLength(measured), L);
    EXPECT_EQ(Rect(10, 0, L, 40), single->labelUp().frame());
    EXPECT_EQ(L + 20, single->frame().size.width);
    EXPECT_EQ(50, single->frame().size.height);
    EXPECT_EQ(124, PaoPao_LayoutLength(100) + 20);
}

// A route step reads whole inside the bubble, which opens at the map's centre inside the
// screen on both heights and is no wider than the layout width allows any bubble: a short
// step on one line in the title font, a longer one on two lines, a size smaller where the
// title font would not hold it, and a bus ride step that two lines of the smallest size do
// not hold on three.
// What a line cannot end before: an opening bracket with what follows it, a number with
// its unit, a character with the closing punctuation after it.
std::string firstPiece(const std::string& line) {
    // The std::string holds UTF-8, where one Chinese character takes several bytes. QString lets
    // the code step by character and cut without splitting one.
    const QString s = QString::fromStdString(line);
    const QString closing = QStringLiteral("，。、”！？）"), units = QStringLiteral("米站元路");
    int n = 0;
    while (n < s.size() && QStringLiteral("（“").contains(s[n])) ++n;
    // Marks where a number would begin after any opening brackets; if n has not moved past it
    // after the next loop, there was no number.
    const int digits = n;
    while (n < s.size() && (s[n].isDigit() || s[n] == u'.')) ++n;
    // A unit belongs to the piece only behind a number, so "300米，向右" yields "300米，" with the comma
    // added by the last loop.
    if (n > digits && n < s.size() && units.contains(s[n])) ++n;
    // Without a number the piece is a single character after the brackets: "（开往" yields "（开".
    if (n == digits) ++n;
    while (n < s.size() && closing.contains(s[n])) ++n;
    return s.left(n).toStdString();
}

// Runs without the fixture because it needs one harness for each screen height, made inside the
// loop.
TEST(StepBubbleTest, AStepShowsWholeInsideTheScreenOnBothHeights) {
    const struct {
        const char* step;
        int lines;
    } cases[] = {
        {"向右转", 1},
        {"从起点向东出发，沿正义街行驶300米", 2},
        {"沿正义街行驶300米，向右前方行驶进入新华东大街", 2},
        {"沿东篱大街行驶1.4km，右转进入花园路", 2},
        {"沿中轴路行驶1.6km，左转进入太平里", 2},
        {"在东篱桥站乘坐特8路（开往西岭桥方向），经过1站，票价3元", 3},
        {"在瑞祥胡同南口站乘坐52路（开往东篱大街燕归路口方向），经过10站，票价2元", 3},
    };
    for (const bool tall : {false, true}) {
        SCOPED_TRACE(tall ? "tall" : "480 points");
        pellox::test::UiHarness harness(pellox::test::UiHarness::Options{tall});
        pellox::ui::View& root = harness.startPlainScreen();
        auto single = std::make_shared<Actor_SingleLine_Bleb>();
        root.addSubview(single);
        const Rect screen = root.bounds();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.step);
            // The bubble is shown before it gets its text, so setInfoId has to resize a bubble
            // that is already placed and keep it on its anchor. The frame check at the end of the
            // loop looks at the result of both calls.
            single->show_Point(false, BMKAnimateDataMng::accountCenterPoint());
            single->setInfoId(titled(c.step));
            const pellox::ui::Label& title = single->labelUp();
            EXPECT_EQ(c.lines, title.numberOfLines());
            // A width of 10000 is certain to hit the cap, so this gives the greatest layout width
            // without repeating the number 150.
            EXPECT_LE(single->layoutLength(), PaoPao_LayoutLength(1e4)) << "no wider than any bubble";
            const pellox::ui::Size room = title.bounds().size;
            if (c.lines == 1) {
                EXPECT_EQ(kPaoPaoTitleFontSize, title.font().size);
                EXPECT_LE(title.font().sizeOfText(c.step).width, room.width);
            } else {
                // Measuring with a width wraps the text, so the height tells how many lines it
                // really needs. It must fit both the announced number of lines, with half a point
                // for rounding, and the label's own height.
                const double height = title.font().sizeOfText(c.step, room.width).height;
                EXPECT_LE(height, c.lines * title.font().lineHeight() + 0.5) << "not cut";
                EXPECT_LE(height, room.height) << "inside the label";
                // Each line takes what fits: a name breaks only where its line is full.
                const std::vector<std::string> lines = title.lines();
                std::string joined;
                for (size_t i = 0; i < lines.size(); ++i) {
                    joined += lines[i];
                    // Nothing follows the last line, so it may be short and has no break to
                    // examine.
                    if (i + 1 == lines.size()) break;
                    // A break is right only if the line could not have taken the next unbreakable
                    // piece as well. Adding that piece must therefore make the line wider than the
                    // label.
                    const std::string next = lines[i] + firstPiece(lines[i + 1]);
                    EXPECT_GT(title.font().sizeOfText(next).width, room.width) << lines[i] << " | " << lines[i + 1];
                }
                // The lines put together give the step back unchanged, so no character was dropped
                // at a break or replaced by an ellipsis.
                EXPECT_EQ(joined, c.step);
            }
            const Rect shown = single->frame();
            EXPECT_TRUE(shown.minX() >= 0 && shown.minY() >= 0 && shown.maxX() <= screen.size.width &&
                        shown.maxY() <= screen.size.height);
            // Pictures are written only when the variable names a directory. Both three-line steps
            // use the same file name for a given height, so the later one remains.
            if (const char* dir = std::getenv("PELLOX_OVERLAY_OUTPUT"); dir && c.lines == 3) {
                std::filesystem::create_directories(dir);
                harness.saveScreenshot(std::string(dir) + "/step-bubble" + (tall ? "-tall" : "") + ".png");
            }
        }
    }
}

// A bubble on a map point goes to the nearest place where all its parts lie inside the
// map and clear of what covers it by the gap: where it stands when it has room, else just
// past the edge or the control in the way (over both when two meet), never under one.
TEST(BubbleRoomTest, ABubbleGoesToTheNearestPlaceClearOfTheControls) {
    // A pin 20 x 30 on its tip and a callout 180 x 50 above it.
    const std::vector<Rect> shape = {Rect(-10, -30, 20, 30), Rect(-90, -102, 180, 50)};
    // Spans x from 4 to 316 and y from 4 to 456, so the room already carries its margin; the gap
    // passed to the call applies to the controls.
    const Rect room(4, 4, 312, 452);
    const Rect compass(10, 10, 40, 40), box(95, 10, 130, 30), zoom(270, 350, 40, 84), toolbar(0, 416, 320, 44);
    const std::vector<Rect> controls = {compass, box, zoom, toolbar};
    struct Case {
        const char* what;
        Point anchor;
        std::optional<Point> expected;
    };
    // At the top left the callout needs x = 4 + 90 = 94, and y = 54 + 102 = 156 to stay 4 below
    // the compass, which reaches lower than the box. By the zoom buttons the right edge gives x =
    // 316 - 90 = 226, and the callout's bottom must rise to 350 - 4 = 346, so y = 346 + 52 = 398.
    const Case cases[] = {
        {"room where it stands", {160, 250}, Point{160, 250}},
        {"under the compass and the box at the top left", {60, 110}, Point{94, 156}},
        {"past the left edge", {20, 300}, Point{94, 300}},
        {"beside the zoom buttons", {250, 400}, Point{226, 398}},
    };
    for (const Case& c : cases) {
        const std::optional<Point> at = BubbleRoom_clearAnchor(shape, c.anchor, room, controls, 4);
        // Has to be an ASSERT, since the lines below read the optional and must not run when it is
        // empty.
        ASSERT_EQ(at.has_value(), c.expected.has_value()) << c.what;
        EXPECT_NEAR(at->x, c.expected->x, 0.01) << c.what;
        EXPECT_NEAR(at->y, c.expected->y, 0.01) << c.what;
        // Checked part by part and not by one box around the shape, because a control may lie in
        // the space between the callout and the pin without touching either.
        for (const Rect& part : shape) {
            const Rect r(part.origin.x + at->x, part.origin.y + at->y, part.size.width, part.size.height);
            EXPECT_TRUE(pellox::ui::rectContainsRect(room, r)) << c.what;
            for (const Rect& control : controls) EXPECT_FALSE(pellox::ui::rectsOverlap(r, control)) << c.what;
        }
    }
    // A map with no room anywhere.
    EXPECT_FALSE(BubbleRoom_clearAnchor(shape, {160, 200}, room, {Rect(0, 100, 320, 300)}, 4).has_value());
}

TEST_F(BubbleViewTest, TheAnchorIsTheMiddleOfTheBottomEdgeMovedByTheOffsets) {
    auto cell = add(std::make_shared<Actor_LongEnter_Cell>());
    cell->setInfoId(titled(""));  // 104 x 50
    // Fractions of the point are dropped, 160.7 to 160 and 230.9 to 230. The frame then starts
    // half its width to the left and its full height above: 160 - 52 = 108 and 230 - 50 = 180.
    cell->show_Point(false, Point{160.7, 230.9});
    EXPECT_FALSE(cell->isHidden());
    EXPECT_TRUE(cell->isUserInteractionEnabled());
    EXPECT_EQ(Rect(160 - 52, 230 - 50, 104, 50), cell->frame());
    // The offsets move the bubble left and up and lose their fractions too, 3.9 to 3 and 22.5 to
    // 22. They take effect at the next show_Point.
    cell->setBlebHeight(3.9f, 22.5f);
    cell->show_Point(false, Point{100, 200});
    EXPECT_EQ(Rect(100 - 52 - 3, 200 - 50 - 22, 104, 50), cell->frame());
    // Hiding also switches touches off, and showing switches them on again, so the two flags
    // change together.
    cell->hidden(true);
    EXPECT_TRUE(cell->isHidden());
    EXPECT_FALSE(cell->isUserInteractionEnabled());
}

TEST_F(BubbleViewTest, AnAnimatedShowPopsFromATenthThroughItsSizeWithTheProvisionalTitle) {
    auto cell = add(std::make_shared<Actor_LongEnter_Cell>());
    auto own = add(std::make_shared<Actor_DoubleLine_Bleb>());
    // No setInfoId comes first: an animated show fills in the title of its kind by itself, so the
    // bubble has text before the real overlay is known.
    cell->show_Point(true, Point{160, 230});
    own->show_Point(true, Point{160, 230});
    EXPECT_EQ(kPaoPaoLongPressTitle, cell->parts().m_labelUp->textValue());
    EXPECT_EQ(kPaoPaoOwnPositionTitle, own->parts().m_labelUp->textValue());
    EXPECT_NEAR(0.1, cell->presentationScale(), 0.01);
    double largest = 0;
    // Samples the scale every 20 ms to catch the overshoot to about 1.2, which a look at the end
    // alone would miss. The pop must be over and the scale back at exactly 1 after 820 ms.
    for (int ms = 0; ms < 800; ms += 20) {
        harness_.advance(20);
        largest = std::max(largest, cell->presentationScale());
    }
    EXPECT_NEAR(1.2, largest, 0.05);
    harness_.advance(20);
    EXPECT_FALSE(cell->hasAnimations());
    EXPECT_DOUBLE_EQ(1.0, cell->presentationScale());
}

TEST_F(BubbleViewTest, TheOwnPositionBubbleShowsTheCursorTitleWithoutItsFirstFourCharacters) {
    auto own = add(std::make_shared<Actor_DoubleLine_Bleb>());
    // The cursor's title holds both lines in one string. The first four characters, 我的位置, are
    // counted as characters and not as bytes, and the rest becomes the lower line.
    own->setInfoId(titled("我的位置( 精确定位 精度:12m)"));
    EXPECT_EQ("我的位置", own->parts().m_labelUp->textValue());
    EXPECT_EQ("( 精确定位 精度:12m)", own->labelDown().textValue());
    EXPECT_EQ(50, own->labelDown().frame().origin.x);
    EXPECT_EQ(own->layoutLength(), own->labelDown().frame().size.width);
    // With only two characters there is nothing past the fourth, so the lower line falls back to
    // 未定位 instead of cutting out of range.
    own->setInfoId(titled("我的"));
    EXPECT_EQ("未定位", own->labelDown().textValue());
}

TEST_F(BubbleViewTest, TheListBubbleGrowsWithItsRowsAndStandsOnTheMapCentre) {
    auto list = add(std::make_shared<Actor_TableViewPaoPao>());
    EXPECT_TRUE(list->isHidden());
    const double startHeight = list->frame().size.height;
    // A single row leaves the starting height alone; the height is only set anew once there are at
    // least two, as the next calls show.
    list->initWithStyle({titled("甲")});
    EXPECT_EQ(startHeight, list->frame().size.height);  // one row keeps the height

    list->initWithStyle({titled("甲"), titled("乙")});
    harness_.settle();
    EXPECT_FALSE(list->isHidden());
    EXPECT_EQ(91, list->frame().size.height);
    // The bottom edge, not the middle, lies on the map centre (160, 230), so a taller list grows
    // upwards.
    EXPECT_EQ(230 - 91, list->frame().origin.y);
    EXPECT_EQ(160, list->frame().origin.x + list->frame().size.width / 2);
    EXPECT_EQ(2, list->tableView().numberOfRowsInSection(0));

    OverlayList five;
    for (const char* t : {"一", "二", "三", "四", "五"}) five.push_back(titled(t));
    list->initWithStyle(five);
    harness_.advance(1000);
    EXPECT_EQ(131, list->frame().size.height);
    // The table sits 2 points inside the left, top and right edges and ends 12 above the bottom:
    // 131 - 14 = 117 points high, against 200 points of rows.
    EXPECT_EQ(Rect(2, 2, list->frame().size.width - 4, 131 - 14), list->tableView().frame());
    EXPECT_EQ(5, list->tableView().numberOfRowsInSection(0));
    // Five rows of 40 points do not fit: it scrolls, from the first row.
    EXPECT_GT(list->tableView().contentSize().height, list->tableView().bounds().size.height);
    EXPECT_EQ(0, list->tableView().contentOffset().y);
    // Despite its name, the point given becomes the middle of the bottom edge: the top lands at
    // 300 - 131 = 169.
    list->setCenterPaoPao(Point{100, 300});
    EXPECT_EQ(Rect(100 - list->frame().size.width / 2, 300 - 131, list->frame().size.width, 131), list->frame());
}

// The button numbers are 0 for left, 1 for middle and 2 for right. The own-position bubble reports
// type 3 and the destination bubble type 2 by themselves, while a cell reports the type handed
// over with its delegate.
TEST_F(BubbleViewTest, EachBubbleSendsItsTapTypeToItsDelegateOnly) {
    TapRecorder recorder;
    auto overlay = titled("鼓楼");
    auto cell = add(std::make_shared<Actor_LongEnter_Cell>());
    auto own = add(std::make_shared<Actor_DoubleLine_Bleb>());
    auto dest = add(std::make_shared<Actor_Dest_Bleb>());
    for (Actor_HubbleBase* b : std::initializer_list<Actor_HubbleBase*>{cell.get(), own.get(), dest.get()})
        b->setInfoId(overlay);

    cell->ClickRight();  // no delegate: nothing
    EXPECT_TRUE(recorder.taps.empty());
    cell->setLongEnterPaoPaoDelegte_Type(&recorder, kPaoPaoTapLongPress);
    own->setLongEnterPaoPaoDelegte(&recorder);
    dest->setLongEnterPaoPaoDelegte(&recorder);
    cell->ClickLeft();
    own->ClickMiddle();
    dest->ClickRight();
    // The delegate is still set, so it is the unknown type alone that keeps this tap from being
    // reported.
    cell->setLongEnterPaoPaoDelegte_Type(&recorder, 7);  // not a cell's type: nothing
    cell->ClickMiddle();
    using Tap = std::tuple<int, BMKOverlayBase*, int>;
    EXPECT_EQ((std::vector<Tap>{{0, overlay.get(), 1}, {1, overlay.get(), 3}, {2, overlay.get(), 2}}),
              recorder.taps);

    // A real tap on the middle of a shown cell bubble.
    recorder.taps.clear();
    cell->setLongEnterPaoPaoDelegte_Type(&recorder, kPaoPaoTapLabel);
    cell->show_Point(false, Point{160, 200});
    harness_.settle();
    // Goes through the touch path and not a direct Click call, so the bubble must be visible,
    // enabled for touches and laid out by now.
    ASSERT_TRUE(harness_.tap(*cell->parts().ButtonMiddle));
    harness_.advance(400);
    EXPECT_EQ((std::vector<Tap>{{1, overlay.get(), 0}}), recorder.taps);

    // A list row: button 1, type 0, that row's overlay.
    recorder.taps.clear();
    auto list = add(std::make_shared<Actor_TableViewPaoPao>());
    auto second = titled("钟楼");
    list->setLongEnterPaoPaoDelegte(&recorder);
    list->initWithStyle({overlay, second});
    harness_.advance(1000);
    // Section 0, row 1: the second overlay must be reported, which shows that the row picks the
    // overlay and not the first in the list.
    ASSERT_TRUE(harness_.tapRow(list->tableView(), pellox::ui::IndexPath{0, 1}));
    harness_.advance(400);
    EXPECT_EQ((std::vector<Tap>{{1, second.get(), 0}}), recorder.taps);
}

TEST_F(BubbleViewTest, TheFactoryMakesFiveKindsAndScalesPictures) {
    // Kinds 0 to 4 give a new bubble; a number on either side of that range gives null, which
    // callers must expect. The destination bubble is not among the five.
    Actor_ManageBleb& factory = Actor_ManageBleb::Instance();
    EXPECT_EQ("Actor_LongEnter_Cell", factory.creatBlebWithType(0)->className());
    EXPECT_EQ("Actor_LongEnter_Image", factory.creatBlebWithType(1)->className());
    EXPECT_EQ("Actor_SingleLine_Bleb", factory.creatBlebWithType(2)->className());
    EXPECT_EQ("Actor_DoubleLine_Bleb", factory.creatBlebWithType(3)->className());
    EXPECT_EQ("Actor_TableViewPaoPao", factory.creatBlebWithType(4)->className());
    EXPECT_EQ(nullptr, factory.creatBlebWithType(5));
    EXPECT_EQ(nullptr, factory.creatBlebWithType(-1));
    for (int kind = 0; kind < 5; ++kind) EXPECT_TRUE(factory.creatBlebWithType(kind)->isHidden()) << kind;

    const pellox::ui::Image left = pellox::ui::imageNamed("bleb_left.png");
    ASSERT_FALSE(left.isNull());
    // The picture is stretched to exactly the size asked for, without keeping its proportions, as
    // the outer background pieces need when their width follows the title.
    const pellox::ui::Image scaled = Actor_ManageBleb::imageWithImage_scaledToSize(left, pellox::ui::Size(90, 50));
    EXPECT_EQ(pellox::ui::Size(90, 50), scaled.size());
    // A missing picture is a null image and the bubble still lays out.
    EXPECT_TRUE(Actor_ManageBleb::imageWithImage_scaledToSize(pellox::ui::imageNamed("no_such.png"),
                                                              pellox::ui::Size(20, 50))
                    .isNull());
    auto cell = add(std::make_shared<Actor_LongEnter_Cell>());
    auto overlay = titled("");
    overlay->setStrLeftIcon("no_such.png");
    cell->setInfoId(overlay);
    EXPECT_EQ(104, cell->frame().size.width);
}

// The white strokes of a 40 x 40 pixel picture, within the tile it stands on.
std::vector<bool> whiteInk(const pellox::ui::Image& picture) {
    // One flag per pixel in row order, y * 40 + x. The outer 4 pixels stay false, so a light
    // border of the tile is not taken for a stroke.
    std::vector<bool> ink(40 * 40, false);
    for (int y = 4; y < 36; ++y)
        for (int x = 4; x < 36; ++x) {
            const pellox::ui::Color c = pellox::ui::colorAt(picture, x, y);
            ink[static_cast<size_t>(y * 40 + x)] = c.a > 0.5f && c.r > 0.75f && c.g > 0.75f && c.b > 0.75f;
        }
    return ink;
}

// How well two drawings of strokes cover each other (shared over either), at the best
// shift of a few pixels.
double overlap(const std::vector<bool>& a, const std::vector<bool>& b) {
    // The shift allows for a word drawn a little off from where the picture has it. Since whiteInk
    // leaves a margin of 4 pixels, a shift of at most 3 pushes no stroke out of the grid.
    double best = 0;
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            // Two drawings of 100 pixels that share 60 cover 140 together, which gives 60 / 140 =
            // 0.43, below the 0.5 asked for later.
            int both = 0, either = 0;
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 40; ++x) {
                    const int bx = x + dx, by = y + dy;
                    // The range checks must come before the index, as a shifted position can be
                    // negative or beyond 39.
                    const bool inB = bx >= 0 && bx < 40 && by >= 0 && by < 40 && b[static_cast<size_t>(by * 40 + bx)];
                    const bool inA = a[static_cast<size_t>(y * 40 + x)];
                    both += inA && inB;
                    either += inA || inB;
                }
            // Two blank drawings have nothing to compare; skipping them avoids a division by zero
            // and leaves the result at 0.
            if (either > 0) best = std::max(best, static_cast<double>(both) / either);
        }
    return best;
}

TEST_F(BubbleViewTest, TheButtonPicturesSayWhatTheButtonsDo) {
    // Draws the word the way a button picture would carry it: 20 points at scale 2 makes the 40 x
    // 40 pixels that whiteInk reads.
    const auto written = [](const std::string& word) {
        return whiteInk(pellox::ui::imageDrawn({20, 20}, 2, [&](pellox::ui::Canvas& canvas) {
            canvas.drawText(word, Rect(0, 0, 20, 20), pellox::ui::Font::systemFont(9), pellox::ui::whiteColor(),
                            pellox::ui::TextAlignment::Center);
        }));
    };
    struct Case {
        const char* picture;
        const char* word;  // what the button does: the search around, the route there, the removal
    };
    const Case cases[] = {{kBubbleLeftButtonImage, "周边"}, {kBubbleRightButtonImage, "到这"}, {"trash.png", "删除"}};
    for (const Case& c : cases) {
        const pellox::ui::Image picture = pellox::ui::imageNamed(c.picture);
        // whiteInk reads a fixed 40 x 40 grid, so a missing picture or one of another size has to
        // stop the test here.
        ASSERT_EQ(picture.pixelWidth(), 40) << c.picture;
        ASSERT_EQ(picture.pixelHeight(), 40) << c.picture;
        const std::vector<bool> ink = whiteInk(picture);
        const double own = overlap(ink, written(c.word));
        EXPECT_GT(own, 0.5) << c.picture << " reads " << c.word;
        for (const Case& other : cases) {
            if (&other == &c) continue;
            // Being closest to its own word is not enough; a margin of 0.15 is required, because
            // white strokes of different words overlap by chance.
            EXPECT_GT(own, overlap(ink, written(other.word)) + 0.15) << c.picture << " reads " << c.word << ", not "
                                                                        << other.word;
        }
    }
}

TEST(BubbleCentreTest, TheMapAreaCentreFollowsTheScreenAndItsOrientation) {
    {
        // The block ends this harness before the tall one is made, so that two screens never exist
        // at once.
        pellox::test::UiHarness harness;
        harness.start(std::make_shared<AnyOrientation>());
        // Half of the map area in points: 320 x 460 upright and 480 x 300 on its side here, 320 x
        // 548 and 568 x 300 on the tall screen.
        EXPECT_EQ(Point(160, 230), BMKAnimateDataMng::accountCenterPoint());
        ASSERT_TRUE(harness.rotateDevice(3));
        EXPECT_EQ(Point(240, 150), BMKAnimateDataMng::accountCenterPoint());
        ASSERT_TRUE(harness.rotateDevice(1));
    }
    pellox::test::UiHarness tall(pellox::test::UiHarness::Options{true});
    tall.start(std::make_shared<AnyOrientation>());
    EXPECT_EQ(Point(160, 274), BMKAnimateDataMng::accountCenterPoint());
    ASSERT_TRUE(tall.rotateDevice(4));
    EXPECT_EQ(Point(284, 150), BMKAnimateDataMng::accountCenterPoint());
    // Pixels from the map centre to points from the map area's top left, y turned down.
    EXPECT_EQ(Point(284 + 10, 150 - 20), BMKAnimateDataMng::screenPointOfPixels(GeoPoint{20.9f, 40.5f}));
    ASSERT_TRUE(tall.rotateDevice(1));
    // Two pixels make a point, and pixel y runs upwards while point y runs downwards: -20 gives 10
    // points to the left and -40 gives 20 points down. Fractions are dropped, as 20.9 / 2 = 10.45
    // became 10 above.
    EXPECT_EQ(Point(160 - 10, 274 + 20), BMKAnimateDataMng::screenPointOfPixels(GeoPoint{-20.0f, -40.0f}));
}

}  // namespace
