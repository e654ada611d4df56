// The compass: the dial and the text follow the heading of a compass receiver, the dial
// shrinks once per browse episode, and the map's taps and long presses are off while
// the compass is shown.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <utility>

#include "MapPanelClear.h"
#include "SettingsCase.h"
#include "engine/settings/EDBSettingSlot.h"
#include "map/control/BMKMapControl.h"
#include "map/mapview/BMKMapView.h"
#include "matching/location/LocationProvider.h"
#include "matching/records/LocationInt.h"
#include "overlay/facade/MapInterface.h"
#include "overlay/panel/SDKMap.h"
#include "platform/location/HeadingSource.h"
#include "platform/location/LocationManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "screens/framework/UIEventSendAndBind.h"
#include "screens/map/MapSpeedBoard.h"
#include "screens/settings/Cell_Set_Compass.h"
#include "screens/settings/Cell_Set_SpeedMeasure.h"

namespace pellox::test {
namespace {

// Tests the compass screen with a heading source the tests control. A heading set on the source
// travels through the location classes and comes back as an event that turns the dial and changes
// the text. The map's mode reaches the screen as one word, a browse or follow flag combined with
// an orientation such as this north-up one, given either to the screen itself or to its map panel.
// The layout tests convert frames to window coordinates before comparing them, since the views
// have different parents. Animated changes need the harness clock advanced before their end state
// can be read.
constexpr uint32_t kNorthUpWord = 0x1000000;

class CompassTest : public SettingsCase {
  protected:
    void SetUp() override {
        SettingsCase::SetUp();
        LocationProvider& provider = LocationProvider::GetInstance();
        provider.Init();
        // The provider reports by event id through this hook, which passes the id on to the
        // screens' event binding.
        provider.hooks().fireEvent = [](uint16_t id) { UIEventSendAndBind::fireEvent(id); };
        // The source starts at 10 degrees, which is the heading the first test expects as soon as
        // the screen opens.
        auto source = std::make_unique<location::HeadingSource>(nullptr, 10.0);
        // Taken before the move, since the unique_ptr is empty afterwards. The pointer does not
        // own the source, so it may be used only until TearDown takes the source out.
        compass_ = source.get();
        location::LocationManager::setSource(std::move(source));
        // Started last, when both the hook and the source are in place.
        provider.StartGyro();
        h->settle();
    }
    void TearDown() override {
        // Stopped while its source is still installed. The hook is cleared too, because the
        // provider is a singleton that lives on into later tests.
        LocationProvider::GetInstance().StopGyro();
        location::LocationManager::setSource(nullptr);
        LocationProvider::GetInstance().hooks().fireEvent = nullptr;
        SettingsCase::TearDown();
    }
    void heading(double degrees) {
        compass_->setHeading(degrees);
        // Lets the event reach the screen, so callers can check the views right after this
        // returns.
        h->settle();
    }
    location::HeadingSource* compass_ = nullptr;
};

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

TEST_F(CompassTest, TheDialTurnsAgainstTheHeadingAndTheTextShowsWholeDegrees) {
    auto screen = push<Cell_Set_Compass>("Cell_Set_Compass");
    ASSERT_TRUE(screen);
    EXPECT_EQ("10º", screen->m_angleShow->text()) << "the last heading at once";
    heading(359.7);
    // The fraction is cut off, not rounded: 359.7 shows as 359, never as 360.
    EXPECT_EQ("359º", screen->m_angleShow->text());
    // The rotation is the heading negated, about -6.278 radians, and is not folded into an
    // equivalent small angle such as +0.3 degrees.
    EXPECT_NEAR(radians(-359.7), screen->m_compassImage->rotation(), 1e-5);
    EXPECT_NEAR(radians(-359.7), screen->m_compassSmallPinImage->rotation(), 1e-5);
}

TEST_F(CompassTest, TheDialShrinksOncePerBrowseEpisode) {
    auto screen = push<Cell_Set_Compass>("Cell_Set_Compass");
    const uint32_t browse = kMapViewBrowse | kNorthUpWord;
    const uint32_t follow = kMapViewFollow | Cell_Set_Compass::kHeadingUp;
    screen->sdkMapState(browse);
    // A repeated browse state belongs to the same episode, so the count stays at 1. Only a follow
    // state in between, as sent below, lets the next browse state shrink the dial again and bring
    // the count to 2.
    screen->sdkMapState(browse);
    EXPECT_EQ(1, screen->shrinkCount());
    // Lets the shrinking run to its end; the big and the small dial have changed places by then.
    h->advance(1000);
    EXPECT_TRUE(screen->m_CompassView->isHidden());
    EXPECT_FALSE(screen->m_CompassSmallView->isHidden());

    screen->sdkMapState(follow);
    h->advance(1000);
    EXPECT_FALSE(screen->m_CompassView->isHidden());
    EXPECT_TRUE(screen->m_CompassSmallView->isHidden());
    EXPECT_DOUBLE_EQ(1.0, screen->m_CompassView->scale());
    EXPECT_DOUBLE_EQ(230 + 80 - 80, screen->m_CompassView->frame().origin.y) << "heading up sits 80 points lower";
    EXPECT_EQ(nullptr, screen->left->superview()) << "side pictures leave once the map follows";

    screen->sdkMapState(browse);
    // Read without advancing the clock: the count rises when a shrink begins, not when it
    // finishes.
    EXPECT_EQ(2, screen->shrinkCount());
}

TEST_F(CompassTest, MapGesturesAreOffWhileShownAndBackAfterwardsAlsoUnderTheSpeedScreen) {
    // Set before the push, so that the screen already finds the board switched off when it opens.
    setIntSlot(EDBSettingSlot::Int::SpeedBoard, 0);
    auto screen = push<Cell_Set_Compass>("Cell_Set_Compass");
    EXPECT_EQ(0, MapInterface::getTapGestureState());
    EXPECT_EQ(0, MapInterface::getLongPressGestureState());
    EXPECT_TRUE(screen->m_carSpeedView->isHidden()) << "speed board switched off";

    // The speed screen goes on top while the compass stays on the stack. The gestures must
    // therefore come back when the compass is covered and go off again when it is uncovered, not
    // merely follow its creation and release.
    screen->goToSpeedCell();
    h->advance(ui::kNavigationTransitionMs + 50);
    ASSERT_TRUE(dynamic_cast<Cell_Set_SpeedMeasure*>(navi_->topViewController()));
    EXPECT_EQ(1, MapInterface::getTapGestureState());
    EXPECT_EQ(16, MapInterface::getLongPressGestureState());
    popScreen();
    EXPECT_EQ(0, MapInterface::getTapGestureState());
    popScreen();
    EXPECT_EQ(1, MapInterface::getTapGestureState());
    EXPECT_EQ(16, MapInterface::getLongPressGestureState());
}

TEST_F(CompassTest, TheSpeedShowsWhenTheBoardIsOn) {
    setIntSlot(EDBSettingSlot::Int::SpeedBoard, 1);
    auto screen = push<Cell_Set_Compass>("Cell_Set_Compass");
    EXPECT_FALSE(screen->m_carSpeedView->isHidden());
    LocationOut fix;
    fix.speed = 13.9f;
    // The fix goes straight to the speed board, without the provider. 13.9 metres per second times
    // 3.6 is 50.04, shown as 50km/h.
    screen->speedBoard()->onLocationChanged(fix);
    h->settle();
    EXPECT_EQ("50km/h", screen->m_carSpeedLabel->text());
}

// The map panel's scale stays at the foot of the map, with the speed board on or off,
// clear of the dial and the side pictures in the middle of the screen.
TEST_F(CompassTest, TheScaleStaysAtTheFootClearOfTheDial) {
    for (const int board : {0, 1}) {
        SCOPED_TRACE(board ? "speed board on" : "speed board off");
        setIntSlot(EDBSettingSlot::Int::SpeedBoard, board);
        auto screen = push<Cell_Set_Compass>("Cell_Set_Compass");
        ASSERT_TRUE(screen);
        h->settle();
        SDKMap& panel = *screen->mapPanel();
        // A null target converts to window coordinates, which makes the label comparable with
        // views that have other parents.
        const ui::Rect scale = panel.scaleLabel().convertRect_toView(panel.scaleLabel().bounds(), nullptr);
        const ui::Rect map = panel.convertRect_toView(panel.bounds(), nullptr);
        EXPECT_GT(scale.minY(), map.maxY() - 60) << "at the foot";
        const ui::View* middles[] = {screen->m_CompassView.get(), screen->left.get(), screen->right.get(),
                                     screen->m_carSpeedView.get()};
        for (const ui::View* middle : middles) {
            // Pictures taken out of the screen have no parent and no place to compare. A view that
            // is merely hidden keeps its parent and is still checked.
            if (!middle || !middle->superview()) continue;
            const ui::Rect r = middle->convertRect_toView(middle->bounds(), nullptr);
            // Two rectangles are apart when one ends before the other begins on at least one axis.
            // Touching edges count as apart: a view ending at y 400 clears a scale that starts at
            // 400.
            const bool apart = r.maxX() <= scale.minX() || scale.maxX() <= r.minX() || r.maxY() <= scale.minY() ||
                               scale.maxY() <= r.minY();
            EXPECT_TRUE(apart) << middle->name();
        }
        popScreen();
    }
}

// The dial stands higher north up than heading up and shrinks to the corner while the map
// is moved: the map panel's controls keep clear of it wherever it stands, also when the
// panel laid out last with the dial elsewhere (back from the speed screen), on either screen.
TEST_F(CompassTest, ThePanelsControlsKeepClearOfTheDialWhereverItStands) {
    auto map = std::make_shared<BMKMapView>(ui::Rect(0, 0, 320, 460));
    // Declared ahead of the steps because their lambdas hold it by reference; each pass of the
    // loop below puts its own screen here before running them.
    std::shared_ptr<Cell_Set_Compass> screen;
    const auto mode = [&](uint32_t state) {
        // The state is copied, since the parameter is gone by the time the step runs.
        return [&, state] { screen->mapPanel()->mapView_ChangeMode(*map, state); };
    };
    // The order matters: each step starts from where the one before left the dial, so the list
    // covers the changes between positions as well as the positions themselves.
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"north up", mode(kMapViewFollow | kNorthUpWord)},
        {"to the speed screen and back",
         [&] {
             screen->goToSpeedCell();
             h->advance(ui::kNavigationTransitionMs + 50);
             popScreen();
         }},
        {"heading up", mode(kMapViewFollow | Cell_Set_Compass::kHeadingUp)},
        {"moved off, shrunk", mode(kMapViewBrowse | kNorthUpWord)},
        {"north up again", mode(kMapViewFollow | kNorthUpWord)},
        {"heading up again", mode(kMapViewFollow | Cell_Set_Compass::kHeadingUp)},
    };
    for (const bool tall : {false, true}) {
        // The taller screen needs the map screen started anew before the compass is pushed onto
        // it.
        if (tall) {
            useTallScreen();
            startMapScreen();
        }
        screen = push<Cell_Set_Compass>("Cell_Set_Compass");
        ASSERT_TRUE(screen);
        // Taken once before the first step. The distance box must keep this same frame through all
        // the steps, so nothing may push it aside even for a moment that lasts into the check.
        const ui::Rect box = screen->mapPanel()->centerPanel().frame();
        for (const auto& [what, step] : steps) {
            SCOPED_TRACE(std::string(what) + (tall ? ", tall screen" : ", 480-point screen"));
            step();
            h->advance(1000);
            EXPECT_TRUE(mapPanelControlsClear(*screen));
            // Shrunk, the dial takes only the corner it shows in.
            EXPECT_EQ(box, screen->mapPanel()->centerPanel().frame());
        }
        popScreen();
    }
}

// While the map follows the own position (heading up), the big dial rings it: the own
// position shows in the dial's middle, which the dial leaves clear. (The tour's compass
// picture shows the position there on the drawn map.)
TEST_F(CompassTest, TheBigDialLeavesItsMiddleClearForTheOwnPosition) {
    setOwnPosition(GeoLocation(kBaseLon, kBaseLat));
    auto screen = push<Cell_Set_Compass>("Cell_Set_Compass");
    ASSERT_TRUE(screen);
    h->settle();
    ui::View& dial = *screen->m_CompassView;
    // With a hidden dial the two pictures below would be alike and the comparison would prove
    // nothing.
    ASSERT_FALSE(dial.isHidden());
    const ui::Rect ring = dial.convertRect_toView(dial.bounds(), nullptr);
    const ui::Point middle{(ring.minX() + ring.maxX()) / 2, (ring.minY() + ring.maxY()) / 2};
    // The radius of the circle that must stay clear, 22% of the dial's width: 44 points for a dial
    // 200 points wide.
    const double clear = ring.size.width * 0.22;
    const ui::Image shown = h->screenshot();
    // The second picture is taken without the dial. Where both agree, the dial draws nothing,
    // whatever the map shows beneath it.
    dial.setHidden(true);
    h->settle();
    const ui::Image bare = h->screenshot();
    dial.setHidden(false);
    // Positions are walked in points, but the pictures are read in pixels.
    const double scale = shown.scale();
    int compared = 0;
    for (double y = middle.y - clear; y <= middle.y + clear; y += 1)
        for (double x = middle.x - clear; x <= middle.x + clear; x += 1) {
            // The loops cover a square; its corners lie outside the circle, where the dial may
            // draw.
            if (std::hypot(x - middle.x, y - middle.y) > clear) continue;
            const int px = static_cast<int>(x * scale), py = static_cast<int>(y * scale);
            ++compared;
            EXPECT_TRUE(ui::UiDriver::near(ui::colorAt(shown, px, py), ui::colorAt(bare, px, py), 0.02f)) << x << ", " << y;
        }
    // Guards against a loop that compared almost nothing. A circle of 1000 points needs a radius
    // of about 18, so a dial narrower than about 81 points fails here.
    EXPECT_GT(compared, 1000);
    popScreen();
}

}  // namespace
}  // namespace pellox::test
