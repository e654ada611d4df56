// The application object: its state (active or in the background), the status-bar
// orientation, the key window and the delegate that hears of launch and background.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Geometry.h"

namespace pellox::ui {

class Window;

// Names of the notifications that the layer posts on the default centre.
inline constexpr const char* kApplicationDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
inline constexpr const char* kApplicationWillEnterForegroundNotification = "UIApplicationWillEnterForegroundNotification";
inline constexpr const char* kApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
inline constexpr const char* kApplicationWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
inline constexpr const char* kApplicationDidReceiveMemoryWarningNotification =
    "UIApplicationDidReceiveMemoryWarningNotification";

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual bool application_didFinishLaunchingWithOptions() { return true; }
    virtual void applicationWillResignActive() {}
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    virtual void applicationDidBecomeActive() {}
    virtual void applicationWillTerminate() {}
};

// The screen: 320 x 480 points (320 x 568 in tall mode) at 2 pixels per point.
struct Screen {
    static Rect bounds();            // upright, whatever the orientation
    static Size currentModeSize();   // pixels: 640 x 960 or 640 x 1136
    static double scale() { return 2.0; }
    static bool isTall();
    static void setTall(bool tall);  // before the window is made
    // The area below the status bar in upright screen coordinates for the current
    // status-bar orientation.
    static Rect applicationFrame();
};

enum class ApplicationState { Active, Inactive, Background };

class Application {
public:
    static Application& shared();

    ApplicationState applicationState() const { return state_; }
    int statusBarOrientation() const { return orientation_; }
    Window* keyWindow() const { return keyWindow_; }
    void setDelegate(ApplicationDelegate* delegate) { delegate_ = delegate; }
    ApplicationDelegate* delegate() const { return delegate_; }

    // The user turns the device: the key window rotates when its root controller allows it.
    void setDeviceOrientation(int orientation);
    // The user leaves the app and comes back (delegate hooks and notifications).
    void enterBackground();
    void enterForeground();
    // The system asks every controller to free what it can.
    void receiveMemoryWarning();

    // Runs the app: makes the Qt application, pins the fonts, calls the delegate's
    // launch hook and shows the key window; when the loop ends (the window closed or
    // destroyed, a quit signal, the app's own quit) the delegate's way out runs, then
    // Qt's thread pool is waited for and the application goes.
    static int run(int argc, char** argv, std::unique_ptr<ApplicationDelegate> delegate);
    // Makes the Qt application when none exists yet (tests and tools); pins the fonts.
    static void ensureQtApplication();

    // Tests: back to the launch state (active, upright, no key window).
    void resetForTests();

private:
    friend class Window;
    ApplicationState state_ = ApplicationState::Active;
    int orientation_ = 1;
    Window* keyWindow_ = nullptr;
    ApplicationDelegate* delegate_ = nullptr;
};

}  // namespace pellox::ui
