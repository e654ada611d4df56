#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "MapScreenCase.h"
#include "matching/records/LocationInt.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "screens/framework/UILib_Common.h"
#include "screens/map/MapEeyeIcon.h"
#include "screens/map/MapSpeedBoard.h"
#include "screens/map/MapUnreadBar.h"

namespace pellox::test {
namespace {

bool showsPicture(ui::Button& button, const char* picture) {
    const ui::Image expected = UILib_Common::Instance().getUIImageObject(picture);
    const ui::Image shown = button.backgroundImageForState(ui::kControlStateNormal);
    return !expected.isNull() && !shown.isNull() && ui::colorAt(shown, 10, 10) == ui::colorAt(expected, 10, 10);
}

TEST(MapEeyeIconTest, TheCameraTypePicksThePictureAndASpeedLimitShowsItsNumber) {
    struct Case {
        uint16_t type;
        const char* picture;  // null: hidden
        const char* title;
    };
    const Case cases[] = {
        {0, "useraddeyee.png", ""},    {1, "lighteyee.png", ""},        {3, "lighteyee.png", ""},
        {4, "speedlimiteyee.png", "80"}, {5, "speedlimiteyee.png", "80"}, {6, "speedlimiteyee.png", "80"},
        {7, "flowspeedeyee.png", ""},  {8, "flowspeedeyee.png", ""},    {11, "cameraeyee.png", ""},
        {13, "cameraeyee.png", ""},    {15, "cameraeyee.png", ""},      {9, nullptr, ""},
        {12, nullptr, ""},             {16, nullptr, ""},
    };
    for (const Case& c : cases) {
        ui::Button button;
        button.setHidden(c.picture != nullptr);  // the opposite of what is expected
        LimitSpeedPosInfo eeye;
        eeye.usType = c.type;
        eeye.usLimit = 80;
        MapEeyeIcon::setGuideEyeeImage(button, eeye);
        EXPECT_EQ(button.isHidden(), c.picture == nullptr) << c.type;
        if (c.picture) {
            EXPECT_TRUE(showsPicture(button, c.picture)) << c.type;
            EXPECT_EQ(button.titleForState(ui::kControlStateNormal), c.title) << c.type;
        }
    }
    ui::Button none;
    MapEeyeIcon::setGuideEyeeImage(none, std::nullopt);
    EXPECT_TRUE(none.isHidden()) << "no camera ahead";
    EXPECT_FALSE(MapEeyeIcon::currentEeye()) << "no guidance runs";
}

TEST(MapUnreadBarTest, NoUnreadMessagesHideTheBarAndACountShowsIt) {
    ui::View bar;
    ui::Label label;
    EXPECT_TRUE(MapUnreadBar::dealPushSysMessage(bar, label, 3));
    EXPECT_FALSE(bar.isHidden());
    EXPECT_EQ(label.textValue(), "3");
    MapUnreadBar::dealPushSysMessage(bar, label, 0);
    EXPECT_TRUE(bar.isHidden());
}

TEST(MapSpeedBoardTest, MetresPerSecondBecomeWholeKilometresPerHourTruncated) {
    EXPECT_EQ(MapSpeedBoard::kmhOf(13.9f), 50);  // 50.04
    EXPECT_EQ(MapSpeedBoard::kmhOf(0.2f), 0);
    EXPECT_EQ(MapSpeedBoard::kmhOf(27.7f), 99);
    EXPECT_EQ(MapSpeedBoard::kmhOf(-3.0f), -10);
}

TEST_F(MapScreenCase, TheSpeedBoardShowsTheMatchedSpeedOnTheMainThread) {
    h->startPlainScreen();
    auto label = std::make_shared<ui::Label>();
    auto board = MapSpeedBoard::make(label);
    LocationOut at;
    at.speed = 13.9f;
    std::thread matching([&] { board->onLocationChanged(at); });
    matching.join();
    EXPECT_EQ(label->textValue(), "") << "the label changes on the main thread only";
    h->settle();
    EXPECT_EQ(label->textValue(), "50km/h");
    at.speed = -2.0f;
    board->onLocationChanged(at);
    h->settle();
    EXPECT_EQ(label->textValue(), "0km/h");
    EXPECT_EQ(board->curSpeed(), 0);

    // A change queued for a board that is gone does nothing.
    at.speed = 20.0f;
    board->onLocationChanged(at);
    board.reset();
    label->setText("kept");
    h->settle();
    EXPECT_EQ(label->textValue(), "kept");
}

}  // namespace
}  // namespace pellox::test
