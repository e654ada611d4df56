// The settings screen's choices and when they reach the settings store and the map, and
// the clearing of the typed-input histories.
#include <gtest/gtest.h>

#include "SettingsCase.h"
#include "engine/settings/EDBSettingSlot.h"
#include "overlay/facade/MapInterface.h"
#include "overlay/userdata/MapLayerManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/ModalPanel.h"
#include "platform/ui/PlatformServices.h"
#include "platform/ui/Label.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/search/CitySrchHistory.h"
#include "screens/search/RoadSrchHistory.h"
#include "screens/settings/Cell_Set_DataClear.h"
#include "screens/settings/Cell_Set_Page.h"
#include "search/hub/SrchServerIF.h"

namespace pellox::test {
namespace {

namespace Slot = EDBSettingSlot::Int;

// Finds the page's switches by name and flips them as a user would. Each lookup is fresh and
// yields null when no such switch is on screen.
class SettingsPageTest : public SettingsCase {
  protected:
    ui::Switch* switchNamed(const std::string& name) { return dynamic_cast<ui::Switch*>(h->findByName(name)); }
    // An ASSERT in this helper ends only the helper, not the calling test. The control is looked
    // up again after the tap, so the check does not depend on the old pointer still being the one
    // shown.
    void flip(const std::string& name) {
        ui::Switch* control = switchNamed(name);
        ASSERT_NE(control, nullptr) << name;
        const bool was = control->isOn();
        h->tap(*control);
        h->settle();
        ASSERT_NE(was, switchNamed(name)->isOn()) << name;
    }
};

TEST_F(SettingsPageTest, DarkMapSwitchShowsExactlyTheDarkSlot) {
    // Only 1 means dark: 2 and -1 must show as off, so a plain non-zero test on the slot would
    // fail here.
    for (const auto& [stored, on] : std::vector<std::pair<int, bool>>{{0, false}, {1, true}, {2, false}, {-1, false}}) {
        setIntSlot(Slot::MapColorMode, stored);
        auto page = push<Cell_Set_Page>("Cell_Set_Page");
        ASSERT_TRUE(page);
        EXPECT_EQ(on, switchNamed("m_bTVCState_DayNight")->isOn()) << "slot 20 = " << stored;
        popScreen();
    }
}

TEST_F(SettingsPageTest, MapColoursApplyOnLeavingAndOnlyWhenChanged) {
    setIntSlot(Slot::MapColorMode, 0);
    // The map out of step with the slot shows whether it was told anything.
    MapInterface::setMapDrawMode(1);
    push<Cell_Set_Page>("Cell_Set_Page");
    // Two flips bring the switch back to the stored 0. Leaving must then tell the map nothing, so
    // the map keeps the mismatched 1; had the screen applied the slot regardless, the mode would
    // read 0.
    flip("m_bTVCState_DayNight");
    flip("m_bTVCState_DayNight");
    popScreen();
    EXPECT_EQ(0, intSlot(Slot::MapColorMode));
    EXPECT_EQ(1, MapInterface::getMapDrawMode());

    // With map and slot both at 0 again, a single flip is a real change: both stay 0 while the
    // page is open and both become 1 once it is left.
    MapInterface::setMapDrawMode(0);
    push<Cell_Set_Page>("Cell_Set_Page");
    flip("m_bTVCState_DayNight");
    EXPECT_EQ(0, intSlot(Slot::MapColorMode)) << "held until the screen is left";
    EXPECT_EQ(0, MapInterface::getMapDrawMode());
    popScreen();
    EXPECT_EQ(1, intSlot(Slot::MapColorMode));
    EXPECT_EQ(1, MapInterface::getMapDrawMode());
}

TEST_F(SettingsPageTest, LayerRowsChangeTheirBitsAndKeepTheTrackBit) {
    // The mask starts as 2 + 8 + 16 = 26. Row 0 of section 1 stands for bit 2 and row 2 for bit 4,
    // so tapping both gives 26 - 2 + 4 = 28, with 8 and 16 untouched.
    const int old = 2 | 8 | 16;
    setIntSlot(Slot::MapLayerMask, old);
    // The slot and the layer manager start with the same mask, so a difference at the end can only
    // come from the page.
    MapLayerManager::setMapLayer(old);
    auto page = push<Cell_Set_Page>("Cell_Set_Page");
    ui::TableView* table = page->mTableView();
    EXPECT_EQ(ui::TableViewCellAccessoryType::Checkmark, table->cellForRowAtIndexPath({1, 0})->accessoryType());
    EXPECT_EQ(ui::TableViewCellAccessoryType::None, table->cellForRowAtIndexPath({1, 2})->accessoryType());
    ASSERT_TRUE(h->tapRow(*table, {1, 0}));  // 标记点 off
    ASSERT_TRUE(h->tapRow(*table, {1, 2}));  // 电子眼 on
    h->settle();
    EXPECT_EQ(ui::TableViewCellAccessoryType::None, table->cellForRowAtIndexPath({1, 0})->accessoryType());
    EXPECT_EQ(ui::TableViewCellAccessoryType::Checkmark, table->cellForRowAtIndexPath({1, 2})->accessoryType());
    // The checkmarks have already changed, but the slot keeps 26 until the page is popped.
    EXPECT_EQ(old, intSlot(Slot::MapLayerMask));
    popScreen();
    EXPECT_EQ(old - 2 + 4, intSlot(Slot::MapLayerMask));
    EXPECT_EQ(old - 2 + 4, MapLayerManager::Instance().iShowState());
}

TEST_F(SettingsPageTest, OtherSwitchesAreStoredAtOnce) {
    setIntSlot(Slot::AutoScreenOff, 0);
    setIntSlot(Slot::BackgroundNaviOff, 0);
    // Matches the stored 0, under which the screen is kept on, so the first flip has a visible
    // effect to undo.
    ui::PlatformServices::shared().setIdleTimerDisabled(true);
    push<Cell_Set_Page>("Cell_Set_Page");
    EXPECT_FALSE(switchNamed("m_bTVCState_Other0")->isOn());
    // This switch shows the inverse of its slot: a stored 0 appears as on, and flipping it off
    // stores 1. The switch above it shows its slot directly.
    EXPECT_TRUE(switchNamed("m_bTVCState_Other1")->isOn());

    flip("m_bTVCState_Other0");
    EXPECT_EQ(1, intSlot(Slot::AutoScreenOff));
    EXPECT_FALSE(ui::PlatformServices::shared().idleTimerDisabled()) << "the screen may dim again";
    flip("m_bTVCState_Other0");
    EXPECT_EQ(0, intSlot(Slot::AutoScreenOff));
    EXPECT_TRUE(ui::PlatformServices::shared().idleTimerDisabled());

    flip("m_bTVCState_Other1");
    EXPECT_EQ(1, intSlot(Slot::BackgroundNaviOff)) << "background navigation off stops GPS there";
    flip("m_bTVCState_Other1");
    EXPECT_EQ(0, intSlot(Slot::BackgroundNaviOff));
}

// The two switches' hints are shown whole, on the lines they take within their rows.
TEST_F(SettingsPageTest, TheSwitchHintsShowWholeInTheirRows) {
    auto page = push<Cell_Set_Page>("Cell_Set_Page");
    ASSERT_TRUE(page);
    ui::TableView& table = *page->mTableView();
    for (int row = 0; row < 2; ++row) {
        const ui::IndexPath path = ui::IndexPath::indexPathForRow_inSection(row, 2);
        // Scrolled to the bottom edge so the row has a cell to measure; the lookup below must not
        // return null.
        table.scrollToRowAtIndexPath_atScrollPosition_animated(path, ui::TableViewScrollPosition::Bottom, false);
        h->settle();
        ui::TableViewCell* cell = table.cellForRowAtIndexPath(path);
        ASSERT_NE(cell, nullptr) << row;
        const ui::Label& hint = *cell->detailTextLabel();
        ASSERT_FALSE(hint.textValue().empty()) << row;
        const ui::Rect shown = hint.frame();
        // The height the text needs when wrapped at the label's present width. It is compared with
        // the label's own height and with two lines, with half a point allowed for rounding.
        const double needed = hint.font().sizeOfText(hint.textValue(), shown.size.width).height;
        EXPECT_LE(needed, shown.size.height + 0.5) << hint.textValue();
        EXPECT_LE(needed, 2 * hint.font().lineHeight() + 0.5) << "two lines at most: " << hint.textValue();
        // The label's bounds are converted to the cell's coordinates, because a label tall enough
        // for its text could still stick out of the row.
        const ui::Rect inRow = hint.convertRect_toView(hint.bounds(), cell);
        EXPECT_GE(inRow.minY(), 0) << hint.textValue();
        EXPECT_LE(inRow.maxY(), cell->bounds().size.height) << hint.textValue();
    }
}

// Fills each history the clear screen has to empty: the four typed-input types plus the city and
// road histories. One entry in each is enough, since the checks only ask whether a history is
// empty.
class DataClearTest : public SettingsPageTest {
  protected:
    void SetUp() override {
        SettingsPageTest::SetUp();
        for (SrchType type : kTypes) SrchServerIF::Srch_HistoryInput_Insert_type("天安门", type);
        CitySrchHistory::Instance().insertSrchHistroyRecord("东城区");
        RoadSrchHistory::Instance().insertRoadSrchHistroyRecord("外环路");
    }
    void TearDown() override {
        // The histories are reached through singletons and static calls and so outlive the
        // fixture; entries left here would be seen by later tests.
        for (SrchType type : kTypes) SrchServerIF::clearSrchHistoryInputRecords(type);
        CitySrchHistory::Instance().clearSrchHistroyRecords();
        RoadSrchHistory::Instance().clearRoadSrchHistroyRecords();
        SettingsPageTest::TearDown();
    }
    static bool allKept() {
        for (SrchType type : kTypes)
            if (SrchServerIF::SRch_HistrotyInput_GetData(type).empty()) return false;
        // A missing record list counts as empty, so it fails this check instead of passing as
        // kept.
        return !CitySrchHistory::Instance().getSrchHistroyRecords().value_or(std::vector<std::string>{}).empty() &&
               !RoadSrchHistory::Instance().getRoadSrchHistroyRecords().value_or(std::vector<std::string>{}).empty();
    }
    static bool noneKept() {
        for (SrchType type : kTypes)
            if (!SrchServerIF::SRch_HistrotyInput_GetData(type).empty()) return false;
        // The default is the opposite of the one in allKept: a missing list becomes one with an
        // entry, so only a list that is present and empty counts as cleared.
        return CitySrchHistory::Instance().getSrchHistroyRecords().value_or(std::vector<std::string>{"?"}).empty() &&
               RoadSrchHistory::Instance().getRoadSrchHistroyRecords().value_or(std::vector<std::string>{"?"}).empty();
    }
    // Opened from its row in the settings screen.
    std::shared_ptr<Cell_Set_DataClear> open() {
        auto page = push<Cell_Set_Page>("Cell_Set_Page");
        // Its row is below the others.
        page->mTableView()->scrollToRowAtIndexPath_atScrollPosition_animated({3, 0}, ui::TableViewScrollPosition::Bottom,
                                                                             false);
        h->settle();
        EXPECT_TRUE(h->tapRow(*page->mTableView(), {3, 0}));
        h->advance(ui::kNavigationTransitionMs + 50);
        // The stack hands out a raw pointer. Going through shared_from_this gives the test shared
        // ownership, and the cast yields null if another screen is on top, so callers must check
        // the result.
        ui::ViewController* shown = navi_->topViewController();
        auto top = shown ? std::dynamic_pointer_cast<Cell_Set_DataClear>(shown->shared_from_this()) : nullptr;
        EXPECT_TRUE(top);
        return top;
    }
    static constexpr SrchType kTypes[] = {kSrchName, kSrchAroundName, kSrchBusRoutesFound, kSrchBusStationsFound};
};

TEST_F(DataClearTest, TheClearButtonWaitsForACheckedRowAndNoKeepsEverything) {
    ASSERT_TRUE(allKept());
    auto screen = open();
    ASSERT_TRUE(screen);
    EXPECT_FALSE(screen->m_naviRightBtn()->isEnabled());
    // The first tap checks the row and enables the button; the second unchecks it and disables it
    // again.
    h->tapRow(*screen->tableView(), {0, 0});
    EXPECT_TRUE(screen->m_naviRightBtn()->isEnabled());
    h->tapRow(*screen->tableView(), {0, 0});
    EXPECT_FALSE(screen->m_naviRightBtn()->isEnabled());

    // Checked a third time, so the button is enabled and its tap brings up the question that
    // answer() replies to.
    h->tapRow(*screen->tableView(), {0, 0});
    h->tap(*screen->m_naviRightBtn());
    ASSERT_TRUE(h->answer(1));  // 否
    h->settle();
    EXPECT_TRUE(allKept());
    // Answering no leaves the clear screen on top, so the user can still change the selection.
    EXPECT_EQ(screen.get(), navi_->topViewController());
}

TEST_F(DataClearTest, YesClearsEveryTypedHistoryAndLeaves) {
    auto screen = open();
    ASSERT_TRUE(screen);
    h->tapRow(*screen->tableView(), {0, 0});
    h->tap(*screen->m_naviRightBtn());
    ASSERT_TRUE(h->answer(0));  // 是
    // Yes also leaves the screen, so the pop transition has to finish before the top of the stack
    // is read.
    h->advance(ui::kNavigationTransitionMs + 50);
    EXPECT_TRUE(noneKept());
    // One pop leads back to the settings page it was opened from, not to the map.
    EXPECT_TRUE(dynamic_cast<Cell_Set_Page*>(navi_->topViewController()));
}

}  // namespace
}  // namespace pellox::test
