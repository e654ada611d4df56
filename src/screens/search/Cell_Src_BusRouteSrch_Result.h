// The bus lines a search found, by name within a city or through a stop around its
// position. A tap asks the line's detail and opens it. Main thread only.
#pragma once

#include "screens/search/BusResultList.h"
#include "search/bus/BusSearchRecords.h"

// What the line list of a station is handed before it is shown (the screen comes from the
// cell factory, so that a case can stand in for it).
class BusRouteListTargetCell {
  public:
    virtual ~BusRouteListTargetCell() = default;
    virtual void initBusRouteCellAtGeom_cicyCode_routeName_fromStop(const GeoLocation& geo, uint32_t cityCode,
                                                                    const std::string& routeName, bool fromStop) = 0;
};

class Cell_Src_BusRouteSrch_Result : public BusResultList, public BusRouteListTargetCell {
  public:
    static constexpr int kDialogDetail = 2;
    static constexpr double kRowHeight = 60;

    static std::shared_ptr<Cell_Src_BusRouteSrch_Result> initBusRouteCellAtGeom_cicyCode_routeName_fromStop(
        const GeoLocation& geom, int cityCode, const std::string& routeName, bool fromStop);

    Cell_Src_BusRouteSrch_Result() : BusResultList({}, 0, {}) {}

    void initBusRouteCellAtGeom_cicyCode_routeName_fromStop(const GeoLocation& geom, uint32_t cityCode,
                                                            const std::string& routeName, bool fromStop) override;

    void getBusInfoFromEDB() { loadRows(); }
    void Src_BusRout_Res_MaxReturnCell() { maxReturnBtn(); }
    const std::string& busName() const { return m_strName; }
    bool fromStop() const { return m_bFromStop; }

    // "首末车时间: start-end   车隔: n分钟", with "不详" for unknown times or interval.
    static std::string subtitleOf(const BusRouteBaseInfo& line);

    int srchBusRouteSucessProtocol(int32_t state) override;
    int srchBusAccurateSucessProtocol(int32_t state) override;
    int srchBusDetailSucessProtocol(int32_t state) override;
    int srchBusRouteFailProtocol(int32_t state) override;
    int srchBusAccurateFailProtocol(int32_t state) override;
    int srchBusDetailFailProtocol(int32_t state) override;

    std::shared_ptr<pellox::ui::TableViewCell> tableView_cellForRowAtIndexPath(
        pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;

  protected:
    int serviceRowCount() const override;
    SrchType resultKind() const override { return kSrchBusRoutesFound; }
    SrchType pageKind() const override { return m_bFromStop ? kSrchBusAccurate : kSrchBusRoute; }
    std::string titleFormat() const override { return "线路搜索结果:%@"; }
    double rowHeight() const override { return kRowHeight; }

  private:
    const BusRouteBaseInfo* lineAt(int row) const;
    int pageAnswered(int32_t state);

    bool m_bFromStop = false;
};
