// The bus side trip of the tour, before the drive: a bus line searched by name from the
// search menu, its detail, and one of its stops on the bus map; then back on the main map.
#include "demo/AppTour.h"
#include "demo/AppTourWays.h"
#include "demo/DemoSteps.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/table/TableView.h"
#include "screens/framework/Cell.h"
#include "screens/framework/CellFactory.h"
#include "screens/search/Cell_Src_BusRouteDetail.h"
#include "screens/search/Cell_Src_BusRouteSrch_Result.h"

namespace {

constexpr const char* kTourLine = demo::kSampleBusLine;
constexpr const char* kBusTripCity = demo::kSampleCityArea;
// Each of the two waits gets this limit for itself, so the line list and the line detail together
// may take up to 40 s.
constexpr int64_t kBusSearchUiMs = 20000;
// Rows count from 0, so 1 taps the second stop, and the line needs at least two.
constexpr int kTourStop = 1;

}  // namespace

// Needs the main map on top and ends there again. A failed step returns false at once and leaves
// the tour on the screen it had reached.
bool AppTour::busLineTrip() {
    demo::say("Side trip: a bus line found by name, its stops and one stop on the bus map");
    if (!onTop("Cell_Map_FU_Normal", "bus search")) return false;
    pellox::ui::View* searchItem = ui_->findByText("搜索");
    if (!searchItem) return fail("main map: no 搜索 on the toolbar");
    if (!tapView(*searchItem, "main map (搜索)") || !transitionDone("Cell_Src_Main", "search menu")) return false;
    if (!tapNamed("busSrchBtn", "search menu") || !transitionDone("Cell_Src_BusSearch", "bus search")) return false;
    // As a new user searches: in the area the app located the start in, whose lines stop there.
    if (!ok(ui_->findByText(kBusTripCity) != nullptr, std::string("Bus search in the located ") + kBusTripCity))
        return false;
    if (!ok(ui_->compose(kTourLine, kTourLine) && ui_->pressReturn(),
            std::string("Bus search: ") + kTourLine + " typed and searched"))
        return false;
    // The wait lets the search take its time to bring the result screen up; only then does
    // transitionDone check the screen by name.
    if (!until([&] { return dynamic_cast<Cell_Src_BusRouteSrch_Result*>(top()) != nullptr; }, kBusSearchUiMs,
               "the line list") ||
        !transitionDone("Cell_Src_BusRouteSrch_Result", "line list"))
        return false;
    auto* list = dynamic_cast<Cell_Src_BusRouteSrch_Result*>(top());
    // The text argument is built even when the condition is false, so it needs its own null test
    // on list.
    if (!ok(list && list->m_iCurrentNum() > 0, "Line list", std::to_string(list ? list->m_iCurrentNum() : 0) + " lines"))
        return false;
    if (!ui_->tapRow(*list->m_tableView(), {0, 0})) return fail("line list: no first row");
    if (!until([&] { return dynamic_cast<Cell_Src_BusRouteDetail*>(top()) != nullptr; }, kBusSearchUiMs,
               "the line detail") ||
        !transitionDone("Cell_Src_BusRouteDetail", "line detail"))
        return false;
    auto* detail = dynamic_cast<Cell_Src_BusRouteDetail*>(top());
    // With kTourStop at 1, a line of one stop fails here and a line of two passes, which keeps the
    // row tapped next within the stops.
    if (!ok(detail && detail->m_iStationCnt() > kTourStop, "Line detail with its stops",
            std::to_string(detail ? detail->m_iStationCnt() : 0) + " stops") ||
        !picture("bus-line-detail"))
        return false;
    if (!ui_->tapRow(*detail->m_tableView(), {0, kTourStop})) return fail("line detail: no stop row");
    // Without the bus map registered in the factory, the trip goes on without its picture instead
    // of failing.
    if (CellFactory::Instance().hasCell("Cell_OpenMap_BusSrh")) {
        if (!transitionDone("Cell_OpenMap_BusSrh", "bus map") || !mapDrawn("bus map at a stop") ||
            !picture("bus-stop-map"))
            return false;
    } else {
        demo::say("        the bus map is not a screen yet");
    }
    // Taken afresh because the top screen differs by branch, and the return to the main map starts
    // from whichever one is showing.
    Cell* shown = top();
    if (!shown) return fail("bus trip: no screen");
    shown->MaxReturnCell(true);
    return transitionDone("Cell_Map_FU_Normal", "back on the main map after the bus trip");
}
