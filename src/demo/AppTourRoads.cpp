// A side trip of the tour's first step: an intersection found by its two roads through the road search.
#include "demo/AppTour.h"
#include "demo/AppTourWays.h"
#include "demo/DemoSteps.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/text/SearchBar.h"
#include "screens/framework/Cell.h"
#include "screens/search/Cell_Src_InterSectionSearch.h"
#include "screens/search/Cell_Src_InterSectionSearchResult.h"
#include "screens/search/Cell_Src_RoadSearchResult.h"

namespace {

// The search narrows in two rounds: the first road's name gives a list of roads, the chosen road
// gives its intersections, and the second road's name filters these to the crossings. Each answer
// arrives as a new screen, so the method polls for that screen's class under this limit and then
// waits for its transition. It starts and ends on the main map, which lets it run as a detour
// without disturbing the steps around it.
constexpr int64_t kRoadSearchUiMs = 20000;
// The area and both roads come from the shared demo constants and belong together: the roads must
// cross within this area for the last list to appear.
constexpr const char* kRoadTourCity = demo::kSampleCityArea;
constexpr const char* kTourFirstRoad = demo::kCrossingFirstRoad;
constexpr const char* kTourSecondRoad = demo::kCrossingSecondRoad;

}  // namespace

// Success proves that the screens follow one another to the crossings list; the number of
// crossings is not checked. A failure leaves the search screens open.
bool AppTour::findCrossing() {
    // Failures of this detour are counted under step 1, as it has no number of its own.
    step_ = 1;
    demo::say("Step 1 (side trip): an intersection found by its two roads");
    if (!onTop("Cell_Map_FU_Normal", "road search")) return false;
    pellox::ui::View* searchItem = ui_->findByText("搜索");
    if (!searchItem) return fail("main map: no 搜索 on the toolbar");
    if (!tapView(*searchItem, "main map (搜索)") || !transitionDone("Cell_Src_Main", "search menu")) return false;
    if (!tapNamed("xRouteSrchBtn", "search menu") || !transitionDone("Cell_Src_RoadSearch", "road search"))
        return false;
    // As a new user searches: in the area the app located the start in, whose roads cross there.
    if (!ok(ui_->findByText(kRoadTourCity) != nullptr, std::string("Road search in the located ") + kRoadTourCity))
        return false;
    // The return key starts the search, so it is pressed only if the text was composed.
    if (!ok(ui_->compose(kTourFirstRoad, kTourFirstRoad) && ui_->pressReturn(),
            std::string("Road search: ") + kTourFirstRoad + " typed and searched"))
        return false;
    if (!until([&] { return dynamic_cast<Cell_Src_RoadSearchResult*>(top()) != nullptr; }, kRoadSearchUiMs,
               std::string("the roads named ") + kTourFirstRoad) ||
        !transitionDone("Cell_Src_RoadSearchResult", "roads") || !picture("roads"))
        return false;
    auto* roads = dynamic_cast<Cell_Src_RoadSearchResult*>(top());
    // The first row is taken without comparing its name, so the wanted road has to head the list.
    if (!ui_->tapRow(*roads->m_tableView(), pellox::ui::IndexPath::indexPathForRow_inSection(0, 0)))
        return fail("road list: no first row on screen");
    // Tapping a road starts another search, hence a second wait with the same limit.
    if (!until([&] { return dynamic_cast<Cell_Src_InterSectionSearch*>(top()) != nullptr; }, kRoadSearchUiMs,
               std::string("the intersections on ") + kTourFirstRoad) ||
        !transitionDone("Cell_Src_InterSectionSearch", "intersections") || !picture("intersections"))
        return false;
    auto* one = dynamic_cast<Cell_Src_InterSectionSearch*>(top());
    // The bar is tapped first so that the typing goes into it and not elsewhere.
    if (!tapView(*one->searchBar(), "the second road's bar") ||
        !ok(ui_->compose(kTourSecondRoad, kTourSecondRoad) && ui_->pressReturn(),
            std::string("Second road: ") + kTourSecondRoad + " typed and searched"))
        return false;
    if (!until([&] { return dynamic_cast<Cell_Src_InterSectionSearchResult*>(top()) != nullptr; }, kRoadSearchUiMs,
               "where the two roads cross") ||
        !transitionDone("Cell_Src_InterSectionSearchResult", "crossings") || !picture("crossings"))
        return false;
    // Only a report: the waits above have already decided, and stack() adds the screens now open.
    ok(true, "Intersections of two roads listed", stack());
    // One tap on maxReturnBtn leaves all the search screens at once, so there is no return through
    // each of them.
    return tapNamed("maxReturnBtn", "crossings") && transitionDone("Cell_Map_FU_Normal", "back on the map");
}
