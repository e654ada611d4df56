// The drop-down of the accounts used on this device, under a form's account row: an arrow
// button beside the field opens a list as the form's second row; picking an account checks
// it, closes the list and hands the account to the form.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/table/TableViewProtocols.h"

namespace pellox::ui {
class Button;
class TableView;
class TableViewCell;
}  // namespace pellox::ui

class AccountDropDown : public pellox::ui::TableViewDataSource, public pellox::ui::TableViewDelegate {
  public:
    static constexpr double kListRowHeight = 72;  // the form's row holding the list
    static constexpr double kPickRowHeight = 35;

    struct Host {
        std::function<void()> endEditing;
        std::function<void(bool open)> showListRow;  // insert or remove the form's row 1
        std::function<void(const std::string& account)> picked;
    };

    explicit AccountDropDown(Host host);
    ~AccountDropDown() override;

    // The device's accounts, the one checked being the auto-login account if listed.
    void load(std::vector<std::string> accounts, const std::optional<std::string>& autoAccount);
    // The list and the arrow; names as the screens' fields.
    void makeViews();
    // Opens or closes the list; with fewer than two accounts only the arrow flips.
    void downAccount();
    void pick(int row);

    // The form's row 1 while the list is open.
    std::shared_ptr<pellox::ui::TableViewCell> listRow(std::shared_ptr<pellox::ui::TableViewCell> cell);
    static void setArrowImage(bool set, pellox::ui::Button& button);

    bool isOpen() const { return m_bInsertRow; }
    const std::vector<std::string>& accounts() const { return m_arrInsertTitles; }
    std::optional<int> checked() const { return m_num; }
    pellox::ui::TableView* list() const { return m_insertTableView.get(); }
    const std::shared_ptr<pellox::ui::Button>& arrow() const { return m_downaccountBtn; }

    int tableView_numberOfRowsInSection(pellox::ui::TableView& table, int section) override;
    std::shared_ptr<pellox::ui::TableViewCell> tableView_cellForRowAtIndexPath(
        pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;

  private:
    Host m_host;
    std::shared_ptr<pellox::ui::TableView> m_insertTableView;
    std::shared_ptr<pellox::ui::Button> m_downaccountBtn;
    std::vector<std::string> m_arrInsertTitles;
    std::optional<int> m_num;
    bool m_bInsertRow = false;
    bool m_downmarker = false;
};
