#include "platform/ui/Application.h"

#include <sys/stat.h>

#include <QApplication>
#include <QThreadPool>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/QuitSignals.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/QtFont.h"
#include "platform/ui/Font.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace pellox::ui {
namespace {

bool gTall = false;

void post(const char* name) { foundation::NotificationCenter::defaultCenter().post(name); }

// Qt's accessibility bridge asks for the session bus as soon as a window shows. Where
// there is none, libdbus forks a launcher from Qt's D-Bus thread; that child can hang
// (a lock held at the fork) and Qt's D-Bus thread, and so the app's exit, with it.
// A bus address that names no bus makes the bridge give up without a fork.
void refuseBusLauncher() {
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS")) return;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
        struct stat st {};
        if (::stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) return;
    }
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
}

}  // namespace

Rect Screen::bounds() { return Rect(0, 0, 320, gTall ? 568 : 480); }
Size Screen::currentModeSize() { return {640, gTall ? 1136.0 : 960.0}; }
bool Screen::isTall() { return gTall; }
void Screen::setTall(bool tall) { gTall = tall; }

Rect Screen::applicationFrame() {
    const Rect s = bounds();
    const double bar = 20.0;
    switch (Application::shared().statusBarOrientation()) {
        case 2: return Rect(0, 0, s.size.width, s.size.height - bar);
        case 3: return Rect(0, 0, s.size.width - bar, s.size.height);
        case 4: return Rect(bar, 0, s.size.width - bar, s.size.height);
        default: return Rect(0, bar, s.size.width, s.size.height - bar);
    }
}

Application& Application::shared() {
    static Application* app = new Application;
    return *app;
}

void Application::setDeviceOrientation(int orientation) {
    if (keyWindow_) keyWindow_->rotateToInterfaceOrientation(orientation);
}

void Application::enterBackground() {
    if (state_ == ApplicationState::Background) return;
    state_ = ApplicationState::Inactive;
    if (delegate_) delegate_->applicationWillResignActive();
    post(kApplicationWillResignActiveNotification);
    state_ = ApplicationState::Background;
    if (delegate_) delegate_->applicationDidEnterBackground();
    post(kApplicationDidEnterBackgroundNotification);
}

void Application::enterForeground() {
    if (state_ != ApplicationState::Background) return;
    state_ = ApplicationState::Inactive;
    if (delegate_) delegate_->applicationWillEnterForeground();
    post(kApplicationWillEnterForegroundNotification);
    state_ = ApplicationState::Active;
    if (delegate_) delegate_->applicationDidBecomeActive();
    post(kApplicationDidBecomeActiveNotification);
}

void Application::receiveMemoryWarning() {
    post(kApplicationDidReceiveMemoryWarningNotification);
    ViewController::receiveMemoryWarningAll();
}

void Application::ensureQtApplication() {
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "pellox";
        static char* argv[] = {name, nullptr};
        refuseBusLauncher();
        new QApplication(argc, argv);  // lives for the process, like the phone's application
    }
    installFonts();
}

int Application::run(int argc, char** argv, std::unique_ptr<ApplicationDelegate> delegate) {
    foundation::catchQuitSignals();  // main's first instruction does it; here for those that do not
    refuseBusLauncher();
    auto qapp = std::make_unique<QApplication>(argc, argv);
    installFonts();
    Application& app = shared();
    app.delegate_ = delegate.get();
    // A quit signal before the launch: nothing is launched, the way out runs at once. One
    // during the launch ends the loop as it starts.
    const bool launch = !foundation::quitRequested();
    if (launch && delegate && !delegate->application_didFinishLaunchingWithOptions()) return 1;
    if (launch && app.keyWindow_) app.keyWindow_->attachToDisplay();
    const int rc = launch ? foundation::runMainLoop() : 0;
    // A second signal meanwhile finds the loop ended and leaves the way out to finish.
    if (delegate) delegate->applicationWillTerminate();
    app.delegate_ = nullptr;
    delegate.reset();  // its windows go while Qt is still there
    // Qt's own pool (the painter's and the picture loader's work) ends before the
    // application it works for.
    QThreadPool::globalInstance()->waitForDone();
    // Threads that stop only at exit may still draw text: they wait for this and then
    // find none.
    gfx::TextLock held;
    qapp.reset();
    return rc;
}

void Application::resetForTests() {
    state_ = ApplicationState::Active;
    orientation_ = 1;
    keyWindow_ = nullptr;
    delegate_ = nullptr;
}

}  // namespace pellox::ui
