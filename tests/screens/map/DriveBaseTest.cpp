// The drive screens' tables (distance and time texts, manoeuvre icons, panel bits,
// camera pictures) and the simulated drive screen over a map screen, with the simulated
// drive on a hand clock and no guidance running.
#include <gtest/gtest.h>

#include <memory>

#include "MapScreenCase.h"
#include "guide/events/GuideEventIds.h"
#include "guide/events/RGDelegate.h"
#include "guide/guidance/GuideControl.h"
#include "matching/simulation/SimulatorGuide.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "screens/framework/CellFactory.h"
#include "screens/framework/UILib_Common.h"
#include "screens/framework/UILib_UIDef.h"
#include "screens/map/Cell_BoradenMap.h"
#include "screens/map/Cell_D_FUDS.h"
#include "screens/map/DriveCells.h"
#include "screens/map/MapEeyeIcon.h"

namespace pellox::test {
namespace {

TEST(DriveTexts, DistanceRoundsDownByItsRangeAndTimeShowsHoursAndMinutes) {
    // The pairs sit at the edges of the ranges. Below 1000 the results match rounding down in
    // steps that grow with distance: 99 to 90 by tens, 199 to 180 by twenties, 499 to 450 by
    // fifties, 999 to 900 by hundreds. Zero still reads "10m". Kilometres keep one decimal, cut
    // and not rounded (1099 gives 1.0), then none from 10000 on, and stop at 9999.
    const struct {
        uint32_t metres;
        const char* text;
    } distances[] = {{0, "10m"},        {9, "10m"},        {10, "10m"},       {99, "90m"},
                     {199, "180m"},     {499, "450m"},     {999, "900m"},     {1000, "1.0km"},
                     {1099, "1.0km"},   {9999, "9.9km"},   {10000, "10km"},   {9999999, "9999km"},
                     {10000000, "9999km"}, {0xFFFFFFFFu, "9999km"}};
    for (const auto& d : distances) EXPECT_EQ(Cell_Map_D_Base::makeFormaDistance(d.metres), d.text) << d.metres;
    // Minutes are cut, so 3599 seconds give 59, but a started first minute counts as one: 59 gives
    // "00:01" and only 0 gives "00:00". The text stops at "999:00", even for the largest 32-bit
    // value.
    const struct {
        uint32_t seconds;
        const char* text;
    } times[] = {{0, "00:00"},    {59, "00:01"},          {60, "00:01"},           {3599, "00:59"},
                 {3600, "01:00"}, {999 * 3600 - 1, "998:59"}, {999 * 3600, "999:00"}, {0xFFFFFFFFu, "999:00"}};
    for (const auto& t : times) EXPECT_EQ(Cell_Map_D_Base::makeTimeToString(t.seconds), t.text) << t.seconds;
}

TEST(DriveTexts, ManoeuvreCodesPickTheirIcons) {
    // Each code goes through two steps, code to icon type and type to file name, and several codes
    // share one icon. The last three rows show -1, 0 and 48 ending at the straight arrow.
    const struct {
        int code;
        const char* suffix;
    } cases[] = {{39, "right"},      {41, "right"},      {46, "right"},     {40, "left"},      {42, "left"},
                 {47, "left"},       {24, "rightfront"}, {34, "rightfront"}, {37, "rightfront"}, {25, "leftfront"},
                 {35, "leftfront"},  {38, "leftfront"},  {43, "rightback"}, {44, "leftback"},  {52, "rightuturn"},
                 {45, "leftuturn"},  {53, "leftuturn"},  {255, "ra"},       {250, "tollgate"}, {249, "tunnel"},
                 {252, "dest"},      {-1, "straight"},   {0, "straight"},   {48, "straight"}};
    for (const auto& c : cases)
        EXPECT_EQ(Cell_Map_D_Base::iconFileOfType(Cell_Map_D_Base::iconTypeOfCode(c.code)),
                  std::string("icon_map_simpleguide_") + c.suffix + ".png")
            << c.code;
    // No code in the table above leads to the crossing icon, so its type is tested directly.
    EXPECT_EQ(Cell_Map_D_Base::iconFileOfType(9), "icon_map_simpleguide_cross.png");
    // These types have no picture of their own and fall back to the straight arrow.
    for (int type : {10, 13, 99}) EXPECT_EQ(Cell_Map_D_Base::iconFileOfType(type), "icon_map_simpleguide_straight.png");
    EXPECT_FALSE(Cell_Map_D_Base::SimpleGuildSetImg(1).isNull());
}

TEST(DriveTexts, PanelBitsFollowGuidanceAndTheSimplePresentationKeepsOnlyThePanels) {
    using B = Cell_Map_D_Base;
    // 0x4E is the set shown with everything off, and the cases below add bits to it: the second
    // argument adds 0x20 (0x6E), and the sixth adds 0x80 (0xCE).
    EXPECT_EQ(B::panelBits(false, 0, 0, 0, 0, false, 0), 0x4E);
    EXPECT_EQ(B::panelBits(false, 1, 0, 0, 0, false, 0), 0x6E);
    EXPECT_EQ(B::panelBits(false, 0, 1, 0, 1, false, 0), 0x7E);
    EXPECT_EQ(B::panelBits(false, 0, 0, 0, 0, true, 0), 0xCE);
    // Three additions meet here: 0x4E with 0x10 from the fourth argument, 0x80 from the sixth and
    // 0x700 from the last makes 0x7DE. A last argument of 2 adds the same 0x700 as 1 does.
    EXPECT_EQ(B::panelBits(false, 0, 0, 1, 0, true, 1), 0x7DE);
    EXPECT_EQ(B::panelBits(false, 0, 0, 0, 0, false, 2), 0x74E);
    // The same arguments as the 0x7DE case, but simple: 0x80 and 0x700 are dropped and 0x5E is
    // left. The bits 0x10 and 0x20 survive, as the next line shows with 0x7E.
    EXPECT_EQ(B::panelBits(true, 0, 0, 1, 0, true, 1), 0x5E) << "stop and the simulation buttons hidden";
    EXPECT_EQ(B::panelBits(true, 1, 1, 1, 1, true, 2), 0x7E);
}

TEST(DriveTexts, CameraTypesZeroToFifteen) {
    // The index is the camera type, and a null entry means that the type has no picture: 9, 10, 12
    // and 14.
    const char* expected[16] = {"useraddeyee.png",   "lighteyee.png",     "lighteyee.png",      "lighteyee.png",
                                "speedlimiteyee.png", "speedlimiteyee.png", "speedlimiteyee.png", "flowspeedeyee.png",
                                "flowspeedeyee.png", nullptr,            nullptr,              "cameraeyee.png",
                                nullptr,             "cameraeyee.png",   nullptr,              "cameraeyee.png"};
    for (uint16_t type = 0; type < 16; ++type) {
        const char* shown = MapEeyeIcon::pictureFor(type);
        if (!expected[type]) EXPECT_EQ(shown, nullptr) << type;
        else EXPECT_STREQ(shown, expected[type]) << type;
    }
}

// Compares a single pixel at (10, 10), so it can tell two pictures apart only where their colours
// differ at that point. A missing picture on either side counts as no match, so two null images
// never pass as equal.
bool showsBackground(ui::Button& button, const char* picture) {
    const ui::Image expected = UILib_Common::Instance().getUIImageObject(picture);
    const ui::Image shown = button.backgroundImageForState(ui::kControlStateNormal);
    return !expected.isNull() && !shown.isNull() && ui::colorAt(shown, 10, 10) == ui::colorAt(expected, 10, 10);
}

class SimulatedDriveScreenTest : public MapScreenCase {
  protected:
    void SetUp() override {
        MapScreenCase::SetUp();
        // The cells must be registered before makeCell() below asks for the drive screen by name.
        registerDriveCells();
        auto& simulator = SimulatorGuide::Instance();
        // The simulator is a singleton. On the hand clock it does not run on by itself during a
        // test, and the empty sink discards the positions it reports.
        simulator.setHandClock(true);
        simulator.setPositionSink([](const LocationOut&) {});
        // The speed button test counts on 30 as the starting speed, and several tests expect the
        // simulator to be running when they begin.
        simulator.setSimulatorSpeed(30);
        simulator.setSimulatorEvent(SimulatorGuide::kPaused);
        simulator.setSimulatorEvent(SimulatorGuide::kRunning);
        main_ = startMapScreen();
        ds_ = std::dynamic_pointer_cast<Cell_D_FUDS>(CellFactory::Instance().makeCell("Cell_D_FUDS"));
        ASSERT_TRUE(ds_);
        main_->pushToViewController_animated(ds_, false);
        // Gives the push time to finish before a test looks up or taps the buttons.
        h->advance(1000);
    }
    // The simulator and the guide control outlive the case, so what SetUp or a test changed in
    // them is put back here, including the junction index. The screens are let go before the base
    // class takes down what they stand on.
    void TearDown() override {
        auto& simulator = SimulatorGuide::Instance();
        simulator.setSimulatorEvent(SimulatorGuide::kStopped);
        simulator.setPositionSink(nullptr);
        simulator.setHandClock(false);
        GuideControl::Instance().setBordenMapGuideIndex(-1);
        ds_.reset();
        main_.reset();
        MapScreenCase::TearDown();
    }
    ui::Button& button(const char* name) {
        auto* b = dynamic_cast<ui::Button*>(h->findByName(name));
        EXPECT_NE(b, nullptr) << name;
        return *b;
    }
    // The map screen at the bottom counts too: 1 is the map alone, 2 the drive screen over it, and
    // 3 a junction on top.
    size_t depth() { return navi_->viewControllers().size(); }
    // Hands the event straight to the delegate, then advances the clock by a second so that any
    // screen change it starts is over before the checks.
    void deliver(uint16_t id) {
        RGDelegate::Instance().dealDelegate(id);
        h->advance(1000);
    }

    std::shared_ptr<Cell_MapBase> main_;
    std::shared_ptr<Cell_D_FUDS> ds_;
};

TEST_F(SimulatedDriveScreenTest, TheMapButtonsLieClearOfTheDriveButtons) {
    EXPECT_TRUE(controlsClear(*h));
    EXPECT_TRUE(h->tap(ds_->mapPanel()->scaleOut()));
}

TEST_F(SimulatedDriveScreenTest, SpeedButtonStepsThroughTheSpeedsAndARefreshNamesItAgain) {
    EXPECT_EQ(UILib_UIDef::getGuideState(), 2);
    ui::Button& speed = button("m_actor_changeSpeed");
    EXPECT_FALSE(speed.isHidden());
    // The button starts with its general label and names a speed only once it has been tapped.
    EXPECT_EQ(speed.titleForState(ui::kControlStateNormal), "调节速度");
    // Four taps close the ring: from 30 to 60, 100, 180 and back to 30.
    for (const char* title : {"60km/h", "100km/h", "180km/h", "30km/h"}) {
        ASSERT_TRUE(h->tap(speed));
        EXPECT_EQ(speed.titleForState(ui::kControlStateNormal), title);
    }
    EXPECT_EQ(SimulatorGuide::Instance().getSimulatorSpeed(), 30);
    // A guidance update refreshes the buttons, and that puts the general label back.
    deliver(kRGEventGuideUpdate);
    EXPECT_EQ(speed.titleForState(ui::kControlStateNormal), "调节速度");
}

TEST_F(SimulatedDriveScreenTest, PauseShowsContinueAndTappingAgainContinues) {
    ui::Button& pause = button("m_actor_paushBtn");
    // The picture shows what a tap will do, not the current state: pause while running, continue
    // while paused.
    EXPECT_TRUE(showsBackground(pause, "guide_pause.png"));
    ASSERT_TRUE(h->tap(pause));
    EXPECT_EQ(SimulatorGuide::Instance().getSimulatorStatus(), SimulatorGuide::kPaused);
    EXPECT_TRUE(showsBackground(pause, "guide_continu.png"));
    ASSERT_TRUE(h->tap(pause));
    EXPECT_EQ(SimulatorGuide::Instance().getSimulatorStatus(), SimulatorGuide::kRunning);
    EXPECT_TRUE(showsBackground(pause, "guide_pause.png"));
}

TEST_F(SimulatedDriveScreenTest, TheSimplePresentationHidesTheSimulationButtons) {
    ds_->m_bIsSimple = true;
    // Setting the flag alone changes nothing on screen; updataActor() applies it to the buttons.
    ds_->updataActor();
    EXPECT_TRUE(button("m_actor_changeSpeed").isHidden());
    EXPECT_TRUE(button("m_actor_paushBtn").isHidden());
    EXPECT_TRUE(button("m_actor_stopBtn").isHidden());
}

TEST_F(SimulatedDriveScreenTest, ArrivalOnlyShowsAToast) {
    deliver(kRGEventGuideArrive);
    EXPECT_EQ(toastText(), "抵达目的地");
    // Arrival neither closes the screen nor stops the simulator; both stay as they were until the
    // user acts.
    EXPECT_EQ(depth(), 2u);
    EXPECT_EQ(SimulatorGuide::Instance().getSimulatorStatus(), SimulatorGuide::kRunning);
}

TEST_F(SimulatedDriveScreenTest, AJunctionOpensUprightUnlessTheMapIsScrolled) {
    // Guidance closed the junction again before its opening came: no empty junction turns in.
    RGDelegate::Instance().dealDelegate(kRGEventBroadenShow);
    EXPECT_EQ(depth(), 2u);
    // Checked before the clock is advanced, while a push that had started would still be
    // animating.
    EXPECT_FALSE(navi_->view()->hasAnimations());
    // With a junction index set, the scrolled map is the only thing left that can hold the opening
    // back.
    GuideControl::Instance().setBordenMapGuideIndex(2);
    ds_->m_bIsScroll = true;
    deliver(kRGEventBroadenShow);
    EXPECT_EQ(depth(), 2u);
    ds_->m_bIsScroll = false;
    deliver(kRGEventBroadenShow);
    ASSERT_EQ(depth(), 3u);
    auto* junction = dynamic_cast<Cell_BoradenMap*>(navi_->viewControllers().back().get());
    ASSERT_NE(junction, nullptr);
    // The junction must know that it was opened from the simulated drive and not from real
    // guidance.
    EXPECT_FALSE(junction->isFromGuide());
    deliver(kRGEventBroadenClose);
    EXPECT_EQ(depth(), 2u);
}

TEST_F(SimulatedDriveScreenTest, StopEndsTheSimulationAndGoesBack) {
    ASSERT_TRUE(h->tap(button("m_actor_stopBtn")));
    h->advance(1000);
    EXPECT_EQ(depth(), 1u);
    EXPECT_EQ(UILib_UIDef::getGuideState(), 0);
    EXPECT_EQ(SimulatorGuide::Instance().getSimulatorStatus(), SimulatorGuide::kStopped);
    // Stopping also clears the speed of 30 that SetUp gave the simulator.
    EXPECT_EQ(SimulatorGuide::Instance().getSimulatorSpeed(), 0);
}

}  // namespace
}  // namespace pellox::test
