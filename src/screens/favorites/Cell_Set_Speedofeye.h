// The list of the camera kinds: the current one checked, a tap chooses and returns.
#pragma once

#include <memory>

#include "platform/ui/table/TableViewProtocols.h"
#include "screens/framework/CellFamilies.h"

namespace pellox::ui {
class TableView;
}

class Cell_Set_Speedofeye : public Cell_Set_Base,
                            public pellox::ui::TableViewDataSource,
                            public pellox::ui::TableViewDelegate {
  public:
    ~Cell_Set_Speedofeye() override;
    // The index 1 to 13 is the editor's: read here and written on a choice.
    void initWithSpeedofeye(std::shared_ptr<int> index) { m_speedofeye = std::move(index); }

    void viewDidLoad() override;
    void dealReturn() { returnLastCell(true); }

    int tableView_numberOfRowsInSection(pellox::ui::TableView& table, int section) override;
    std::shared_ptr<pellox::ui::TableViewCell> tableView_cellForRowAtIndexPath(pellox::ui::TableView& table,
                                                                              const pellox::ui::IndexPath& path) override;
    double tableView_heightForRowAtIndexPath(pellox::ui::TableView&, const pellox::ui::IndexPath&) override {
        return 44;
    }
    void tableView_didSelectRowAtIndexPath(pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;

    pellox::ui::TableView* m_tableView() const { return m_tableView_.get(); }

  private:
    std::shared_ptr<int> m_speedofeye;
    std::shared_ptr<pellox::ui::TableView> m_tableView_;
};
