// One bus line: name, hours, interval, card payment, fare, length and stop count above the
// numbered list of its stops, read from the line-detail result. A stop opens the line's
// stops on the bus map at that stop. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/table/TableViewProtocols.h"
#include "screens/framework/CellFamilies.h"
#include "search/bus/BusSearchRecords.h"

namespace pellox::ui {
class Label;
class ScrollView;
class TableView;
}  // namespace pellox::ui

class Cell_Src_BusRouteDetail : public Cell_Src_Base,
                                public pellox::ui::TableViewDataSource,
                                public pellox::ui::TableViewDelegate {
  public:
    static constexpr int kTagStopText = 1;
    static constexpr int kTagStopDot = 2;
    static constexpr double kFieldWidth = 150;
    static constexpr double kFieldHeight = 21;

    ~Cell_Src_BusRouteDetail() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void portraitActorPostion(int orientation) override;
    void orientationActorPostion(int orientation) override;
    void portraitActorPostionInIOS6(int orientation) override { portraitActorPostion(orientation); }
    void orientationActorPostionInIOS6(int orientation) override { orientationActorPostion(orientation); }

    void retrunBtn();
    void Src_BusRout_Detail_MaxReturnCell();
    void getRouteInfoFromEDB();
    void setLabel();

    // The six field texts of a line, in the order hours, interval, card, fare, length, stops.
    static std::vector<std::string> fieldTexts(const BusRouteBaseInfo& line);

    int tableView_numberOfRowsInSection(pellox::ui::TableView& table, int section) override;
    std::shared_ptr<pellox::ui::TableViewCell> tableView_cellForRowAtIndexPath(
        pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;

    pellox::ui::Label* labelRouteName() const { return m_labelRouteName.get(); }
    pellox::ui::Label* labelBusTime() const { return m_labelBusTime.get(); }
    pellox::ui::Label* labelInterval() const { return m_lableInterval.get(); }
    pellox::ui::Label* labelCardFlag() const { return m_labelCardFlag.get(); }
    pellox::ui::Label* labelPrice() const { return m_labelPrice.get(); }
    pellox::ui::Label* labelDistance() const { return m_labelDistance.get(); }
    pellox::ui::Label* labelStationCnt() const { return m_labelStationCnt.get(); }
    pellox::ui::TableView* m_tableView() const { return m_tableView_.get(); }
    int m_iStationCnt() const { return m_iStationCnt_; }

  private:
    // Places the name and the fields in rows of `columns` at the x positions given.
    void layOut(double screenWidth, double nameWidth, const std::vector<double>& columns);

    std::shared_ptr<pellox::ui::Label> m_labelRouteName, m_labelBusTime, m_lableInterval, m_labelCardFlag,
        m_labelPrice, m_labelDistance, m_labelStationCnt, m_labelSplitLine;
    std::shared_ptr<pellox::ui::ScrollView> m_scrollView;
    std::shared_ptr<pellox::ui::TableView> m_tableView_;
    std::shared_ptr<pellox::ui::View> m_busDetailView;
    // A copy of the service's record (a later bus search replaces the service's list while
    // this screen stays on the stack), or an empty one.
    BusRouteDetailInfo m_pBusRouteInfo;
    int m_iStationCnt_ = 0;
};
