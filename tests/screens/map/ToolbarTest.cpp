/*
 * Drives the map screen's toolbar actions directly and reads back the state they leave on the
 * screen. One test follows the destination sheet and the route replacement flag that its answer
 * clears; the other follows the feedback flag, which together with the clock screen setting
 * decides whether the screen may rotate.
 */
#include <gtest/gtest.h>

#include "MapScreenCase.h"
#include "engine/settings/EDBSettingSlot.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Application.h"
#include "screens/framework/UICalcMethod.h"
#include "screens/framework/UILib_UIDef.h"

namespace pellox::test {
namespace {

using ToolbarTest = MapScreenCase;

TEST_F(ToolbarTest, TheDestinationSheetOffersTheThreeWaysAndItsAnswerEndsARouteReplacement) {
    auto screen = startMapScreen();
    screen->dealToolBar2();
    h->settle();
    auto* sheet = dynamic_cast<ui::ActionSheet*>(h->topPanel());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet, screen->sheet());
    ASSERT_TRUE(h->answer(3));  // "取消"
    EXPECT_FALSE(screen->m_isGiudeState);

    screen->dealMapToolSetDist();
    EXPECT_TRUE(screen->m_isGiudeState) << "the sheet replaces a running route";
    h->settle();
    ASSERT_EQ(h->topPanel(), screen->sheet()) << "one sheet, made once";
    // Answer 0 clears the flag just as a cancel would, so it cannot leak into the next sheet.
    ASSERT_TRUE(h->answer(0));  // "搜索"
    EXPECT_FALSE(screen->m_isGiudeState);
}

TEST_F(ToolbarTest, WithTheClockScreenOnAScreenThatOpenedTheFeedbackKeepsItsOrientation) {
    auto screen = startMapScreen();
    screen->dealToolBar4();
    EXPECT_TRUE(screen->m_bInOpinion);
    EXPECT_EQ(screen->m_curOrientation, ui::kOrientationPortrait);
    setIntSlot(EDBSettingSlot::Int::ClockScreen, 1);
    EXPECT_TRUE(screen->shouldAutorotateToInterfaceOrientation(ui::kOrientationPortrait));
    EXPECT_FALSE(screen->shouldAutorotateToInterfaceOrientation(ui::kOrientationLandscapeRight));

    setIntSlot(EDBSettingSlot::Int::ClockScreen, 0);
    // The qualified call bypasses the map screen's override, so the expectation is the base's own
    // answer and not a fixed value.
    EXPECT_EQ(screen->shouldAutorotateToInterfaceOrientation(ui::kOrientationLandscapeRight),
              static_cast<CellBase&>(*screen).CellBase::shouldAutorotateToInterfaceOrientation(
                  ui::kOrientationLandscapeRight))
        << "without the clock screen the base answers";
    screen->dealToolBar1();
    EXPECT_FALSE(screen->m_bInOpinion) << "another toolbar action ends it";
}

}  // namespace
}  // namespace pellox::test
