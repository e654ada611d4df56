// The messages the server pushed: title, read mark and time per row; a tap opens one and
// marks it read; in edit mode selected messages are deleted after a confirmation, the
// icon's badge lowered by the unread ones. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/table/TableViewProtocols.h"
#include "screens/framework/CellFamilies.h"
#include "screens/messages/MessageParts.h"
#include "userdata/content/PushServerMessage.h"

// The screen is data source and delegate of its own table and delegate of its confirmation. Edit
// mode shows in three places that have to change together: the bar's right title, m_accessoryType
// and the table's editing flag.
class Cell_Set_Server_Message : public Cell_Set_Base,
                                public pellox::ui::TableViewDataSource,
                                public pellox::ui::TableViewDelegate {
  public:
    static constexpr const char* kReadText = "已读";
    static constexpr const char* kUnreadText = "未读";

    ~Cell_Set_Server_Message() override;

    void initMemberVal() override;
    void viewDidLoad() override;

    void clickEditButton();
    // The left button's action: goes back outside edit mode; in edit mode it asks to delete the
    // selection or, with none, ends the mode.
    void returnCell();
    void returnMaxCell();
    void deleteDataNews();
    void alertView_clickedButtonAtIndex(pellox::ui::AlertView& alert, int index) override;

    int tableView_numberOfRowsInSection(pellox::ui::TableView& table, int section) override;
    std::shared_ptr<pellox::ui::TableViewCell> tableView_cellForRowAtIndexPath(
        pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;
    void tableView_didDeselectRowAtIndexPath(pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;
    pellox::ui::TableViewCellEditingStyle tableView_editingStyleForRowAtIndexPath(
        pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;

    // State read by tests.
    const std::vector<PushServerMessageInfo>& messages() const { return m_array; }
    pellox::ui::TableView* table() const { return m_table.get(); }
    pellox::ui::Button* leftButton() const { return m_bar.left.get(); }
    pellox::ui::BarButtonItem* editButton() const { return m_bar.edit.get(); }
    pellox::ui::AlertView* confirmation() const { return m_confirm.get(); }

  private:
    bool inEditMode() const;
    void leaveEditMode();
    void markRead(PushServerMessageInfo& info);
    // Replaces m_array, so row numbers gathered before no longer fit and the selection has to be
    // cleared afterwards.
    void readMessages();

    messageui::TitleBar m_bar;
    std::shared_ptr<pellox::ui::TableView> m_table;
    // Null until a deletion is first asked for; kept so that its answer can be told from other
    // alerts'.
    std::shared_ptr<pellox::ui::AlertView> m_confirm;
    std::vector<PushServerMessageInfo> m_array;
    // Row numbers in m_array in the order they were tapped, without duplicates.
    std::vector<int> m_array_selectedDic;
    // True outside edit mode, when a tap opens a message.
    bool m_accessoryType = true;
};
