/*
 * Plays scripted touches at gesture recognisers and compares the ordered log of the states they
 * report. The fixture puts six of them on one view and allows them to run together, so what holds
 * a tap back there is the failure rules set between them. The other tests build smaller scenes of
 * their own, for recognisers without a delegate and for a view that logs its own touches. Time
 * moves through the harness, which lets the tests check a limit to the millisecond. Nearly all
 * checks follow the same order: touch, let time pass, read the log.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Gestures.h"
#include "ui/UiHarness.h"

namespace pellox::ui {
namespace {

using Log = std::vector<std::string>;

// The switch has no default, so a compiler that warns about missing cases will point here when a
// state is added. The question mark is left for a value outside the enumeration.
const char* stateName(GestureState s) {
    switch (s) {
        case GestureState::Possible: return "Possible";
        case GestureState::Began: return "Began";
        case GestureState::Changed: return "Changed";
        case GestureState::Ended: return "Ended";
        case GestureState::Cancelled: return "Cancelled";
        case GestureState::Failed: return "Failed";
    }
    return "?";
}

// Agrees to every pair it is asked about, so a recogniser that has this delegate is not shut out
// by another on the same view.
struct Everything : GestureRecognizerDelegate {
    bool gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer(GestureRecognizer&,
                                                                               GestureRecognizer&) override {
        return true;
    }
};

// A view with the recognisers a map view has: tap, double tap, two-finger tap, long
// press, pan and pinch, all allowed at once; the single taps wait for the others to fail.
class GestureTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto root = std::make_shared<ViewController>();
        h.start(root);
        view = root->view();
        tap = add<TapGestureRecognizer>("tap");
        doubleTap = add<TapGestureRecognizer>("double");
        doubleTap->numberOfTapsRequired = 2;
        twoFinger = add<TapGestureRecognizer>("twoFinger");
        twoFinger->numberOfTouchesRequired = 2;
        longPress = add<LongPressGestureRecognizer>("long");
        pan = add<PanGestureRecognizer>("pan");
        pinch = add<PinchGestureRecognizer>("pinch");
        // Without these two a tap would report on the first half of a double tap, and again when a
        // held finger lifts.
        tap->requireGestureRecognizerToFail(doubleTap);
        tap->requireGestureRecognizerToFail(longPress);
        // Two fingers that pinch or rest also come down and lift together, so the two-finger tap
        // has to wait until both readings are ruled out.
        twoFinger->requireGestureRecognizerToFail(pinch);
        twoFinger->requireGestureRecognizerToFail(longPress);
    }

    template <typename T>
    std::shared_ptr<T> add(const std::string& name, bool simultaneous = true) {
        auto g = std::make_shared<T>();
        // The name is captured by value because the handler outlives this call. The state is read
        // when the handler runs.
        g->addTarget([this, name](GestureRecognizer& r) {
            const std::string entry = name + ":" + stateName(r.state());
            // Two equal entries in a row become one, so two single taps without a take() in
            // between would look like one.
            if (log.empty() || log.back() != entry) log.push_back(entry);  // one line per run of Changed
        });
        if (simultaneous) g->setDelegate(&everything);
        view->addGestureRecognizer(g);
        return g;
    }
    // Hands over the log and leaves it empty, so each check sees just what came since the last
    // one.
    Log take() { return std::exchange(log, {}); }

    test::UiHarness h;
    Everything everything;
    View* view = nullptr;
    Log log;
    std::shared_ptr<TapGestureRecognizer> tap, doubleTap, twoFinger;
    std::shared_ptr<LongPressGestureRecognizer> longPress;
    std::shared_ptr<PanGestureRecognizer> pan;
    std::shared_ptr<PinchGestureRecognizer> pinch;
};

TEST_F(GestureTest, ASingleTapWaitsForTheDoubleTapToFail) {
    h.tap({100, 200});
    EXPECT_TRUE(take().empty());
    // Stops one millisecond short of the limit and then steps onto it, which pins down the exact
    // moment when the double tap gives up and the single tap may report.
    h.advance(kTapIntervalMs - 1);
    EXPECT_TRUE(take().empty());
    h.advance(1);
    EXPECT_EQ(take(), Log{"tap:Ended"});
    // The touch was at window y 200 and the view starts at y 20, so the view sees 180.
    EXPECT_NEAR(tap->locationInView(view).y, 180, 1e-9);

    h.doubleTap({100, 200});
    h.advance(1000);
    EXPECT_EQ(take(), Log{"double:Ended"});
}

TEST_F(GestureTest, TwoFingerTapAndLongPressRecogniseAlone) {
    h.twoFingerTap({160, 240});
    h.advance(1000);
    EXPECT_EQ(take(), Log{"twoFinger:Ended"});
    EXPECT_EQ(twoFinger->numberOfTouches(), 2);

    // Sent straight to the window because the finger has to stay down while the clock moves. The
    // touch keeps its number 1, so the end below belongs to the same finger.
    h.window().sendTouches({{1, TouchPhase::Began, {60, 300}}});
    h.advance(kLongPressMinimumMs - 1);
    EXPECT_TRUE(take().empty());
    h.advance(1);
    EXPECT_EQ(take(), Log{"long:Began"});
    h.window().sendTouches({{1, TouchPhase::Ended, {60, 300}}});
    h.advance(1000);
    EXPECT_EQ(take(), Log{"long:Ended"}) << "the waiting tap failed with the press";
}

TEST_F(GestureTest, PanReportsTranslationAndVelocityAndPinchReportsScale) {
    h.swipe({50, 200}, {250, 200}, 200, 10);
    h.advance(1000);
    EXPECT_EQ(take(), (Log{"pan:Began", "pan:Changed", "pan:Ended"}));
    // The translation covers the whole way from 50 to 250, including the part moved before the pan
    // was recognised.
    EXPECT_NEAR(pan->translationInView(view).x, 200, 1e-9);
    EXPECT_NEAR(pan->velocityInView(view).x, 1000, 1e-6) << "20 points every 20 ms";

    h.swipe({50, 200}, {50, 400}, 200, 10, 2);  // two fingers move together
    // The exact list also shows that the pinch stayed silent: the fingers keep their distance, so
    // the scale does not change.
    EXPECT_EQ(take(), (Log{"pan:Began", "pan:Changed", "pan:Ended"}));
    EXPECT_NEAR(pan->translationInView(view).y, 200, 1e-9);
    EXPECT_EQ(pan->numberOfTouches(), 2);

    h.pinch({160, 240}, 100, 200, 200, 10);
    h.advance(1000);
    const Log got = take();
    // Counts one entry instead of comparing the whole log, because the pan may report alongside
    // the pinch.
    EXPECT_EQ(std::count(got.begin(), got.end(), "pinch:Ended"), 1);
    EXPECT_EQ(got.front(), "pinch:Began");
    EXPECT_EQ(std::count(got.begin(), got.end(), "twoFinger:Ended"), 0);
    // The fingers go from 100 to 200 points apart, and 200 / 100 = 2.
    EXPECT_NEAR(pinch->scale(), 2.0, 1e-9);
}

TEST(GestureExclusiveTest, RotationAndPinchExcludeEachOtherUnlessAllowed) {
    test::UiHarness h;
    auto root = std::make_shared<ViewController>();
    h.start(root);
    Log log;
    // Neither recogniser gets a delegate here, so nothing allows them to run together and the
    // first to begin shuts the other out.
    auto pinch = std::make_shared<PinchGestureRecognizer>();
    auto rotation = std::make_shared<RotationGestureRecognizer>();
    pinch->addTarget([&](GestureRecognizer& g) { log.push_back(std::string("pinch:") + stateName(g.state())); });
    rotation->addTarget([&](GestureRecognizer& g) { log.push_back(std::string("rotation:") + stateName(g.state())); });
    root->view()->addGestureRecognizer(pinch);
    root->view()->addGestureRecognizer(rotation);
    h.rotate({160, 240}, 0.6, 120, 200, 10);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "rotation:Began");
    EXPECT_EQ(log.back(), "rotation:Ended");
    // rfind with position 0 can match at the very start only, which makes it a test for the
    // prefix.
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](auto& s) { return s.rfind("pinch", 0) == 0; }), 0);
    EXPECT_NEAR(rotation->rotation(), 0.6, 1e-9);
}

// Records the touches that its view gets.
class TouchLog : public View {
public:
    explicit TouchLog(Log* log) : View(Rect(0, 0, 320, 460)), log_(log) {}
    void touchesBegan(const TouchSet&, const TouchEvent&) override { log_->push_back("view:began"); }
    void touchesEnded(const TouchSet&, const TouchEvent&) override { log_->push_back("view:ended"); }
    void touchesCancelled(const TouchSet&, const TouchEvent&) override { log_->push_back("view:cancelled"); }

private:
    Log* log_;
};

TEST(GestureCancelTest, ARecognisedGestureTakesItsTouchesFromTheViewUnlessToldNotTo) {
    test::UiHarness h;
    Log log;
    auto root = std::make_shared<ViewController>();
    h.start(root);
    auto v = std::make_shared<TouchLog>(&log);
    root->view()->addSubview(v);
    auto tap = std::make_shared<TapGestureRecognizer>();
    tap->addTarget([&](GestureRecognizer&) { log.push_back("tap"); });
    v->addGestureRecognizer(tap);
    h.tap({100, 100});
    // The view learns of the cancellation before the tap's handler runs, and gets no end for that
    // touch. Nothing has to fail first here, so the tap reports without any wait.
    EXPECT_EQ(log, (Log{"view:began", "view:cancelled", "tap"}));
    log.clear();
    tap->setCancelsTouchesInView(false);
    h.tap({100, 100});
    // With cancelling off the view keeps its touch, and its end arrives after the tap has been
    // reported.
    EXPECT_EQ(log, (Log{"view:began", "tap", "view:ended"}));
    EXPECT_EQ(tap->state(), GestureState::Possible) << "ready for the next gesture";
}

}  // namespace
}  // namespace pellox::ui
