// The more menu of the map's toolbar: settings and the toolbox, sharing the application,
// the app boutique and the rating, the push messages and help. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ActionSheet.h"
#include "platform/ui/table/TableViewProtocols.h"
#include "screens/framework/CellFamilies.h"
#include "screens/settings/SetTitleBar.h"

namespace pellox::ui {
class TableView;
}

class Cell_Set_MoreSett : public Cell_Set_Base,
                          public pellox::ui::TableViewDataSource,
                          public pellox::ui::TableViewDelegate,
                          public pellox::ui::ActionSheetDelegate {
  public:
    // Buttons of the share choice.
    enum ShareChoice { kShareSina = 0, kShareTencent = 1, kShareRenren = 2, kShareSMS = 3, kShareCancel = 4 };

    ~Cell_Set_MoreSett() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void fristInCell() override;
    void dealRetrunButter();

    // The texts sent for a choice; the download address follows each.
    static std::string messageBody();
    static std::string shareText(int choice);
    // The toast of the sharing package's response code; empty for codes that show none.
    static std::string toastForShareResponse(int code);
    void shareFinished(int responseCode);

    int numberOfSectionsInTableView(pellox::ui::TableView& table) override;
    int tableView_numberOfRowsInSection(pellox::ui::TableView& table, int section) override;
    std::shared_ptr<pellox::ui::TableViewCell> tableView_cellForRowAtIndexPath(pellox::ui::TableView& table,
                                                                               const pellox::ui::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;
    void actionSheet_clickedButtonAtIndex(pellox::ui::ActionSheet& sheet, int index) override;

    pellox::ui::TableView* tableView() const { return m_table.get(); }
    pellox::ui::ActionSheet* snsActionSheet() const { return _snsActionSheet.get(); }

    std::vector<std::string> m_section1Title;
    std::vector<std::string> m_section2Title;
    std::vector<std::string> m_section3Title;
    bool m_bIsLocked = true;

  private:
    void shareToPlatform(int choice);

    std::shared_ptr<pellox::ui::ActionSheet> _snsActionSheet;
    std::weak_ptr<pellox::ui::ViewController> m_FUCell;
    SetTitleBar navigationBar;
    std::shared_ptr<pellox::ui::TableView> m_table;
};
