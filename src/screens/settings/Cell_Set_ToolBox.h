// The toolbox: speed and mileage, the distance measure and the compass. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/table/TableViewProtocols.h"
#include "screens/framework/CellFamilies.h"
#include "screens/settings/SetTitleBar.h"

namespace pellox::ui {
class TableView;
}

// Serves as data source and delegate of its own table, which viewDidLoad creates.
class Cell_Set_ToolBox : public Cell_Set_Base, public pellox::ui::TableViewDataSource, public pellox::ui::TableViewDelegate {
  public:
    ~Cell_Set_ToolBox() override;

    // Fills m_rowTitles, which the row count and the cells depend on.
    void initMemberVal() override;
    void viewDidLoad() override;
    void dealReturnBtn();
    void dealMaxReturnCell();

    int tableView_numberOfRowsInSection(pellox::ui::TableView& table, int section) override;
    std::shared_ptr<pellox::ui::TableViewCell> tableView_cellForRowAtIndexPath(pellox::ui::TableView& table,
                                                                               const pellox::ui::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;

    // Non-owning; null until viewDidLoad has run.
    pellox::ui::TableView* tableView() const { return m_table.get(); }

    // The position in this list selects the screen to open, so reordering it alone would open the
    // wrong tool.
    std::vector<std::string> m_rowTitles;

  private:
    SetTitleBar m_titleBar;
    // Shared ownership, so the table may outlive this screen; the destructor passes it to
    // releaseSetTable for that reason.
    std::shared_ptr<pellox::ui::TableView> m_table;
};
