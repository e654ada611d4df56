// Steps 2 and 3 of the tour: a place found by name through the search screens, shown on
// the map of the results (上一个 disabled on the first result) and taken as destination,
// and the drive route planned and shown with a condition switched, its manoeuvres listed
// and one stepped through on its map.
#include "demo/AppTour.h"
#include "demo/AppTourWays.h"
#include "demo/DemoSteps.h"
#include "guide/server/RGServer.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "platform/ui/table/TableView.h"
#include "screens/framework/Cell.h"
#include "screens/framework/CellFactory.h"
#include "screens/framework/UICalcMethod.h"
#include "screens/map/Cell_Map_AllRouteView.h"
#include "screens/map/Cell_OpenMap_RouteDetail.h"
#include "screens/map/Cell_Rout_AllRoute_Info.h"
#include "screens/search/Cell_OpenMap_Srch.h"
#include "screens/search/Cell_Src_SearchResult.h"
#include "search/hub/SrchServerIF.h"
#include "userdata/store/UserDataInfo.h"

namespace {

// Longest wait for the result list to become the top screen; it is a limit, so a quick answer ends
// the wait at once.
constexpr int64_t kSearchUiMs = 20000;
constexpr int64_t kBubblePopMs = 500;  // the bubble grows to its size
constexpr int64_t kStepMoveUiMs = 5000;  // the map moving on to a route's next manoeuvre
constexpr const char* kTourCity = demo::kSampleCityArea;

}  // namespace

// Each check returns false as soon as it fails, so a later step can count on the screen the one
// before it left. On the way the first result is kept in placeName_, placeAddress_ and place_,
// from which openPlanner can build the same destination again without a search.
bool AppTour::findPlace(const std::string& keyword) {
    step_ = 2;
    demo::say("Step 2: a place found by name and taken as destination");
    if (!onTop("Cell_Map_FU_Normal", "search")) return false;
    pellox::ui::View* searchItem = ui_->findByText("搜索");
    if (!searchItem) return fail("main map: no 搜索 on the toolbar");
    if (!tapView(*searchItem, "main map (搜索)") || !transitionDone("Cell_Src_Main", "search menu")) return false;
    if (!tapNamed("nameSrchBtn", "search menu") || !transitionDone("Cell_Src_NameSearch", "name search")) return false;
    // As a new user searches: in the area the app located the start in, which holds its places.
    if (!ok(ui_->findByText(kTourCity) != nullptr, std::string("Name search in the located ") + kTourCity))
        return false;
    if (!ok(ui_->compose(keyword, keyword) && ui_->pressReturn(), "Name search: " + keyword + " typed and searched"))
        return false;
    // The list is waited for by its type before its transition is checked, as the screen may come
    // well after the return key.
    if (!until([&] { return dynamic_cast<Cell_Src_SearchResult*>(top()) != nullptr; }, kSearchUiMs,
               "the result list of " + keyword) ||
        !transitionDone("Cell_Src_SearchResult", "results"))
        return false;
    const std::vector<SearchRslt>* found = SrchServerIF::getPOISearchResult(kSrchName);
    // A null list and an empty one both count as nothing found. The detail text needs its own
    // test, because arguments are evaluated before ok is called and front() of an empty vector is
    // undefined.
    if (!ok(found && !found->empty(), "Result list of " + keyword,
            found && !found->empty() ? std::to_string(found->size()) + " places, first " + found->front().poiName
                                     : "nothing found"))
        return false;
    if (!picture("results")) return false;
    const SearchRslt& first = found->front();
    // The name is compared only when one was set beforehand. Since it is overwritten below, a
    // second call is held to the place the first one found.
    if (!placeName_.empty() && !ok(first.poiName == placeName_, "First place is the tour log's destination",
                                   first.poiName + " (log: " + placeName_ + ")"))
        return false;
    placeName_ = first.poiName;
    placeAddress_ = first.addrName;
    place_ = GeoLocation(first.location.iLongitude, first.location.iLatitude);
    // The first result on the map of the results, its bubble open; taken as destination
    // through its details.
    auto* list = dynamic_cast<Cell_Src_SearchResult*>(top());
    // The index is section, then row. The cast needs no null test here, since the wait above ended
    // with this very type on top.
    if (!ok(ui_->tapRow(*list->m_tableView(), {0, 0}), "First result tapped") ||
        !transitionDone("Cell_OpenMap_Srch", "the map of results") || !mapDrawn("the place's bubble"))
        return false;
    // Nothing comes before the first of several results: 上一个 is disabled, and drawn so
    // beside 下一个.
    auto* results = dynamic_cast<Cell_OpenMap_SrchBase*>(top());
    // A single result skips this check, as it has no next one for 下一个 to lead to. A top screen of
    // another type makes the cast null and fails the check.
    if (found->size() > 1 &&
        !ok(results && !results->LastButtoon()->isEnabled() && results->NextButton()->isEnabled(),
            "上一个 disabled and 下一个 live on the first of " + std::to_string(found->size()) + " results"))
        return false;
    // The bubble is given its 500 ms to grow, so that the picture shows it at full size.
    ui_->advance(kBubblePopMs);
    if (!ok(ui_->findByText(placeName_) != nullptr, "The result's bubble names " + placeName_) ||
        !picture("bubble") || !destinationFromDetails(""))
        return false;
    if (!ok(ui_->findByText("我的位置") != nullptr && ui_->findByText(placeName_) != nullptr,
            "Planner: 我的位置 to " + placeName_))
        return false;
    return mapDrawn("planner") && picture("planner");
}

// Goes straight to the planner with the place findPlace kept, so those members must be filled
// first. Without fromTourStart the starting point stays whatever the calculator already holds.
bool AppTour::openPlanner(const std::string& when, bool fromTourStart) {
    UICalcMethod& calc = UICalcMethod::Instance();
    if (fromTourStart) calc.setStartOff_strName(start_, "起点");
    calc.releaseEndPointInfo();
    UserDataInfo destination;
    destination.setStrName(placeName_);
    destination.setStrAddrName(placeAddress_);
    calc.setDestination_poi(place_, destination);
    // The destination is set by now, so a false from here on still leaves it changed in the shared
    // calculator.
    Cell* main = onTop("Cell_Map_FU_Normal", when);
    if (!main) return false;
    main->pushToViewController_animated(CellFactory::Instance().makeCell("Cell_Src_Route_Calc_Edit"), true);
    return transitionDone("Cell_Src_Route_Calc_Edit", when);
}

// Needs the planner on top with its destination set, and leaves the overview on top showing the
// route of condition_, where routeSteps begins.
bool AppTour::planDrive() {
    step_ = 3;
    demo::say("Step 3: the drive route planned, shown and its condition switched");
    Cell* planner = onTop("Cell_Src_Route_Calc_Edit", "planner");
    // Replies are held before the button is tapped; a quick one could otherwise close the waiting
    // dialog before it is checked and pictured. A holdReplies that was not supplied fails the step
    // too.
    if (!planner || !o_.holdReplies || !o_.holdReplies(true)) return fail("the server's replies cannot be held");
    if (!tapNamed("calcDriveBtn", "planner")) return false;
    const bool waiting = ok(planner->isVisable(), "驾车: the waiting dialog shows") && picture("waiting");
    // Replies are let go before the dialog's outcome is looked at, so a failed check does not
    // leave them held. When waiting is false its failure is already reported, and the && keeps a
    // second message from being added.
    if (!o_.holdReplies(false) || !waiting) return waiting && fail("the server's replies cannot be let go");
    // Both are needed: the planner's dialog gone and the overview on top.
    if (!until([&] { return !planner->isVisable() && dynamic_cast<Cell_Map_AllRouteView*>(top()); }, kRouteUiMs,
               "the route overview"))
        return false;
    if (!transitionDone("Cell_Map_AllRouteView", "route planned") || !ok(true, "Route overview shown", stack()))
        return false;
    auto* overview = dynamic_cast<Cell_Map_AllRouteView*>(top());
    if (!mapDrawn("route overview") || !picture("overview")) return false;

    // The condition the tour drives (its log follows that route); from it when it shows.
    pellox::ui::SegmentedControl* segments = overview->m_routeConditionSegmen();
    if (!segments) return fail("route overview: no condition segments");
    // Conditions count from 1 and segments from 0, and the tap is offset from the control's
    // centre. With four segments 80 wide, condition 1 gives (0 - 1.5) * 80 = -120 and condition 3
    // gives (2 - 1.5) * 80 = +40, the middles of the first and third.
    const auto choose = [&](int condition) {
        const pellox::ui::Point c = ui_->centerOf(*segments);
        const double width = segments->bounds().size.width / segments->numberOfSegments();
        ui_->tap({c.x + (condition - 1 - (segments->numberOfSegments() - 1) / 2.0) * width, c.y});
        return until([&] { return !overview->isVisable() && overview->m_iRCType == static_cast<uint32_t>(condition); },
                     kRouteUiMs, "the route of condition " + std::to_string(condition));
    };
    // If the wanted condition already shows, another is chosen first so that there is a switch to
    // see: from 3 by way of 1, from any other by way of 3.
    if (static_cast<int>(overview->m_iRCType) == condition_ && !choose(condition_ == 3 ? 1 : 3)) return false;
    // Read after that detour, so the message names the condition really left.
    const int before = static_cast<int>(overview->m_iRCType);
    if (!choose(condition_)) return false;
    if (!ok(segments->selectedSegmentIndex() == condition_ - 1, "Condition switched",
            std::to_string(before) + " to " + std::to_string(condition_)))
        return false;
    return mapDrawn("switched route") && picture("condition");
}

// Begins and ends on the route overview, so the tour can go on from the same screen. Rows,
// manoeuvres and m_iCurIndex all count from 0: the second manoeuvre is index 1, the third index 2.
bool AppTour::routeSteps() {
    step_ = 3;
    demo::say("Step 3: the route's manoeuvres listed, one on its map and the next after it");
    if (!onTop("Cell_Map_AllRouteView", "route overview") || !tapNamed("routeInfoBtn", "route overview (详情)") ||
        !transitionDone("Cell_Rout_AllRoute_Info", "the route's manoeuvres"))
        return false;
    auto* list = dynamic_cast<Cell_Rout_AllRoute_Info*>(top());
    pellox::ui::TableView* rows = list ? list->m_tableView() : nullptr;
    // More than two rows are asked for because indices 1 and 2 are both visited below.
    if (!rows || !ok(rows->numberOfRowsInSection(0) > 2, "The route's manoeuvres listed",
                     std::to_string(rows->numberOfRowsInSection(0)) + " rows"))
        return false;
    if (!ok(ui_->tapRow(*rows, {0, 1}), "The second manoeuvre tapped") ||
        !transitionDone("Cell_OpenMap_RouteDetail", "the manoeuvre's map") || !mapDrawn("the manoeuvre's map"))
        return false;
    auto* map = dynamic_cast<Cell_OpenMap_RouteDetail*>(top());
    // Kept as a copy of its own, so the texts looked for do not change while the screens do.
    const std::vector<DriveRouteDetailInfo> manoeuvres = RGServer::getDriveRouteDetailInfo();
    // The map stands at the manoeuvre with its bubble grown.
    const auto bubbleOf = [&](size_t index, const std::string& what) {
        // The range is tested before the text is read. The text is then waited for, since the map
        // takes time to move on, and only after that is the bubble given its time to grow.
        if (index >= manoeuvres.size() ||
            !until([&] { return ui_->findByText(manoeuvres[index].acDetailStr) != nullptr; }, kStepMoveUiMs,
                   what + ": its bubble"))
            return false;
        ui_->advance(kBubblePopMs);
        return mapDrawn(what);
    };
    if (!map || !bubbleOf(1, "the second manoeuvre") ||
        !ok(inSight("m_LastButtoon_") && inSight("m_NextButton_"), "The manoeuvre's map shows 上一个 and 下一个") ||
        !picture("route-step") ||
        !tapNamed("m_NextButton_", "the manoeuvre's map (下一个)") || !bubbleOf(2, "the third manoeuvre"))
        return false;
    if (!ok(map->m_iCurIndex == 2, "下一个: the third manoeuvre") || !picture("route-next-step")) return false;
    // Two returns are needed: from the map to the list, then from the list to the overview.
    return tapNamed("returnBtn", "the manoeuvre's map (返回)") &&
           transitionDone("Cell_Rout_AllRoute_Info", "back to the manoeuvres") &&
           tapNamed("returnBtn", "the manoeuvres (返回)") && transitionDone("Cell_Map_AllRouteView", "back to the overview") &&
           mapDrawn("the overview again");
}
