// Step 9 of the tour: the place found by name again, its result on the map of results
// with its bubble, its detail screen, and 到这里去 to the planner.
#include "demo/AppTour.h"
#include "demo/DemoSteps.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/table/TableView.h"
#include "screens/framework/Cell.h"
#include "screens/search/Cell_Src_SearchResult.h"
#include "search/hub/SrchServerIF.h"

namespace {

// resultsOnTheMap() goes from the main map through the search menu to a result list, opens the
// first result on the map, and hands over to destinationFromDetails() for the details and the
// choice of destination. That second method needs the result's bubble already on screen. The path
// ends in the planner, not on the main map, so whatever follows has to start from there.
constexpr int64_t kResultsUiMs = 20000;
constexpr int64_t kBubbleShownMs = 500;

}  // namespace

bool AppTour::resultsOnTheMap() {
    step_ = 9;
    demo::say("Step 9: the place on the map of results, its details, and 到这里去 to the planner");
    if (!onTop("Cell_Map_FU_Normal", "results")) return false;
    pellox::ui::View* searchItem = ui_->findByText("搜索");
    if (!searchItem) return fail("main map: no 搜索 on the toolbar");
    if (!tapView(*searchItem, "main map (搜索)") || !transitionDone("Cell_Src_Main", "search menu")) return false;
    if (!tapNamed("nameSrchBtn", "search menu") || !transitionDone("Cell_Src_NameSearch", "name search")) return false;
    if (!ok(ui_->compose(placeName_, placeName_) && ui_->pressReturn(), "Name search: " + placeName_ + " searched"))
        return false;
    // The list appears when the search has answered, so its class is polled for first;
    // transitionDone() then waits for the screen itself to settle.
    if (!until([&] { return dynamic_cast<Cell_Src_SearchResult*>(top()) != nullptr; }, kResultsUiMs,
               "the result list of " + placeName_) ||
        !transitionDone("Cell_Src_SearchResult", "results"))
        return false;
    auto* list = dynamic_cast<Cell_Src_SearchResult*>(top());
    // An empty list stops the step here, before its first row is tapped.
    if (!ok(list->m_iCurPoiCnt() > 0, "Result list of " + placeName_)) return false;
    if (!ok(ui_->tapRow(*list->m_tableView(), {0, 0}), "First result tapped") ||
        !transitionDone("Cell_OpenMap_Srch", "the map of results"))
        return false;
    if (!mapDrawn("the map of results")) return false;
    // The bubble gets a moment after the map is drawn, before its text is looked for.
    ui_->advance(kBubbleShownMs);
    if (!ok(ui_->findByText(placeName_) != nullptr, "The result's bubble names " + placeName_) ||
        !ok(inSight("LastButtoon") && inSight("NextButton"), "The map of results shows 上一个 and 下一个") ||
        !picture("result-map"))
        return false;

    if (!destinationFromDetails("details")) return false;
    return ok(ui_->findByText(placeName_) != nullptr, "Planner: to " + placeName_) && mapDrawn("planner") &&
           picture("planner");
}

// Requires a map with the result's bubble open and leaves the planner on top. An empty
// detailsPicture skips the picture but not the check of the name.
bool AppTour::destinationFromDetails(const std::string& detailsPicture) {
    if (!tapNamed("ButtonMiddle", "the result's bubble") ||
        !transitionDone("Cell_Src_POI_SrcResult_ParticularInfo", "the result's details"))
        return false;
    if (!ok(ui_->findByText(placeName_) != nullptr, "Details of " + placeName_) ||
        (!detailsPicture.empty() && !picture(detailsPicture)))
        return false;
    if (!tapNamed("m_destLocationBtn", "details (到这里去)")) return false;
    ui_->settle();
    // The question about replacing a destination appears only in some runs, so it is answered only
    // when that very dialog is visible. The settle() before it gives the dialog time to come up.
    if (Cell* details = top(); details && details->isVisable() && details->dialogId() == kDialogIdReplaceDestination)
        ui_->answer(0);  // "是": the route of the legs before gives way
    return transitionDone("Cell_Src_Route_Calc_Edit", "destination taken");
}
