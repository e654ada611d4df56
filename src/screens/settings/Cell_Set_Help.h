// The help menu: the questions and answers, the introduction and the tutorials' pages, the
// maker's web site and microblog pages with the contact details, the update check and the
// about screen. While a tap is handled no other touch is taken. The contact details are
// refreshed from the server once a run, on a background thread, and show from the next
// opening on. Main thread only.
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

class Cell_Set_Help : public Cell_Set_Base, public pellox::ui::TableViewDataSource, public pellox::ui::TableViewDelegate {
  public:
    ~Cell_Set_Help() override;

    void initMemberVal() override;
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void dealRetrunButter();
    void SetMaxReturnCell();
    void checkUpdate();

    int numberOfSectionsInTableView(pellox::ui::TableView& table) override;
    int tableView_numberOfRowsInSection(pellox::ui::TableView& table, int section) override;
    std::shared_ptr<pellox::ui::TableViewCell> tableView_cellForRowAtIndexPath(pellox::ui::TableView& table,
                                                                               const pellox::ui::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;

    pellox::ui::TableView* tableView() const { return m_table.get(); }

    std::vector<std::string> m_section1Title;
    std::vector<std::string> m_section2Title;
    std::vector<std::string> m_section3Title;
    std::vector<std::string> m_section2Contexts;

  private:
    SetTitleBar m_titleBar;
    std::shared_ptr<pellox::ui::TableView> m_table;
};
