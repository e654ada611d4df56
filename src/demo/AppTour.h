// The tour of the app: the real app started headless (application delegate, loading
// screen, main map) on a hand-advanced interface clock against the reference server and
// the sample city, driven by synthesized taps and typing through the interface driver.
// Each step prints what it did and ends the tour on a missing view or a wrong screen
// stack; the pictures of its states go to OUT/NN-state.png, then a contact sheet
// (contact.png), the drive's timeline (timeline.jsonl) and its spoken prompts (audio/).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "demo/DemoFrames.h"
#include "demo/DriveTimeline.h"
#include "demo/DriveWatch.h"
#include "engine/geo/GeoLocation.h"

class Cell;
class Cell_MapBase;
class DemoPrompts;
class TarvaneAppDelegate;
namespace demo {
class HeadlessApp;
}
namespace pellox::ui {
class UiDriver;
class View;
}  // namespace pellox::ui

class AppTour {
  public:
    struct Options {
        std::filesystem::path out;     // pictures, timeline, prompts
        std::filesystem::path bundle;  // a bundle configured for the server
        std::filesystem::path traces;  // the sample city's GPS logs
        bool replay = false;           // the drive from the tour's log instead of simulated
        bool tall = false;             // on the 320 x 568 screen
        // The steps shown: earlier ones still run for the state they leave, without their
        // pictures and side trips; later ones do not run.
        int firstStep = 1;
        int lastStep = kLastStep;
        // Holds the server's route replies (true) and lets them go, so that the waiting
        // dialog is seen whatever the machine's speed.
        std::function<bool(bool)> holdReplies;
        // The code of the sign-up picture drawn for a time stamp, as the user reads it.
        std::function<std::string(long)> pictureCode;
    };
    // A picture of the tour: its file and the step that took it.
    struct Picture {
        std::filesystem::path file;
        int step = 0;
        std::string state;
    };

    static constexpr int kLastStep = 99;

    explicit AppTour(Options options);
    ~AppTour();
    AppTour(const AppTour&) = delete;
    AppTour& operator=(const AppTour&) = delete;

    // Runs every step, stopping at the first that fails; true when all worked.
    bool run();
    const std::vector<Picture>& pictures() const { return pictures_; }
    const std::string& failure() const { return failure_; }

  private:
    // Runs the steps of the range and those before it, as the options say.
    bool runSteps(const std::string& keyword);
    bool launch();
    bool settingsAndTools();
    bool switchDarkMapInSettings(bool on);
    bool openMoreMenu(const std::string& when);
    bool openFromMore(int section, int row, const std::string& screenClass, const std::string& when);
    bool leaveMoreMenu(const std::string& when);
    bool moreHelpAndAbout();
    bool boutique();
    // Swipes a pager of pictures to its last page and taps its closing control; the last
    // page pictured first when named.
    bool closePager(const std::string& when, const std::string& lastPagePicture = "");
    // A bus line by name, its detail and one stop on the bus map; back on the main map.
    bool busLineTrip();
    bool findPlace(const std::string& keyword);
    // From the bubble of the place on the map of results: its details (pictured when named),
    // and their 到这里去 to the planner.
    bool destinationFromDetails(const std::string& detailsPicture);
    // The place as destination, as its details give it (from the tour's start rather than
    // the car's position when asked), the planner opened over the main map.
    bool openPlanner(const std::string& when, bool fromTourStart = false);
    bool planDrive();
    // From the route overview: 详情, a manoeuvre on its map and 下一个; back to the overview.
    bool routeSteps();
    bool drive();
    bool arrive();
    bool walkAndBus();
    // Leaves a walk or bus route map by its clear button.
    bool leaveRouteMap(const std::string& leg);
    // The favourites from the destination sheet: today's destinations and the marks.
    bool favorites();
    bool collection();
    // The favourites from the main map's 目的地 sheet.
    bool openFavourites(const std::string& when);
    bool keepPlaceAsMark();
    bool markOnItsMap();
    // A long press naming the place, and a mark stored there drawn on its layer.
    bool placesOnTheMap();
    // 我的 → the user centre, its login, 收藏夹 → the cloud account's intro → registration →
    // signed up and logged in.
    bool account();
    // From the main map: a feedback message sent and answered, then a pushed message opened.
    bool feedbackAndMessages();
    // The place on the map of results, its details, and from there to the planner.
    bool resultsOnTheMap();
    // An intersection found by two road names, back on the main map.
    bool findCrossing();
    // The user centre → 账号管理 → the profile editor, a nickname saved; then exit.
    bool accountManagement();
    void close();

    // --- checks ---
    bool fail(const std::string& what);
    bool ok(bool condition, const std::string& what, const std::string& detail = "");
    std::string stack() const;
    Cell* top() const;
    // The screen of the class on top, the tour ends otherwise.
    Cell* onTop(const std::string& screenClass, const std::string& when);
    pellox::ui::View* need(const std::string& name, const std::string& when);
    // The named view is on the screen and a tap at its middle reaches it.
    bool inSight(const std::string& name);
    bool tapNamed(const std::string& name, const std::string& when);
    bool tapView(pellox::ui::View& view, const std::string& what);
    // Moves the clock by frames until the condition holds, giving the engine's threads
    // their time between frames; false (and the tour fails) after uiMs on the clock.
    bool until(const std::function<bool()>& condition, int64_t uiMs, const std::string& what);
    // Waits for the server's answer that the condition reflects in real time, the clock
    // standing: a loaded machine takes longer over the network, not over the screen.
    bool answered(const std::function<bool()>& condition, const std::string& what);
    bool transitionDone(const std::string& screenClass, const std::string& when);
    bool mapDrawn(const std::string& when);
    bool picture(const std::string& state);

    // --- the drive ---
    void driveMove(int64_t ms);
    void observeDrive();
    // The drive screen on top and no screen turning: its panels show.
    bool drivePanelsInSight();

    static constexpr int64_t kRouteUiMs = 30000;  // a route planned, on the clock
    static constexpr int64_t kBubbleGrowMs = 500;  // a map bubble's opening
    // The longest the engine's threads may take for one condition of the tour, however
    // loaded the machine: a bound, never a pause.
    static constexpr int kThreadsMs = 60000;

    Options o_;
    std::unique_ptr<demo::HeadlessApp> headless_;
    pellox::ui::UiDriver* ui_ = nullptr;   // the headless app's
    TarvaneAppDelegate* app_ = nullptr;    // the headless app's
    int step_ = 0;
    std::string failure_;
    std::vector<Picture> pictures_;
    demo::ContactSheet sheet_;
    GeoLocation start_;
    GeoLocation place_;
    std::string placeName_;
    std::string placeAddress_;
    int condition_ = 0;
    DriveTimeline timeline_;
    demo::DriveEvents events_;
    demo::PromptNotes promptNotes_;
    std::unique_ptr<DemoPrompts> prompts_;
    int lastPoint_ = -1;
    int pointToPicture_ = -1;  // the guide point passed last, its panels not pictured yet
    bool cameraShown_ = false;
    bool cameraPictured_ = false;
    bool junctionShown_ = false;
    bool arrived_ = false;
};
