/*
 * Fills the result list of a bus stop search by name and reacts to its taps and answers. The
 * factory stores the context of the search, and the row count, the cells and the taps all read
 * BusStationInfo records through the base class's service helpers. A tap passes the row and the
 * stored context to the bus map. The success and fail callbacks end the wait, and only a success
 * that belongs to this list goes on to pageArrived.
 */
#include "screens/search/Cell_Src_BusStationSrch_Result.h"

#include "platform/ui/Label.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/framework/CellBase.h"
#include "screens/search/BusRows.h"
#include "search/hub/SrchServerIF.h"

using namespace pellox::ui;

// The fields are set only after create has returned, so code running inside create still sees the
// constructor's empty values.
std::shared_ptr<Cell_Src_BusStationSrch_Result> Cell_Src_BusStationSrch_Result::initBusStationCellAtGeom_cicyCode_stationName(
    const GeoLocation& geom, int cityCode, const std::string& stationName) {
    auto screen = CellBase::create<Cell_Src_BusStationSrch_Result>();
    screen->m_geom = geom;
    screen->m_iCityCode_ = cityCode;
    screen->m_strName = stationName;
    screen->m_iSrchType_ = kSrchBusStation;
    return screen;
}

// Must name the same record type as stopAt, or the count and the rows would come from different
// lists.
int Cell_Src_BusStationSrch_Result::serviceRowCount() const { return serviceCount<BusStationInfo>(); }

const BusStationInfo* Cell_Src_BusStationSrch_Result::stopAt(int row) const { return serviceRow<BusStationInfo>(row); }

std::shared_ptr<TableViewCell> Cell_Src_BusStationSrch_Result::tableView_cellForRowAtIndexPath(TableView& table,
                                                                                              const IndexPath& path) {
    auto cell = busrows::twoLineCell(table, "busStationCell");
    cell->detailTextLabel()->setFont(Font::systemFont(15));
    // A null record skips both texts, yet the cell is still returned, so the table gets one for
    // each row it asks about.
    if (const BusStationInfo* stop = stopAt(path.row)) {
        cell->textLabel()->setText(stop->m_strName);
        // Works on a copy because the record is const; "12,15,K3" is shown as "12 15 K3".
        std::string lines = stop->m_strRelativeLine;
        for (char& c : lines)
            if (c == ',') c = ' ';
        cell->detailTextLabel()->setText(lines);
    }
    return cell;
}

void Cell_Src_BusStationSrch_Result::tableView_didSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    table.deselectRowAtIndexPath_animated(path, true);
    // The row is already deselected here; without a record there is no stop to show, so the map
    // stays closed.
    if (!stopAt(path.row)) return;
    busrows::openBusMap(*this, {path.row, m_geom, m_iCityCode_, busrows::kMapStops, -1, m_strName});
}

// An appended page is accepted at once. A found state counts only while this screen is visible and
// its page dialog is the current one, since the same state also answers searches that are not
// paging this list. Other states leave the wait and the rows alone, and the return value is 1 in
// each case.
int Cell_Src_BusStationSrch_Result::srchBusStationSucessProtocol(int32_t state) {
    // A page already loaded (the stop map paged the same search) answers with state 0.
    if (state == kSrchStatePageAppended || (state == kSrchStateFound && isVisable() && dialogId() == kDialogPage)) {
        closeWait();
        pageArrived();
    }
    return 1;
}

// Ends the wait whatever the state and skips pageArrived, so a failed page adds nothing to the
// list.
int Cell_Src_BusStationSrch_Result::srchBusStationFailProtocol(int32_t) {
    closeWait();
    return 1;
}
