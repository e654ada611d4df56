/*
 * Runs the app without a screen, against a reference server, from launch to termination.
 * prepareOnServer() builds a private copy of the bundle and must succeed before the app can use
 * it. A HeadlessApp is then launched, optionally with its engine start held at a gate, and
 * reachMainMap() drives UI time until the loading screen has given way to the main map. close()
 * undoes this in a fixed order and also runs from the destructor.
 */
#include "demo/HeadlessApp.h"

#include "RefServerControl.h"
#include "app/AppScreens.h"
#include "app/Cell_Load.h"
#include "app/TarvaneAppDelegate.h"
#include "demo/DemoSteps.h"
#include "engine/edb/EDB.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/UiDriver.h"
#include "screens/framework/Cell.h"
#include "screens/framework/CellFactory.h"

namespace fs = std::filesystem;

namespace demo {

bool prepareOnServer(const RefServerControl& server, const fs::path& bundle, const fs::path& run, fs::path* appBundle) {
    if (!step("Reference server found", server.ready(), "127.0.0.1 port " + std::to_string(server.port("rrp"))))
        return false;
    *appBundle = run / "Pellox.app";
    std::error_code ec;
    // Everything under run is deleted first, so it must be a directory with nothing to keep. A
    // server that is not ready returns earlier and leaves it untouched.
    fs::remove_all(run, ec);
    fs::create_directories(run, ec);
    // The first failure from here on skips the remaining copies, so ec still holds its message for
    // the step below.
    if (!ec) fs::copy(bundle, *appBundle, fs::copy_options::recursive, ec);
    if (!ec) fs::copy_file(server.clientConfig(), *appBundle / "PelloxConfig", fs::copy_options::overwrite_existing, ec);
    if (!step("Bundle copied and configured for the server", !ec, ec ? ec.message() : appBundle->string()))
        return false;
    pellox::foundation::setBundlePath(appBundle->string());
    App_RegisterScreens();
    return true;
}

HeadlessApp::HeadlessApp(bool tall) : ui_(std::make_unique<pellox::ui::UiDriver>(pellox::ui::UiDriver::Options{tall})) {
    // The window belongs to ui_, so the driver has to exist before the app delegate is built on
    // it.
    auto window = std::static_pointer_cast<pellox::ui::Window>(ui_->window().shared_from_this());
    app_ = std::make_unique<TarvaneAppDelegate>(window);
    pellox::ui::Application::shared().setDelegate(app_.get());
}

HeadlessApp::~HeadlessApp() { close(); }

bool HeadlessApp::launch(bool holdEngine) {
    if (holdEngine) {
        holding_ = true;
        // The gate has to be in place before the app launches. It blocks its caller until
        // releaseEngine() fulfils the promise; a promise gives out its future only once, so
        // launch(true) works once per object.
        Cell_Load::setEngineStartedGate([gate = engineHeld_.get_future().share()] { gate.wait(); });
    }
    const bool launched = app_->application_didFinishLaunchingWithOptions();
    // Before the main queue runs: nothing can have handed over yet.
    if (const pellox::ui::NavigationController* nav = navigation(); nav && !nav->viewControllers().empty())
        loading_ = std::dynamic_pointer_cast<Cell_Load>(nav->viewControllers().front());
    ui_->settle();
    return launched && loading_ != nullptr;
}

void HeadlessApp::releaseEngine() {
    // A promise can be fulfilled only once; the flag makes a second call, such as the one from
    // close(), do nothing.
    if (!holding_) return;
    holding_ = false;
    engineHeld_.set_value();
    Cell_Load::setEngineStartedGate(nullptr);
}

// Needs launch() first, and a held engine released, or the wait for the engine runs out. why is
// written only on failure and must not be null.
bool HeadlessApp::reachMainMap(int engineMs, int64_t handOverUiMs, std::string* why) {
    constexpr int64_t kFrameMs = 50;
    constexpr int kThreadsSliceMs = 20;  // real time for the app's threads between frames
    if (!loading_) return *why = "no loading screen first: " + stack(), false;
    if (!ui_->waitUntil([&] { return loading_->IsEngineStartUpEnd(); }, engineMs))
        return *why = "the engine did not start", false;
    // UI time moves in whole frames, so the limit rounds up: with 120 ms, frames run at 0, 50 and
    // 100, and the fourth check, at 150, gives up.
    for (int64_t spent = 0; !mainMapBelow(); spent += kFrameMs) {
        if (spent >= handOverUiMs) return *why = "no hand-over to the main map: " + stack(), false;
        ui_->advance(kFrameMs);
        pellox::foundation::waitOnMainUntil([&] { return mainMapBelow(); }, kThreadsSliceMs);
    }
    return true;
}

bool HeadlessApp::mainMapBelow() const {
    const pellox::ui::NavigationController* nav = navigation();
    if (!nav) return false;
    const auto& screens = nav->viewControllers();
    // Looks at the bottom of the stack, so screens lying over the map do not matter, but a
    // transition still running does.
    return !screens.empty() && CellFactory::Instance().isKindOf(*screens.front(), "Cell_Map_FU_Normal") &&
           !nav->isInTransition();
}

pellox::ui::NavigationController* HeadlessApp::navigation() const {
    return app_ ? app_->navigationController() : nullptr;
}

Cell* HeadlessApp::top() const {
    pellox::ui::NavigationController* nav = navigation();
    return nav ? dynamic_cast<Cell*>(nav->topViewController()) : nullptr;
}

std::string HeadlessApp::stack() const {
    const pellox::ui::NavigationController* nav = navigation();
    if (!nav) return "(none)";
    std::string names;
    for (const auto& screen : nav->viewControllers())
        names += (names.empty() ? "" : " > ") + CellFactory::classNameOf(*screen);
    // Bottom screen first, as in "A > B".
    return names.empty() ? "(empty)" : names;
}

void HeadlessApp::close() {
    // ui_ doubles as the mark of an open app, so the destructor does nothing after an explicit
    // close().
    if (!ui_) return;
    releaseEngine();  // an engine still held would never end
    // The engine's start ends before the harness resets the application it was started from.
    if (loading_) loading_->waitForEngineStart();
    loading_.reset();
    ui_.reset();
    app_->applicationWillTerminate();  // the app's own way out
    app_.reset();
    EDB_SetListener(nullptr, nullptr);
    pellox::foundation::settleMainQueue();
}

}  // namespace demo
