// The real app headless: the interface driver's window on a hand-advanced clock, the
// application delegate launched into it, and its orderly end. The tour and the random-input
// run both start the app through it, on a copy of the bundle configured for a server.
#pragma once

#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <string>

class Cell;
class Cell_Load;
class RefServerControl;
class TarvaneAppDelegate;
namespace pellox::ui {
class NavigationController;
class UiDriver;
}  // namespace pellox::ui

namespace demo {

// The app made ready for the reference server: a fresh folder `run` holding a copy of the
// bundle (Pellox.app) with the server's client configuration, taken as the app's bundle,
// and the app's screens registered. The app's data folder lies beside the copy, so the
// launch is its first. Each step is printed; false when one failed.
bool prepareOnServer(const RefServerControl& server, const std::filesystem::path& bundle,
                     const std::filesystem::path& run, std::filesystem::path* appBundle);

class HeadlessApp {
  public:
    // The driver's window and the delegate that will show the app in it.
    explicit HeadlessApp(bool tall);
    ~HeadlessApp();
    HeadlessApp(const HeadlessApp&) = delete;
    HeadlessApp& operator=(const HeadlessApp&) = delete;

    // Launches the app; false when it did not launch or no loading screen came first. The
    // loading screen is taken before the main queue runs: an engine quick enough to hand
    // over while the launch settles (a fresh data folder has no start picture) leaves it
    // counted as shown. With `holdEngine` the engine waits after its bring-up until
    // releaseEngine(), so that the loading screen stays while the caller looks at it.
    bool launch(bool holdEngine = false);
    void releaseEngine();
    // The loading screen that showed first.
    std::shared_ptr<Cell_Load> loadingScreen() const { return loading_; }
    // After launch: the engine up within `engineMs` of real time, then the main map at the
    // bottom of the stack within `handOverUiMs` of UI time; else false and why.
    bool reachMainMap(int engineMs, int64_t handOverUiMs, std::string* why);
    // The main map at the bottom of the stack and no screen moving.
    bool mainMapBelow() const;

    pellox::ui::UiDriver& ui() { return *ui_; }
    TarvaneAppDelegate& app() { return *app_; }
    pellox::ui::NavigationController* navigation() const;
    Cell* top() const;
    // The classes on the stack, bottom first ("Cell_Map_FU_Normal > Cell_Src_Main").
    std::string stack() const;

    // The window, the delegate and the engine go, in that order.
    void close();

  private:
    std::unique_ptr<pellox::ui::UiDriver> ui_;
    std::unique_ptr<TarvaneAppDelegate> app_;
    std::shared_ptr<Cell_Load> loading_;
    std::promise<void> engineHeld_;
    bool holding_ = false;
};

}  // namespace demo
