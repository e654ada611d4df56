// Speed and mileage: current and highest speed, the distance driven in this run and the
// switch of the map screens' speed board (stored when the screen is left). Positions
// come from the matching thread and are handled on the main thread. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/table/TableViewProtocols.h"
#include "screens/framework/CellFamilies.h"
#include "screens/settings/SetTitleBar.h"

struct LocationOut;
class MatchedFixRelay;

namespace pellox::ui {
class TableView;
}

class Cell_Set_SpeedMeasure : public Cell_Set_Base,
                              public pellox::ui::TableViewDataSource,
                              public pellox::ui::TableViewDelegate {
  public:
    ~Cell_Set_SpeedMeasure() override;

    void initSetDelegate() override;
    void deallocDelegate() override;
    void initMemberVal() override;
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void beginSpeed(const LocationOut& location);
    void showTextSpeed(const LocationOut& location);
    void switchStateChanged(bool on);
    void dealClearMileage();
    void dealReturnBtn();

    int numberOfSectionsInTableView(pellox::ui::TableView& table) override;
    int tableView_numberOfRowsInSection(pellox::ui::TableView& table, int section) override;
    std::shared_ptr<pellox::ui::TableViewCell> tableView_cellForRowAtIndexPath(pellox::ui::TableView& table,
                                                                               const pellox::ui::IndexPath& path) override;

    pellox::ui::TableView* m_tableView() const { return m_table.get(); }
    // Rows reloaded so far (tests watch the 100 m step).
    int reloads() const { return m_reloads; }

    std::vector<std::string> m_section1Title;
    std::vector<std::string> m_section1Context;
    std::vector<std::string> m_section2Title;
    uint8_t m_bSwitchState = 0;
    int32_t m_curSpeed = 0;
    int32_t m_maxSpeed = 0;
    float m_driveDistance = 0;

  private:
    // The values of a position: current speed, whether the highest rose, distance in km.
    struct Values {
        int32_t speed;
        bool maxRose;
        float km;
    };
    Values computeValues(const LocationOut& location);
    void reloadRow(int row);

    std::shared_ptr<MatchedFixRelay> m_relay;
    SetTitleBar m_titleBar;
    std::shared_ptr<pellox::ui::TableView> m_table;
    int m_reloads = 0;
};
