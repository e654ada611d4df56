// Steps 2 and 3 of the tour: a place found by name and taken as destination, and the
// drive route planned and shown with a condition switched.
#include <memory>

#include "demo/AppTour.h"
#include "demo/DemoSteps.h"
#include "overlay/base/BMKOverlayBase.h"
#include "overlay/facade/MapInterface.h"
#include "overlay/manager/BMKOverlayType.h"
#include "overlay/userdata/UserDataTextureManager.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "screens/framework/Cell.h"
#include "screens/framework/CellFactory.h"
#include "screens/framework/UICalcMethod.h"
#include "screens/framework/UISrchMethod.h"
#include "screens/map/Cell_Map_AllRouteView.h"
#include "search/hub/SrchProtocol.h"
#include "search/hub/SrchServerIF.h"

namespace {

constexpr int64_t kSearchUiMs = 20000;
constexpr int32_t kBubbleScale = 200;
constexpr int64_t kBubblePopMs = 500;  // the bubble grows to its size

// The outcome of the name search, as the search result screen hears it.
class NameSearchOutcome : public SrchProtocol {
  public:
    NameSearchOutcome() { SrchServerIF::Srch_setSrchDelegate(this); }
    ~NameSearchOutcome() override { SrchServerIF::Srch_deallocSrchDelegate(this); }
    int srchNameSucessProtocol(int32_t) override { return heard(true); }
    int srchNameFailProtocol(int32_t) override { return heard(false); }
    bool done = false;
    bool success = false;

  private:
    int heard(bool ok) {
        done = true, success = ok;
        return 0;
    }
};

}  // namespace

bool AppTour::findPlace(const std::string& keyword) {
    step_ = 2;
    demo::say("Step 2: a place found by name and taken as destination");
    NameSearchOutcome outcome;
    UISrchMethod::Instance().sreachName_name(0, keyword);
    if (!until([&] { return outcome.done; }, kSearchUiMs, "the name search for " + keyword)) return false;
    const std::vector<SearchRslt>* found = SrchServerIF::getPOISearchResult(kSrchName);
    if (!ok(outcome.success && found && !found->empty(), "Name search for " + keyword,
            found && !found->empty() ? std::to_string(found->size()) + " places, first " + found->front().poiName
                                     : "nothing found"))
        return false;
    const SearchRslt& first = found->front();
    if (!placeName_.empty() && !ok(first.poiName == placeName_, "First place is the tour log's destination",
                                   first.poiName + " (log: " + placeName_ + ")"))
        return false;
    placeName_ = first.poiName;
    place_ = GeoLocation(first.location.iLongitude, first.location.iLatitude);

    // The results on the map, the first one's bubble opened, as the result screen shows them.
    MapInterface::removeOverlayByType(kOverlayNameSearch);
    for (const SearchRslt& r : *found) {
        auto pin = std::make_shared<BMKOverlayBase>();
        pin->setUlIconKind(kUserOpenedIconKind);
        pin->setStrTitle(r.poiName);
        pin->setCoor(GeoLocation(r.location.iLongitude, r.location.iLatitude));
        pin->setBCanSelect(1);
        MapInterface::addOneOverlay_category(pin, kOverlayNameSearch);
    }
    MapInterface::setAnimateDataByOverlayGeoAndSroll_overlayGeo_animate_mapScale(kOverlayNameSearch, place_, false,
                                                                                 kBubbleScale);
    if (!mapDrawn("the place's bubble")) return false;
    ui_->advance(kBubblePopMs);
    if (!picture("bubble")) return false;

    if (!openPlanner("destination taken")) return false;
    if (!ok(ui_->findByText("我的位置") != nullptr && ui_->findByText(placeName_) != nullptr,
            "Planner: 我的位置 to " + placeName_))
        return false;
    return mapDrawn("planner") && picture("planner");
}

bool AppTour::openPlanner(const std::string& when, bool fromTourStart) {
    // Taken as destination: the point and name for the planner, the planner opened.
    UICalcMethod& calc = UICalcMethod::Instance();
    if (fromTourStart) calc.setStartOff_strName(start_, "起点");
    calc.releaseEndPointInfo();
    calc.setDestination_strName(place_, placeName_);
    Cell* main = onTop("Cell_Map_FU_Normal", when);
    if (!main) return false;
    main->pushToViewController_animated(CellFactory::Instance().makeCell("Cell_Src_Route_Calc_Edit"), true);
    return transitionDone("Cell_Src_Route_Calc_Edit", when);
}

bool AppTour::planDrive() {
    step_ = 3;
    demo::say("Step 3: the drive route planned, shown and its condition switched");
    Cell* planner = onTop("Cell_Src_Route_Calc_Edit", "planner");
    if (!planner || !o_.holdReplies || !o_.holdReplies(true)) return fail("the server's replies cannot be held");
    if (!tapNamed("calcDriveBtn", "planner")) return false;
    const bool waiting = ok(planner->isVisable(), "驾车: the waiting dialog shows") && picture("waiting");
    if (!o_.holdReplies(false) || !waiting) return waiting && fail("the server's replies cannot be let go");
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
    const auto choose = [&](int condition) {
        const pellox::ui::Point c = ui_->centerOf(*segments);
        const double width = segments->bounds().size.width / segments->numberOfSegments();
        ui_->tap({c.x + (condition - 1 - (segments->numberOfSegments() - 1) / 2.0) * width, c.y});
        return until([&] { return !overview->isVisable() && overview->m_iRCType == static_cast<uint32_t>(condition); },
                     kRouteUiMs, "the route of condition " + std::to_string(condition));
    };
    if (static_cast<int>(overview->m_iRCType) == condition_ && !choose(condition_ == 3 ? 1 : 3)) return false;
    const int before = static_cast<int>(overview->m_iRCType);
    if (!choose(condition_)) return false;
    if (!ok(segments->selectedSegmentIndex() == condition_ - 1, "Condition switched",
            std::to_string(before) + " to " + std::to_string(condition_)))
        return false;
    return mapDrawn("switched route") && picture("condition");
}
