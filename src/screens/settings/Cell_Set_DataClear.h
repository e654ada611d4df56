// Clears every typed-input history of the search screens once the user checks the row and
// confirms. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/table/TableViewProtocols.h"
#include "screens/framework/CellFamilies.h"
#include "screens/settings/SetTitleBar.h"

namespace pellox::ui {
class TableView;
}

// The screen is its own table's data source and delegate, so the table must not call back once the
// screen is gone; the destructor sees to that.
class Cell_Set_DataClear : public Cell_Set_Base,
                           public pellox::ui::TableViewDataSource,
                           public pellox::ui::TableViewDelegate {
  public:
    // Value of a state slot whose row is checked; an unchecked slot holds 0.
    static constexpr int kAccessoryCheck = 3;

    ~Cell_Set_DataClear() override;

    void initMemberVal() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void setNaviRightButtonState();
    void dealClearData();
    void clearData();
    void dealReturnBtn();
    void dialogRespond_didDismissWithButtonIndex(pellox::ui::AlertView& dialog, int index) override;

    int tableView_numberOfRowsInSection(pellox::ui::TableView& table, int section) override;
    std::shared_ptr<pellox::ui::TableViewCell> tableView_cellForRowAtIndexPath(pellox::ui::TableView& table,
                                                                               const pellox::ui::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;

    // Null until viewDidLoad has run, as is tableView().
    pellox::ui::Button* m_naviRightBtn() const { return m_titleBar.right.get(); }
    pellox::ui::TableView* tableView() const { return m_table.get(); }

    std::vector<std::string> m_section1Title;
    // One slot for each row, indexed by the row number; rows above 1 have no slot and are turned
    // away.
    int32_t m_stCellState[2] = {};
    // Number of slots equal to kAccessoryCheck; the clear button is enabled while it is above 0.
    int32_t m_iSelectCellCnt = 0;

  private:
    SetTitleBar m_titleBar;
    std::shared_ptr<pellox::ui::TableView> m_table;
};
