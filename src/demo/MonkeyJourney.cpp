#include "demo/MonkeyJourney.h"

#include <algorithm>

#include "demo/AppTourWays.h"
#include "demo/HeadlessApp.h"
#include "demo/MonkeyRandom.h"
#include "platform/ui/Button.h"
#include "platform/ui/ModalPanel.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "platform/ui/text/TextInput.h"
#include "screens/framework/Cell.h"
#include "screens/framework/CellFactory.h"
#include "screens/map/Cell_Rout_BWLists.h"
#include "userdata/account/LoginUserInfo.h"

using pellox::ui::View;

namespace demo {
namespace {

using Step = MonkeyJourney::Step;

// A screen or a view that has not come after this many waits (a transition, a bubble
// growing, a tap that did not take) ends the journey; random input goes on wherever it is.
// A server's answer is in before each step (the run waits for the app's threads after every
// event), so patience counts the clock's waits, never the machine's speed.
constexpr int kMissesAllowed = 40;
constexpr int kRetryEvery = 4;
constexpr int kRideOpensMs = 500;  // an opened ride scrolls to the top
constexpr int64_t kLongPressMs = 1200;
constexpr double kScrollFraction = 0.3;  // of the screen's height, either side of its middle
constexpr int64_t kScrollMs = 400;
constexpr int64_t kWaitMinMs = 300;
constexpr int64_t kWaitMaxMs = 900;
// The drive goes on with the clock: the journey leaves it a few waits.
constexpr int kDriveWaits = 4;
constexpr int64_t kDriveWaitMs = 1500;
// Once every goal was reached, journeys still go now and then, for random input there anew.
constexpr double kAnyJourneyChance = 0.25;

using pellox::ui::UiDriver;

struct Way {
    std::vector<std::string> goals;  // any of them not reached makes the way worth going
    std::vector<Step> steps;
    bool loggedOut = false;  // the login screen's ways: the user centre offers it only then
};

std::vector<Step> searchPlace(const std::string& place) {
    return {{"Cell_Map_FU_Normal", Step::TapText, "搜索"},
            {"Cell_Src_Main", Step::TapName, "nameSrchBtn"},
            {"Cell_Src_NameSearch", Step::Enter, place},
            {"Cell_Src_NameSearch", Step::Return},
            {"Cell_Src_SearchResult", Step::TapRow},
            {"Cell_OpenMap_Srch", Step::TapName, "ButtonMiddle"}};
}

std::vector<Step> toPlanner(const std::string& place) {
    std::vector<Step> steps = searchPlace(place);
    steps.push_back({"Cell_Src_POI_SrcResult_ParticularInfo", Step::TapName, "m_destLocationBtn"});
    return steps;
}

std::vector<Step> toLogin() {
    return {{"Cell_Map_FU_Normal", Step::TapText, "我的"}, {"Cell_Set_UserQJ", Step::TapName, "m_loginBtn"}};
}

// The more menu's row (section, row), then the row of the screen it opens.
std::vector<Step> fromMore(int section, int row, const std::string& screen, int next) {
    std::vector<Step> steps = {{"Cell_Map_FU_Normal", Step::TapText, "更多"},
                               {"Cell_Set_MoreSett", Step::TapRow, "", row, section}};
    if (next >= 0) steps.push_back({screen, Step::TapRow, "", next});
    return steps;
}

// A long press on the main map, the bubble's details, and their 收藏 sheet.
std::vector<Step> keepPressedPlace(int answer) {
    return {{"Cell_Map_FU_Normal", Step::LongPress},
            {"Cell_Map_FU_Normal", Step::TapName, "ButtonMiddle"},
            {"Cell_Src_LongPress_ParticularInfo", Step::TapName, "m_storeBtn"},
            {"Cell_Src_LongPress_ParticularInfo", Step::Answer, "", answer}};
}

std::vector<Step> then(std::vector<Step> steps, const std::vector<Step>& more) {
    steps.insert(steps.end(), more.begin(), more.end());
    return steps;
}

std::vector<Way> ways(const std::string& place) {
    const std::vector<Step> planner = toPlanner(place);
    const std::vector<Step> drive = then(planner, {{"Cell_Src_Route_Calc_Edit", Step::TapName, "calcDriveBtn"}});
    std::vector<Way> out = {
        {{"Cell_Src_POI_SrcResult_ParticularInfo", "Cell_OpenMap_Srch"}, searchPlace(place)},
        {{"Cell_D_FUDS"},
         then(drive, {{"Cell_Map_AllRouteView", Step::TapName, "simulateBtn"}, {"Cell_D_FUDS", Step::Dwell}})},
        {{"Cell_D_FUGuide"},
         then(drive, {{"Cell_Map_AllRouteView", Step::TapName, "startGuideBtn"}, {"Cell_D_FUGuide", Step::Dwell}})},
        {{"Cell_Rout_AllRoute_Info", "Cell_OpenMap_RouteDetail"},
         then(drive, {{"Cell_Map_AllRouteView", Step::TapName, "routeInfoBtn"}, {"Cell_Rout_AllRoute_Info", Step::TapRow}})},
        {{"Cell_Rout_Walk", "Cell_BW_WalkFU"},
         then(planner, {{"Cell_Src_Route_Calc_Edit", Step::TapName, "calcWalkBtn"}, {"Cell_Rout_Walk", Step::TapRow}})},
        {{"Cell_Rout_BusListData", "Cell_Rout_BusDetailData", "Cell_BW_BusFU"},
         then(planner, {{"Cell_Src_Route_Calc_Edit", Step::TapName, "calcBusBtn"},
                        {"Cell_Rout_BusListData", Step::TapRow},
                        {"Cell_Rout_BusDetailData", Step::OpenRide},
                        {"Cell_Rout_BusDetailData", Step::Pause, "", kRideOpensMs},
                        {"Cell_Rout_BusDetailData", Step::TapRideStop}})},
        {{"Cell_Src_RoadSearchResult", "Cell_Src_InterSectionSearch", "Cell_Src_InterSectionSearchResult",
          "Cell_Src_Intersection_ParticularInfo"},
         {{"Cell_Map_FU_Normal", Step::TapText, "搜索"},
          {"Cell_Src_Main", Step::TapName, "xRouteSrchBtn"},
          {"Cell_Src_RoadSearch", Step::Enter, kCrossingFirstRoad},
          {"Cell_Src_RoadSearch", Step::Return},
          {"Cell_Src_RoadSearchResult", Step::TapRow},
          {"Cell_Src_InterSectionSearch", Step::Enter, kCrossingSecondRoad},
          {"Cell_Src_InterSectionSearch", Step::Return},
          {"Cell_Src_InterSectionSearchResult", Step::TapRow},
          {"Cell_OpenMap_Srch", Step::TapName, "ButtonMiddle"}}},
        {{"Cell_Src_BusRouteSrch_Result", "Cell_Src_BusRouteDetail"},
         {{"Cell_Map_FU_Normal", Step::TapText, "搜索"},
          {"Cell_Src_Main", Step::TapName, "busSrchBtn"},
          {"Cell_Src_BusSearch", Step::Enter, kSampleBusLine},
          {"Cell_Src_BusSearch", Step::Return},
          {"Cell_Src_BusRouteSrch_Result", Step::TapRow},
          {"Cell_Src_BusRouteDetail", Step::TapRow, "", 1},
          {"Cell_OpenMap_BusSrh", Step::TapName, "ButtonMiddle"}}},
        {{"Cell_Set_SpeedMeasure"}, fromMore(0, 1, "Cell_Set_ToolBox", 0)},
        {{"Cell_Set_DistanceMeasure"}, fromMore(0, 1, "Cell_Set_ToolBox", 1)},
        {{"Cell_Set_Compass"}, fromMore(0, 1, "Cell_Set_ToolBox", 2)},
        {{"Cell_Spectaular_Recipe"}, fromMore(2, 1, "Cell_Set_Help", 1)},
        {{"Cell_Set_UseGuide"}, fromMore(2, 1, "Cell_Set_Help", 2)},
        {{"Cell_SysSetting_Abount"},
         then(fromMore(2, 1, "Cell_Set_Help", -1),
              {{"Cell_Set_Help", Step::Scroll}, {"Cell_Set_Help", Step::Scroll}, {"Cell_Set_Help", Step::TapRow, "", 1, 2}})},
        {{"Cell_Set_DataClear"},
         then(fromMore(0, 0, "", -1), {{"Cell_Set_Page", Step::Scroll},
                                       {"Cell_Set_Page", Step::Scroll},
                                       {"Cell_Set_Page", Step::TapRow, "", 0, 3}})},
        {{"Cell_Src_LongPress_ParticularInfo", "Cell_Set_CollectionMarker"}, keepPressedPlace(0)},
        {{"Cell_Set_Collection_All", "Cell_OpenMap_UserData"},
         {{"Cell_Map_FU_Normal", Step::TapText, "目的地"},
          {"Cell_Map_FU_Normal", Step::Answer, "使用我的收藏"},
          {"Cell_Favorite_All", Step::TapName, "collectionButton"},
          {"Cell_Set_Collection_All", Step::TapRow}}},
        {{"Cell_Set_CollectionEye", "Cell_Set_Speedofeye"},
         then(keepPressedPlace(1), {{"Cell_Set_CollectionEye", Step::TapRow, "", 1}})},
        {{"UserStudy"}, {{"Cell_Map_FU_Normal", Step::TapText, "我的"}, {"Cell_Set_UserQJ", Step::TapRow, "", 1}}, true},
        {{"Cell_Src_AroundSearch"},
         {{"Cell_Map_FU_Normal", Step::TapText, "搜索"}, {"Cell_Src_Main", Step::TapName, "aroundSrchBtn"}}},
        {{"Cell_Set_UserRegister"}, then(toLogin(), {{"Cell_Set_UserLogin", Step::TapName, "m_shortLandBtn"}}), true},
        {{"Cell_Set_UserFindPassword"},
         then(toLogin(), {{"Cell_Set_UserLogin", Step::TapName, "m_findPasswordBtn"}}),
         true},
    };
    return out;
}

// The first shown table with the row, and the row's cell.
View* shownRow(View& root, int section, int row) {
    View* table = UiDriver::findShown(root, [&](View& v) {
        auto* t = dynamic_cast<pellox::ui::TableView*>(&v);
        return t && t->numberOfSections() > section && t->numberOfRowsInSection(section) > row;
    });
    return table ? static_cast<pellox::ui::TableView*>(table)->cellForRowAtIndexPath({section, row}) : nullptr;
}

}  // namespace

std::optional<MonkeyJourney> MonkeyJourney::toward(const std::set<std::string>& reached, const std::string& place,
                                                   MonkeyRandom& random) {
    std::vector<Way> all = ways(place);
    std::erase_if(all, [](const Way& w) {
        return w.loggedOut && LoginUserInfo::Instance().userLogined() != UserLoginState::Nobody;
    });
    // The login screen's ways first: once the run logs in they are closed.
    const auto unreached = [&](const Way& w) {
        return std::any_of(w.goals.begin(), w.goals.end(), [&](const std::string& g) { return !reached.count(g); });
    };
    std::vector<Way*> open;
    for (Way& w : all)
        if (w.loggedOut && unreached(w)) open.push_back(&w);
    if (open.empty())
        for (Way& w : all)
            if (unreached(w)) open.push_back(&w);
    if (open.empty()) {
        if (all.empty() || !random.chance(kAnyJourneyChance)) return std::nullopt;
        for (Way& w : all) open.push_back(&w);
    }
    Way& way = *open[random.below(open.size())];
    MonkeyJourney j;
    j.goal_ = way.goals.front();
    j.steps_ = std::move(way.steps);
    return j;
}

std::optional<MonkeyEvent> MonkeyJourney::next(HeadlessApp& app, MonkeyRandom& random) {
    if (at_ >= steps_.size() || missed_ > kMissesAllowed) return std::nullopt;
    pellox::ui::UiDriver& ui = app.ui();
    const Step& step = steps_[at_];
    MonkeyEvent e;
    e.kind = MonkeyKind::Wait;
    e.n = random.between(kWaitMinMs, kWaitMaxMs);
    const auto waitFor = [&] {
        ++missed_;
        return e;
    };
    // A tap that did not take (the screen still the one it was sent on) is sent again.
    const auto retry = [&] {
        const Step& before = steps_[at_ - 1];
        if (missed_ % kRetryEvery == kRetryEvery - 1 && (before.what == Step::TapName || before.what == Step::TapText ||
                                                         before.what == Step::TapRow || before.what == Step::OpenRide))
            --at_;
        return waitFor();
    };
    // A question on the way (the destination replaced, the route cleared) takes its first
    // answer; a waiting dialog is waited out.
    if (pellox::ui::ModalPanel* panel = ui.topPanel()) {
        const auto buttons = panel->buttons();
        size_t answer = step.what == Step::Answer ? static_cast<size_t>(step.row) : 0;
        if (step.what == Step::Answer && !step.arg.empty()) {
            answer = buttons.size();
            for (int i = 0; i < panel->numberOfButtons(); ++i)
                if (panel->buttonTitleAtIndex(i) == step.arg) answer = static_cast<size_t>(i);
        }
        if (buttons.size() < 2 || answer >= buttons.size()) return waitFor();
        e.kind = MonkeyKind::Answer;
        e.a = ui.centerOf(*buttons[answer]);
        if (step.what == Step::Answer) ++at_;
        return e;
    }
    Cell* top = app.top();
    const pellox::ui::NavigationController* navigation = app.navigation();
    if (!top || (navigation && navigation->isInTransition()) || top->isVisable()) return waitFor();
    if (CellFactory::classNameOf(*top) != step.screen)
        return at_ > 0 && CellFactory::classNameOf(*top) == steps_[at_ - 1].screen ? retry() : waitFor();
    View& screen = *top->view();
    // Only a step never taken before starts the count of misses afresh: a tap sent again
    // that never takes still runs out of patience.
    const auto stepDone = [&] {
        if (++at_ > furthest_) {
            furthest_ = at_;
            missed_ = 0;
        }
    };
    const auto tapAt = [&](const View* v) {
        if (!v) return waitFor();
        e.kind = MonkeyKind::Tap;
        e.a = ui.centerOf(*v);
        e.n = 0;
        stepDone();
        return e;
    };
    switch (step.what) {
        case Step::TapName:
            return tapAt(UiDriver::findShown(ui.window(), [&](View& v) { return v.name() == step.arg; }));
        case Step::TapText:
            return tapAt(ui.findByText(step.arg));
        case Step::TapRow:
            return tapAt(shownRow(screen, step.section, step.row));
        case Step::OpenRide:
        case Step::TapRideStop: {
            auto* plan = dynamic_cast<Cell_Rout_BusDetailData*>(top);
            const int ride = plan ? firstRideWithStops(*plan) : -1;
            if (ride < 0) return waitFor();
            return tapAt(shownRow(screen, 0, step.what == Step::OpenRide ? ride : ride + 2));
        }
        case Step::LongPress:
            e.kind = MonkeyKind::LongPress;
            e.a = ui.centerOf(screen);
            e.n = kLongPressMs;
            break;
        case Step::Scroll: {
            const pellox::ui::Point c = ui.centerOf(screen);
            const double h = screen.bounds().size.height;
            e.kind = MonkeyKind::Drag;
            e.a = {c.x, c.y + h * kScrollFraction};
            e.b = {c.x, c.y - h * kScrollFraction};
            e.n = kScrollMs;
            break;
        }
        case Step::Answer:
            return waitFor();  // the sheet has not come yet
        case Step::Enter:
            // Into the screen's search field, focused first as a finger would.
            if (!ui.window().firstResponder()) {
                View* field =
                    UiDriver::findShown(screen, [](View& v) { return pellox::ui::TextInput::of(&v) != nullptr; });
                if (!field) return waitFor();
                ++missed_;
                e.kind = MonkeyKind::Tap;  // the step stays: its text next
                e.a = ui.centerOf(*field);
                e.n = 0;
                return e;
            }
            e.kind = MonkeyKind::Compose;
            e.text = step.arg;
            e.commit = step.arg;
            break;
        case Step::Return:
            e.kind = MonkeyKind::Return;
            break;
        case Step::Pause:
            e.kind = MonkeyKind::Advance;
            e.n = step.row;
            break;
        case Step::Dwell:
            e.n = kDriveWaitMs;
            if (++missed_ < kDriveWaits) return e;
            break;
    }
    stepDone();
    return e;
}

}  // namespace demo
