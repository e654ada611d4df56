// The manoeuvres of the drive route on show, one row per step, read again on every
// appearance; a row opens that step on the map. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "guide/records/RouteRecords.h"
#include "platform/ui/table/TableViewProtocols.h"
#include "screens/framework/Cell.h"

namespace pellox::ui {
class NavigationBar;
class TableView;
}

// The screen is the data source and delegate of its own table. Create it with initwithRCType;
// loading the view builds the table, and each appearance fills it.
class Cell_Rout_AllRoute_Info : public Cell, public pellox::ui::TableViewDataSource, public pellox::ui::TableViewDelegate {
  public:
    // Handed to the step's map screen as its map type; this class makes no decision by it.
    static constexpr int kRouteDetailMapType = 1024;
    static constexpr const char* kTitle = "路线详情";
    static constexpr double kBarHeight = 44;

    static std::shared_ptr<Cell_Rout_AllRoute_Info> initwithRCType(int routeType);
    ~Cell_Rout_AllRoute_Info() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidUnload() override;
    void getData();
    void dealRturn() { returnLastCell(true); }

    int tableView_numberOfRowsInSection(pellox::ui::TableView& table, int section) override;
    std::shared_ptr<pellox::ui::TableViewCell> tableView_cellForRowAtIndexPath(pellox::ui::TableView& table,
                                                                               const pellox::ui::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;
    // Has to assume the same font, width and line limit as the cell, or text is cut off.
    double tableView_heightForRowAtIndexPath(pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;

    pellox::ui::TableView* m_tableView() const { return m_table.get(); }
    pellox::ui::NavigationBar* navigationBar() const { return m_bar.get(); }

    // Rows index straight into this, so m_iReturnNum must never exceed its size; getData sets the
    // two together.
    std::vector<DriveRouteDetailInfo> m_ptRouteDetailInfo;
    int m_iReturnNum = 0;
    // Only carried along, to become the extern type of the step's screen.
    int m_iRCType = 0;

  private:
    std::shared_ptr<pellox::ui::NavigationBar> m_bar;
    // Null until viewDidLoad and again after viewDidUnload.
    std::shared_ptr<pellox::ui::TableView> m_table;
};
