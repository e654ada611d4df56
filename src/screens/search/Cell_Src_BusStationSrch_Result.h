// The bus stops a search by name found; a tap opens the stops on the bus map at that
// stop. Main thread only.
#pragma once

#include "screens/search/BusResultList.h"
#include "search/bus/BusSearchRecords.h"

// The base class runs the list; this class supplies the record type, the search kinds, the title
// and the row height, and answers the bus stop callbacks.
class Cell_Src_BusStationSrch_Result : public BusResultList {
  public:
    static constexpr double kRowHeight = 45;

    static std::shared_ptr<Cell_Src_BusStationSrch_Result> initBusStationCellAtGeom_cicyCode_stationName(
        const GeoLocation& geom, int cityCode, const std::string& stationName);

    // Passes empty values to the base; the factory fills in the real location, city and name, so
    // build instances through it.
    Cell_Src_BusStationSrch_Result() : BusResultList({}, 0, {}) {}

    void getBusStationInfoFromEDB() { loadRows(); }
    void Src_BusStation_Res_MaxReturnCell() { maxReturnBtn(); }
    const std::string& stationName() const { return m_strName; }

    int srchBusStationSucessProtocol(int32_t state) override;
    int srchBusStationFailProtocol(int32_t state) override;

    std::shared_ptr<pellox::ui::TableViewCell> tableView_cellForRowAtIndexPath(
        pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;

  protected:
    int serviceRowCount() const override;
    // Not the same constant as pageKind: this one names the stops found, the other the search
    // itself, which is also what the factory stores in m_iSrchType_.
    SrchType resultKind() const override { return kSrchBusStationsFound; }
    SrchType pageKind() const override { return kSrchBusStation; }
    std::string titleFormat() const override { return "站点搜索结果: %@"; }
    double rowHeight() const override { return kRowHeight; }

  private:
    // Null when the row has no record; both callers test for that before using the result.
    const BusStationInfo* stopAt(int row) const;
};
