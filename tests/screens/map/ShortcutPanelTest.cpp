#include <gtest/gtest.h>

#include <string>

#include "../widgets/EventCounter.h"
#include "MapScreenCase.h"
#include "engine/settings/EDBSettingSlot.h"
#include "guide/events/RGDelegate.h"
#include "guide/events/RGProtocol.h"
#include "overlay/facade/MapInterface.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/framework/UILib_Common.h"
#include "screens/framework/UILib_UIDef.h"
#include "screens/widgets/Actor_ShortCut_View.h"
#include "screens/widgets/UIToast.h"
#include "userdata/store/UserDataBase.h"
#include "userdata/track/TrackNodeControl.h"
#include "userdata/track/TrackPoints.h"
#include "userdata/track/UserDataTrackManger.h"

namespace pellox::test {
namespace {


// Whether the button's normal background is the bundle picture (pictures differ in tint).
bool shows(ui::Button& button, const std::string& picture) {
    const ui::Image expected = UILib_Common::Instance().getUIImageObject(picture);
    const ui::Image shown = button.backgroundImageForState(ui::kControlStateNormal);
    if (expected.isNull() || shown.isNull()) return false;
    return ui::colorAt(shown, 10, 10) == ui::colorAt(expected, 10, 10);
}

class ShortcutPanelTest : public MapScreenCase {
  protected:
    Actor_ShortCut_View& rowsOf(Cell_MapBase& screen) {
        return dynamic_cast<Actor_ShortCut_View&>(*screen.shortcutPanel()->viewWithTag(Cell_MapBase::kShortcutTag));
    }
    ui::Button& boxOf(Cell_MapBase& screen, int row) {
        ui::TableViewCell* cell =
            rowsOf(screen).tableView().cellForRowAtIndexPath(ui::IndexPath::indexPathForRow_inSection(row, 0));
        EXPECT_NE(cell, nullptr);
        return dynamic_cast<ui::Button&>(*cell->accessoryView());
    }
    void openPanel(Cell_MapBase& screen) {
        ASSERT_TRUE(h->tap(*screen.shortcutBtn()));
        h->advance(250);
        ASSERT_TRUE(screen.shortcutPanel()->getOpen());
    }
    void tapBox(Cell_MapBase& screen, int row) {
        ASSERT_TRUE(h->tap(boxOf(screen, row)));
        h->settle();
    }
};

TEST_F(ShortcutPanelTest, TheToggleOpensThePanelOverTheUiClockAndATouchOutsideClosesIt) {
    auto screen = startMapScreen();
    ui::Button& toggle = *screen->shortcutBtn();
    Actor_Animation_View& panel = *screen->shortcutPanel();
    EXPECT_FALSE(panel.getOpen());
    EXPECT_EQ(toggle.frame(), ui::Rect(0, 222, 25, 45));
    EXPECT_TRUE(shows(toggle, "show_shortcut.png"));

    ASSERT_TRUE(h->tap(toggle));
    EXPECT_EQ(UILib_UIDef::getAnimationViewOpenState(), 1);
    EXPECT_TRUE(shows(toggle, "dismiss_shortcut.png"));
    h->advance(100);
    EXPECT_LT(panel.presentationFrame().size.width, 180);
    h->tap(h->centerOf(toggle));
    EXPECT_EQ(UILib_UIDef::getAnimationViewOpenState(), 1) << "a tap on the moving toggle does nothing";
    h->advance(150);
    EXPECT_EQ(panel.presentationFrame(), ui::Rect(0, 158, 180, 154));
    EXPECT_EQ(toggle.frame(), ui::Rect(180, 222, 25, 45));

    EventCounter closes(EVENT_ID_ANIMATION_VIEW_CLOSE);
    h->tap({300, 420});
    EXPECT_EQ(closes.count, 1);
    EXPECT_FALSE(panel.getOpen()) << "closed in the model at once";
    EXPECT_EQ(UILib_UIDef::getAnimationViewOpenState(), 0);
    EXPECT_TRUE(shows(toggle, "show_shortcut.png"));
    h->advance(250);
    EXPECT_EQ(toggle.frame(), ui::Rect(0, 222, 25, 45));
    h->tap({300, 420});
    EXPECT_EQ(closes.count, 1) << "nothing while closed";
}

// The white title "快捷方式" stands inside the panel on the dark band at its top, by day
// and by night.
TEST_F(ShortcutPanelTest, TheTitleStandsWhiteOnTheDarkBandInsideThePanel) {
    auto screen = startMapScreen();
    openPanel(*screen);
    const ui::View* title = h->findByText("快捷方式");
    ASSERT_NE(title, nullptr);
    const ui::Rect t = title->convertRect_toView(title->bounds(), nullptr);
    const ui::View& rows = rowsOf(*screen);
    const ui::Rect panel = rows.convertRect_toView(rows.bounds(), nullptr);
    EXPECT_GE(t.minY(), panel.minY() + 1) << "below the panel's top edge";
    EXPECT_LE(t.maxY(), panel.minY() + Actor_ShortCut_View::kHeaderHeight) << "within the band";
    // Beside the text, at its middle: the band.
    const ui::Color band = h->pixel({t.minX() - 4, (t.minY() + t.maxY()) / 2});
    EXPECT_LT(band.r + band.g + band.b, 1.5f);
    EXPECT_GT(band.b, band.r) << "a dark blue band";
}

TEST_F(ShortcutPanelTest, ARotationMovesTheOpenPanelToTheLandscapeOriginWithTheToggleAtItsEdge) {
    auto screen = startMapScreen();
    openPanel(*screen);
    screen->doUpdataFace(ui::kOrientationLandscapeRight);
    UIEventSendAndBind::fireEvent(EVENT_ID_ORIENTATION_WILL_CHANGE);
    EXPECT_EQ(screen->shortcutPanel()->frame(), ui::Rect(0, 54, 180, 154));
    EXPECT_EQ(screen->shortcutBtn()->frame(), ui::Rect(180, 118, 25, 45));
    screen->doUpdataFace(ui::kOrientationPortrait);
    UIEventSendAndBind::fireEvent(EVENT_ID_ORIENTATION_WILL_CHANGE);
    EXPECT_EQ(screen->shortcutPanel()->frame(), ui::Rect(0, 158, 180, 154));
    Actor_Animation_View::setAnimationViewOrientation(0);
}

TEST_F(ShortcutPanelTest, DarkColoursWriteTheSlotTurnTheMapAndShowOnTheNextMapScreen) {
    auto first = startMapScreen();
    openPanel(*first);
    EXPECT_FALSE(rowsOf(*first).checkState(Actor_ShortCut_View::kRowDarkMap));
    EXPECT_TRUE(shows(boxOf(*first, 0), "checkbox_select_off.png"));
    tapBox(*first, 0);
    EXPECT_EQ(intSlot(EDBSettingSlot::Int::MapColorMode), 1);
    EXPECT_EQ(MapInterface::getMapDrawMode(), 1);
    EXPECT_TRUE(shows(boxOf(*first, 0), "checkbox_select_on.png"));

    auto second = pushMapScreen();
    EXPECT_TRUE(second->shortcutPanel()->getOpen()) << "the panel-open value is shared";
    EXPECT_TRUE(rowsOf(*second).checkState(Actor_ShortCut_View::kRowDarkMap));
    EXPECT_TRUE(shows(boxOf(*second, 0), "checkbox_select_on.png"));

    // A tap on the row's title acts as a tap on its box.
    ASSERT_TRUE(h->tapRow(rowsOf(*second).tableView(), ui::IndexPath::indexPathForRow_inSection(0, 0)));
    h->settle();
    EXPECT_EQ(intSlot(EDBSettingSlot::Int::MapColorMode), 0);
    EXPECT_EQ(MapInterface::getMapDrawMode(), 0);
}

class LimitListener : public RGProtocol {
  public:
    LimitListener() { RGDelegate::Instance().setRGDelegate(this); }
    ~LimitListener() override { RGDelegate::Instance().deallocRGDelegate(this); }
    int dealShortCutMaxNum() override {
        ++heard;
        return 1;
    }
    int heard = 0;
};

void storeTracks(int from, int count) {
    for (int i = from; i < from + count; ++i) {
        userTrackInfo t;
        t.name = "足迹";
        t.start_time = std::to_string(1700000000 + i) + ".000000";
        t.distince = 1000;
        t.points = trackpoints::format({GeoLocation(1072000000 + i, 367777468), GeoLocation(1072001000 + i, 367777468)});
        t.state = UserDataSyncState::New;
        ASSERT_TRUE(UserDataTrackIF::InsertUserData(t));
    }
}

TEST_F(ShortcutPanelTest, RecordingStartsBelowFiftyStoredTracksAndIsRefusedAtFifty) {
    UIToast::Instance();
    LimitListener limit;
    storeTracks(0, 49);
    auto screen = startMapScreen();
    openPanel(*screen);
    tapBox(*screen, 1);
    EXPECT_TRUE(rowsOf(*screen).checkState(Actor_ShortCut_View::kRowTrack));
    EXPECT_EQ(UILib_UIDef::getDriveFooterRemember(), 1);
    EXPECT_TRUE(TrackNodeControl::Instance().isRecording());
    tapBox(*screen, 1);
    EXPECT_EQ(UILib_UIDef::getDriveFooterRemember(), 0);
    EXPECT_FALSE(TrackNodeControl::Instance().isRecording());
    EXPECT_EQ(UserDataTrackIF::GetUserData()->size(), 49u) << "a recording without nodes saves no track";
    EXPECT_EQ(limit.heard, 0);

    storeTracks(49, 1);
    ASSERT_EQ(UserDataTrackIF::GetUserData()->size(), 50u);
    tapBox(*screen, 1);
    EXPECT_FALSE(rowsOf(*screen).checkState(Actor_ShortCut_View::kRowTrack));
    EXPECT_TRUE(shows(boxOf(*screen, 1), "checkbox_select_off.png"));
    EXPECT_EQ(UILib_UIDef::getDriveFooterRemember(), 0);
    EXPECT_FALSE(TrackNodeControl::Instance().isRecording());
    EXPECT_EQ(limit.heard, 1) << "the limit goes to the guidance listeners";
    EXPECT_EQ(toastText(), "我的足迹只能保存50条，开始记录前请先删除以前的部分记录！") << "and on to the notifier";
}

TEST_F(ShortcutPanelTest, BackgroundNavigationIsOnWhileSlotZeroHoldsZero) {
    auto screen = startMapScreen();
    openPanel(*screen);
    EXPECT_TRUE(rowsOf(*screen).checkState(Actor_ShortCut_View::kRowBackground)) << "0 reads as on";
    tapBox(*screen, 2);
    EXPECT_EQ(intSlot(EDBSettingSlot::Int::BackgroundNaviOff), 1);
    tapBox(*screen, 2);
    EXPECT_EQ(intSlot(EDBSettingSlot::Int::BackgroundNaviOff), 0);

    setIntSlot(EDBSettingSlot::Int::BackgroundNaviOff, 1);
    auto next = pushMapScreen();
    EXPECT_FALSE(rowsOf(*next).checkState(Actor_ShortCut_View::kRowBackground)) << "read on entering the window";
}

}  // namespace
}  // namespace pellox::test
