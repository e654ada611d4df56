// The settings screen: dark map colours, which user-data layers the map draws, automatic
// screen-off and navigation in the background. Colours and layers are applied once, when
// the screen is left, and only when they differ from what the screen found; the two
// switches of "其他" are stored the moment they change. A last row opens the clearing of
// the typed-input histories. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/table/TableViewProtocols.h"
#include "screens/framework/CellFamilies.h"
#include "screens/settings/SetTitleBar.h"

namespace pellox::ui {
class Switch;
class TableView;
}  // namespace pellox::ui

class Cell_Set_Page : public Cell_Set_Base, public pellox::ui::TableViewDataSource, public pellox::ui::TableViewDelegate {
  public:
    // Layer bits of settings slot 19 by row of "图层显示".
    static constexpr int32_t kLayerBits[3] = {2, 16, 4};
    // Tags of the switches: section + row, as the rows give them.
    static constexpr int kDarkSwitchTag = 0;
    static constexpr int kScreenOffSwitchTag = 2;
    static constexpr int kRunBackSwitchTag = 3;

    ~Cell_Set_Page() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void initData();
    void mapColorStateChanged(bool on);
    void otherswitch1StateChanged(bool on);
    void switchStateChanged(bool on);
    void refreshDataStateSectionIndex_RowIndex(int section, int row);
    void saveData();
    void dealReturnBtn();
    void SetPageMaxReturnCell();
    void openDataClear();

    int numberOfSectionsInTableView(pellox::ui::TableView& table) override;
    int tableView_numberOfRowsInSection(pellox::ui::TableView& table, int section) override;
    std::string tableView_titleForHeaderInSection(pellox::ui::TableView& table, int section) override;
    double tableView_heightForRowAtIndexPath(pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;
    std::shared_ptr<pellox::ui::TableViewCell> tableView_cellForRowAtIndexPath(pellox::ui::TableView& table,
                                                                               const pellox::ui::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;

    pellox::ui::TableView* mTableView() const { return m_table.get(); }

    std::vector<std::string> m_UserDataIterm;
    std::vector<std::string> m_section1Title;
    std::vector<std::string> m_section2Title;
    std::vector<std::string> m_section3Title;
    uint32_t m_iMapColorMode = 0;
    uint32_t m_iMapColorModeINIT = 0;
    uint8_t m_bTVCState_DayNight = 0;
    uint32_t m_EDBCType = 0;
    uint32_t m_EDBCTypeINIT = 0;
    int32_t m_stTVCState_MapLayer[3] = {};
    uint32_t m_iOther = 0;
    uint32_t m_iOtherINIT = 0;
    int32_t m_iRunBack = 0;
    int32_t m_iRunBackINIT = 0;
    uint8_t m_bTVCState_Other[2] = {};

  private:
    std::shared_ptr<pellox::ui::Switch> makeSwitch(int tag, const std::string& name, bool on,
                                                   void (Cell_Set_Page::*changed)(bool));

    SetTitleBar m_titleBar;
    std::shared_ptr<pellox::ui::TableView> m_table;
};
