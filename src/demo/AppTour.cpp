/*
 * Runs a table of stages in order against one headless app and stops at the first that returns
 * false. A stage acts through the driver, waits with until (the interface clock moves) or answered
 * (it stands still), and reports through ok and fail. The first failure's text is kept and decides
 * the result together with the stages' own answers. The driver and delegate pointers are borrowed
 * from the headless app, so they hold only from launch until close.
 */
#include "demo/AppTour.h"

#include <chrono>
#include <cmath>
#include <fstream>

#include "app/Cell_Load.h"
#include "demo/DemoPicture.h"
#include "demo/DemoPrompts.h"
#include "demo/DemoSteps.h"
#include "demo/HeadlessApp.h"
#include "app/TarvaneAppDelegate.h"
#include "guide/events/RGDelegate.h"
#include "map/control/BMKMapControl.h"
#include "map/render/MapGLRender.h"
#include "matching/service/RoadMatchingService.h"
#include "matching/simulation/SimulatorGuide.h"
#include "overlay/facade/MapInterface.h"
#include "screens/framework/UILib_RM.h"
#include "search/version/VersionUpdata.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/framework/Cell.h"
#include "screens/framework/CellFactory.h"
#include "screens/framework/Cell_Spectaular_Study.h"
#include "screens/map/Cell_MapBase.h"
#include "screens/widgets/Actor_Animation_View.h"
#include "screens/widgets/Actor_ShortCut_View.h"

namespace fs = std::filesystem;
using pellox::ui::View;

namespace {

constexpr int kEngineStartMs = 60000;
// One round of until moves the interface clock by kFrameMs, then gives the engine's threads up to
// kSliceMs of real time.
constexpr int64_t kFrameMs = 50;
constexpr int kSliceMs = 20;
constexpr int64_t kPanelSlideMs = 250;
constexpr int64_t kTransitionMs = 600;
// The step of the drive stage in the table; run compares the last step with it to know whether a
// timeline and prompts are due.
constexpr int kDriveStep = 4;
// The vehicle counts as at the start within this many map units (some tens of metres).
constexpr int32_t kAtStartUnits = 6000;

}  // namespace

AppTour::AppTour(Options options) : o_(std::move(options)) {}

// Covers a tour destroyed without reaching the end of run; after a finished run this finds nothing
// left to close.
AppTour::~AppTour() { close(); }

bool AppTour::run() {
    // A quit signal ends the tour at its next step, the app through its own way out.
    demo::setWayOut([this] { close(); });
    std::error_code ec;
    fs::create_directories(o_.out / "audio", ec);
    demo::speakIntoFolder(o_.out / "audio");
    std::ifstream in(o_.traces / "app_tour.route.json");
    // Parsing without exceptions: a missing or malformed file gives a discarded value, which the
    // next check turns into a failure.
    const nlohmann::json route = nlohmann::json::parse(in, nullptr, false);
    if (route.is_discarded() || !route.contains("start") || !route.contains("keyword"))
        return fail("no tour route in " + (o_.traces / "app_tour.route.json").string());
    start_ = GeoLocation(route["start"][0].get<int32_t>(), route["start"][1].get<int32_t>());
    placeName_ = route.value("dest_name", "");
    condition_ = route.value("condition", 2);
    // Picks the log the location source replays: the whole drive, or the standing one when the
    // drive is simulated. The variable is set before runSteps, since launch starts the app.
    const std::string log = (o_.traces / (o_.replay ? "app_tour.nmea" : "app_tour_stand.nmea")).string();
    ::setenv("PELLOX_LOCATION", ("replay:" + log).c_str(), 1);
    if (!timeline_.open((o_.out / "timeline.jsonl").string())) return fail("cannot write the timeline");

    const bool all = runSteps(route.value("keyword", ""));
    // The timeline and the prompts are the drive's: steps that end before it have none.
    const bool drives = o_.lastStep >= kDriveStep;
    // Counted beforehand, because the call below closes the timeline and builds its message in
    // arguments whose order of evaluation is not fixed.
    const size_t events = timeline_.lines();
    if (drives) {
        ok(timeline_.close(), "Timeline written",
           (o_.out / "timeline.jsonl").string() + " (" + std::to_string(events) + " events, " +
               std::to_string(promptNotes_.withdrawn()) + " prompts withdrawn)");
    } else {
        timeline_.close();
    }
    // The answer is not tested here: a failure is remembered in failure_, which the return value
    // checks.
    ok(sheet_.write((o_.out / "contact.png").string()), "Contact sheet written",
       (o_.out / "contact.png").string() + " (" + std::to_string(sheet_.size()) + " pictures)");
    close();  // the sound manager's last prompt reaches its file
    // The WAV files are judged only after a complete run that included the drive; a tour that
    // broke off has already failed.
    if (all && drives) {
        demo::dropEmptyWavs(o_.out / "audio");
        const size_t spoken = demo::wavFiles(o_.out / "audio").size();
        ok(spoken > 0, "Prompts spoken into WAV files",
           std::to_string(spoken) + " files in " + (o_.out / "audio").string());
    }
    return all && failure_.empty();
}

bool AppTour::runSteps(const std::string& keyword) {
    struct Stage {
        int step;
        bool sideTrip;  // leaves no state a later step needs
        std::function<bool()> run;
    };
    // With firstStep and lastStep both 4, this runs launch, findPlace, planDrive and drive: the
    // side trips of steps 1 and 3 are skipped and the loop stops at arrive. A stage that later
    // steps build on must not be marked as a side trip.
    const Stage stages[] = {
        {1, false, [&] { return launch(); }},
        {1, true, [&] { return settingsAndTools(); }},
        {1, true, [&] { return busLineTrip(); }},
        {1, true, [&] { return findCrossing(); }},
        {2, false, [&] { return findPlace(keyword); }},
        {3, false, [&] { return planDrive(); }},
        {3, true, [&] { return routeSteps(); }},
        {kDriveStep, false, [&] { return drive(); }},
        {5, false, [&] { return arrive(); }},
        {5, false, [&] { return walkAndBus(); }},
        {6, false, [&] { return favorites(); }},
        {6, false, [&] { return collection(); }},
        {7, false, [&] { return account(); }},
        {7, false, [&] { return accountManagement(); }},
        {8, false, [&] { return feedbackAndMessages(); }},
        {9, false, [&] { return resultsOnTheMap(); }},
    };
    for (const Stage& stage : stages) {
        // Breaking off is right only while the table stays in ascending order of steps.
        if (stage.step > o_.lastStep) break;
        if (stage.sideTrip && stage.step < o_.firstStep) continue;
        if (!stage.run()) return false;
    }
    return true;
}

void AppTour::close() {
    // The way out is withdrawn first, so a quit signal no longer leads here. A repeated call then
    // returns at the null ui_.
    demo::setWayOut(nullptr);
    if (!ui_) return;
    // The listener and the hand-driven clocks are undone while the app still exists; the borrowed
    // pointers are cleared before their owner goes.
    RGDelegate::Instance().deallocRGDelegate(&events_);
    SimulatorGuide::Instance().setHandClock(false);
    RoadMatchingService::setHandClock(false);
    demo::leaveDriveClock();
    prompts_.reset();
    ui_ = nullptr;
    app_ = nullptr;
    headless_.reset();
}

// --- checks ----------------------------------------------------------------------------

bool AppTour::fail(const std::string& what) {
    // Only the first failure is kept, as callers often fail again on top of a helper that already
    // did; the later ones are just printed.
    if (failure_.empty()) failure_ = "step " + std::to_string(step_) + ": " + what;
    demo::step(what, false, "screens " + stack());
    return false;
}

bool AppTour::ok(bool condition, const std::string& what, const std::string& detail) {
    if (!condition) return fail(what + (detail.empty() ? "" : " (" + detail + ")"));
    demo::step(what, true, detail);
    return true;
}

// Must work without an app, since fail prints the stack even before launch.
std::string AppTour::stack() const { return headless_ ? headless_->stack() : "(none)"; }

Cell* AppTour::top() const { return headless_ ? headless_->top() : nullptr; }

Cell* AppTour::onTop(const std::string& screenClass, const std::string& when) {
    Cell* screen = top();
    if (!screen || !CellFactory::Instance().isKindOf(*screen, screenClass)) {
        fail(when + ": " + screenClass + " is not on top");
        return nullptr;
    }
    return screen;
}

View* AppTour::need(const std::string& name, const std::string& when) {
    View* view = ui_->findByName(name);
    if (!view) fail(when + ": no view " + name);
    return view;
}

bool AppTour::inSight(const std::string& name) {
    // Pending layout is done first, so that the centre comes from the view's final frame. A hit on
    // a child of the view counts too.
    ui_->window().layoutPending();
    View* view = ui_->findByName(name);
    if (!view) return false;
    View* hit = ui_->window().hitTest(ui_->centerOf(*view));
    return hit && hit->isDescendantOfView(view);
}

bool AppTour::tapView(View& view, const std::string& what) {
    if (!ui_->tap(view)) return fail(what + ": the view is covered");
    return true;
}

bool AppTour::tapNamed(const std::string& name, const std::string& when) {
    View* view = need(name, when);
    return view && tapView(*view, when + " (" + name + ")");
}

bool AppTour::until(const std::function<bool()>& condition, int64_t uiMs, const std::string& what) {
    const auto realEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(kThreadsMs);
    ui_->settle();
    // The condition is tested before the limits, so one met in the last frame still passes. The
    // real-time limit catches engine threads that hang while the clock has time left.
    for (int64_t spent = 0; !condition(); spent += kFrameMs) {
        if (spent >= uiMs || std::chrono::steady_clock::now() > realEnd) return fail("timed out: " + what);
        ui_->advance(kFrameMs);
        pellox::foundation::waitOnMainUntil(condition, kSliceMs);
    }
    ui_->settle();
    return true;
}

bool AppTour::answered(const std::function<bool()>& condition, const std::string& what) {
    ui_->settle();
    // No advance here: the interface clock stands, so timers on it cannot run out while the server
    // is slow.
    if (!pellox::foundation::waitOnMainUntil(condition, kThreadsMs)) return fail("timed out: " + what);
    ui_->settle();
    return true;
}

bool AppTour::transitionDone(const std::string& screenClass, const std::string& when) {
    pellox::ui::NavigationController* nav = app_->navigationController();
    const bool settled = until(
        [&] {
            Cell* screen = top();
            // The class alone is not enough: the screen may be on top while it is still sliding
            // in, and a tap would then miss.
            return !nav->isInTransition() && screen && CellFactory::Instance().isKindOf(*screen, screenClass);
        },
        kTransitionMs * 4, when + ": " + screenClass + " on top");
    return settled;
}

bool AppTour::mapDrawn(const std::string& when) {
    const BMKMapControl& control = BMKMapControl::Instance();
    return until(
[&] { return demo::mapLoaded(control); }, 30000, when + ": the map drawn");
}

bool AppTour::picture(const std::string& state) {
    char name[96];
    // Step 1 with the state "main-map" gives "01-main-map.png"; two digits keep the files sorted
    // by step.
    std::snprintf(name, sizeof name, "%02d-%s.png", step_, state.c_str());
    const fs::path file = o_.out / name;
    MapGLRender::Initance().render(nullptr);  // the map as it is now
    ui_->settle();
    // The map is drawn and the interface settled by now, so a skipped step leaves the same state;
    // only the overlap check and the files are left out.
    if (step_ < o_.firstStep) return true;  // a step run only for the state it leaves
    // A control hidden under another is a fault of the screen, not of the picture.
    const std::vector<std::string> conflicts = ui_->tapConflicts();
    for (const auto& c : conflicts) demo::say("        overlap: " + c);
    if (!conflicts.empty()) return fail(state + ": controls overlap: " + conflicts.front());
    const pellox::gfx::Image shot = ui_->screenshot();
    if (!demo::writePicture(shot, file.string())) return fail("picture " + file.string() + " not written");
    sheet_.add(shot, std::to_string(step_) + " " + state);
    pictures_.push_back({file, step_, state});
    demo::say("        picture " + file.string());
    return true;
}

bool AppTour::closePager(const std::string& when, const std::string& lastPagePicture) {
    // The close button is on the last page, which the pager may not hold yet.
    for (int page = 0; page < 8; ++page) {
        // inSight rather than a search by name, as the button may exist on a page that is still
        // off the screen.
        if (inSight("closeButton")) break;
        // A leftward swipe brings the next page. After eight without the button, the tap below
        // gives the verdict.
        ui_->swipe({280, 240}, {40, 240});
        ui_->advance(kTransitionMs);
    }
    if (!lastPagePicture.empty() && !picture(lastPagePicture)) return false;
    return tapNamed("closeButton", when);
}

// --- step 1 ----------------------------------------------------------------------------

bool AppTour::launch() {
    // Each stage sets its own number, which names its pictures and its failures.
    step_ = 1;
    demo::say("Step 1: the loading screen hands over to the main map");
    headless_ = std::make_unique<demo::HeadlessApp>(o_.tall);
    ui_ = &headless_->ui();
    app_ = &headless_->app();
    // A quick engine would hand over before the loading screen's picture: it waits for it.
    if (!ok(headless_->launch(true), "App launched with the loading screen first", stack())) return false;
    // Held so that the engine's start can still be polled while the main map takes over.
    auto load = headless_->loadingScreen();
    if (!picture("loading")) return false;
    // Only after the picture: from here on the engine may start and the loading screen may go.
    headless_->releaseEngine();
    if (!ok(ui_->waitUntil([&] { return load->IsEngineStartUpEnd(); }, kEngineStartMs), "Engine started")) return false;
    // The main map is looked for below the top, since on a first launch the tutorial stands over
    // it.
    if (!until([&] { return headless_->mainMapBelow(); }, 10000, "the hand-over to the main map")) return false;
    if (!ok(true, "Main map took over", stack())) return false;
    load.reset();

    if (dynamic_cast<Cell_Spectaular_Study*>(top())) {
        if (!picture("tutorial") || !closePager("tutorial")) return false;
        if (!transitionDone("Cell_Map_FU_Normal", "tutorial closed") || !ok(true, "Tutorial closed", stack()))
            return false;
    } else {
        demo::say("        no tutorial: not the first launch of this data folder");
    }
    if (!onTop("Cell_Map_FU_Normal", "main map")) return false;
    // The main map's first appearance runs the day's version check, which fetches the
    // server's notice too: the application it recommends declined.
    VersionUpdata::Instance()->waitForChecks();
    ui_->settle();
    if (ui_->topPanel()) {
        View* cancel = ui_->findByText("取消");
        if (!picture("recommendation") || !cancel || !tapView(*cancel, "the recommendation's 取消")) return false;
        // The panel needs time on the clock to go away before its absence is checked.
        ui_->advance(kTransitionMs);
        if (!ok(ui_->topPanel() == nullptr, "Recommendation declined")) return false;
    }

    // Both axes must lie within the limit and the location state must be set: a difference of 5999
    // units passes, 6000 does not.
    const auto atStart = [&] {
        const GeoLocation at = UILib_RM::Instance().UILib_MM_GetUFOAbsPosition();
        return MapInterface::getUFOLocationState() && std::abs(at.longitude - start_.longitude) < kAtStartUnits &&
               std::abs(at.latitude - start_.latitude) < kAtStartUnits;
    };
    if (!until(atStart, 20000, "the cursor at the start")) return false;
    if (!mapDrawn("main map")) return false;
    const GeoLocation at = UILib_RM::Instance().UILib_MM_GetUFOAbsPosition();
    ok(true, "Cursor at the start from the sample city's log",
       std::to_string(at.longitude) + ", " + std::to_string(at.latitude));
    if (!picture("main-map")) return false;

    auto* main = dynamic_cast<Cell_MapBase*>(top());
    // When the tap itself failed, its own message is already the one kept, and this only adds a
    // printed line.
    if (!main || !main->shortcutBtn() || !tapView(*main->shortcutBtn(), "shortcut panel")) return fail("no shortcut panel");
    ui_->advance(kPanelSlideMs);
    if (!ok(main->shortcutPanel()->getOpen(), "Shortcut panel open")) return false;
    auto* rows = dynamic_cast<Actor_ShortCut_View*>(main->shortcutPanel()->viewWithTag(Cell_MapBase::kShortcutTag));
    // A missing list leaves the row null as well, so the single test below covers both.
    pellox::ui::TableViewCell* row =
        rows ? rows->tableView().cellForRowAtIndexPath(pellox::ui::IndexPath::indexPathForRow_inSection(
                   Actor_ShortCut_View::kRowDarkMap, 0))
             : nullptr;
    if (!row || !row->accessoryView()) return fail("shortcut panel: no dark-map row");
    // The tap goes to the switch at the row's end, not to the row; four frames, 200 ms, then let
    // it take effect.
    if (!tapView(*row->accessoryView(), "dark map on")) return false;
    ui_->advance(kFrameMs * 4);
    if (!ok(MapInterface::getMapDrawMode() == 1, "Dark map on") || !mapDrawn("dark map") || !picture("dark-map"))
        return false;
    // Switched back so that the stages after this one start on the ordinary map.
    if (!tapView(*row->accessoryView(), "dark map off")) return false;
    ui_->advance(kFrameMs * 4);
    if (!ok(MapInterface::getMapDrawMode() == 0, "Dark map off")) return false;
    ui_->tap({300, 420});  // outside the panel: it closes
    ui_->advance(kPanelSlideMs);
    return ok(!main->shortcutPanel()->getOpen(), "Shortcut panel closed");
}
