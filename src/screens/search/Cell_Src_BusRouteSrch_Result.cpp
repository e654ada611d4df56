/*
 * Fills the rows of a list of found bus lines and turns a tapped row into a request for that
 * line's detail. The search terms are stored first, through the init method, because the inherited
 * list pages on with them. Page answers go through one shared handler that closes the wait and
 * takes in appended rows, while a detail answer opens the detail screen. Rows are looked up in the
 * service's records each time rather than kept here.
 */
#include "screens/search/Cell_Src_BusRouteSrch_Result.h"

#include "platform/ui/Label.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/framework/CellBase.h"
#include "screens/search/BusRows.h"
#include "screens/search/Cell_Src_BusRouteDetail.h"
#include "screens/search/SearchScreenParts.h"
#include "search/hub/SrchServerIF.h"

using namespace pellox::ui;

std::shared_ptr<Cell_Src_BusRouteSrch_Result> Cell_Src_BusRouteSrch_Result::initBusRouteCellAtGeom_cicyCode_routeName_fromStop(
    const GeoLocation& geom, int cityCode, const std::string& routeName, bool fromStop) {
    auto screen = CellBase::create<Cell_Src_BusRouteSrch_Result>();
    // The cast picks the overload: an int city code would match this static function exactly and
    // make it call itself without end, while uint32_t reaches the member that stores the values.
    screen->initBusRouteCellAtGeom_cicyCode_routeName_fromStop(geom, static_cast<uint32_t>(cityCode), routeName,
                                                                fromStop);
    return screen;
}

void Cell_Src_BusRouteSrch_Result::initBusRouteCellAtGeom_cicyCode_routeName_fromStop(const GeoLocation& geom,
                                                                                   uint32_t cityCode,
                                                                                   const std::string& routeName,
                                                                                   bool fromStop) {
    m_geom = geom;
    m_iCityCode_ = static_cast<int>(cityCode);
    m_strName = routeName;
    // Decides through pageKind() whether further pages are asked as kSrchBusAccurate or as
    // kSrchBusRoute.
    m_bFromStop = fromStop;
}

int Cell_Src_BusRouteSrch_Result::serviceRowCount() const { return serviceCount<BusRouteBaseInfo>(); }

const BusRouteBaseInfo* Cell_Src_BusRouteSrch_Result::lineAt(int row) const { return serviceRow<BusRouteBaseInfo>(row); }

std::string Cell_Src_BusRouteSrch_Result::subtitleOf(const BusRouteBaseInfo& line) {
    // An interval of 0 or less counts as unknown. With both times known, 06:00, 22:00 and 10 give
    // "首末车时间: 06:00-22:00   车隔: 10分钟"; a single unknown time hides both.
    const std::string interval =
        line.m_sIntervalTime < 1 ? std::string("不详") : std::to_string(line.m_sIntervalTime) + "分钟";
    if (busrows::knownTime(line.m_strStartTime) && busrows::knownTime(line.m_strEndTime))
        return "首末车时间: " + line.m_strStartTime + "-" + line.m_strEndTime + "   车隔: " + interval;
    return "首末车时间: 不详              车隔: " + interval;
}

std::shared_ptr<TableViewCell> Cell_Src_BusRouteSrch_Result::tableView_cellForRowAtIndexPath(TableView& table,
                                                                                            const IndexPath& path) {
    auto cell = busrows::twoLineCell(table, "busRouteCell");
    if (const BusRouteBaseInfo* line = lineAt(path.row)) {
        cell->textLabel()->setText(line->m_strRouteName);
        cell->detailTextLabel()->setText(subtitleOf(*line));
    }
    return cell;
}

void Cell_Src_BusRouteSrch_Result::tableView_didSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    table.deselectRowAtIndexPath_animated(path, true);
    const BusRouteBaseInfo* line = lineAt(path.row);
    // A row without a record sends nothing, so the check has to come before the wait is shown.
    if (!line) return;
    m_iSrchType_ = kSrchBusDetail;
    searchui::showSearchWait(*this, kDialogDetail);
    sendBusSearch(1, kSrchBusDetail, line->m_strGuid);
}

// Closes the wait whatever the state, but only an appended page reaches pageArrived().
int Cell_Src_BusRouteSrch_Result::pageAnswered(int32_t state) {
    closeWait();
    if (state == kSrchStatePageAppended) pageArrived();
    return 1;
}

int Cell_Src_BusRouteSrch_Result::srchBusRouteSucessProtocol(int32_t state) { return pageAnswered(state); }

int Cell_Src_BusRouteSrch_Result::srchBusAccurateSucessProtocol(int32_t state) { return pageAnswered(state); }

int Cell_Src_BusRouteSrch_Result::srchBusDetailSucessProtocol(int32_t state) {
    // Other states return before closeWait(), so the wait stays up for them, unlike in
    // pageAnswered().
    if (state != kSrchStateFound) return 1;
    closeWait();
    // The new screen is handed no record; it reads the line-detail result itself.
    pushToViewController_animated(CellBase::create<Cell_Src_BusRouteDetail>(), true);
    return 1;
}

int Cell_Src_BusRouteSrch_Result::srchBusRouteFailProtocol(int32_t) {
    closeWait();
    return 1;
}

int Cell_Src_BusRouteSrch_Result::srchBusAccurateFailProtocol(int32_t) {
    closeWait();
    return 1;
}

int Cell_Src_BusRouteSrch_Result::srchBusDetailFailProtocol(int32_t) {
    closeWait();
    return 1;
}
