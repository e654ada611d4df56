// The form of the mark and destination editors: name, address and phone fields in the
// first section (a screen may add rows after them), the description view in the second,
// the length limits of the fields, and the return key walking down to the save. Main
// thread only.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/table/TableViewProtocols.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/text/TextView.h"
#include "screens/framework/CellFamilies.h"

namespace pellox::ui {
class NavigationItem;
class TableView;
}  // namespace pellox::ui

struct UserPointRecord;

class Cell_Set_PointForm : public Cell_Set_Base,
                           public pellox::ui::TableViewDataSource,
                           public pellox::ui::TableViewDelegate,
                           public pellox::ui::TextFieldDelegate,
                           public pellox::ui::TextViewDelegate {
  public:
    static constexpr int kNameRow = 0, kAddressRow = 1, kPhoneRow = 2;
    static constexpr std::array<size_t, 3> kMost = {30, 20, 11};
    static constexpr double kFieldRowHeight = 44, kCommentRowHeight = 160, kCommentHeaderHeight = 25;

    ~Cell_Set_PointForm() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(int orientation) override;
    void portraitActorPostion(int) override { m_marker = true; }
    void portraitActorPostionInIOS6(int) override { m_marker = true; }
    void orientationActorPostion(int) override { m_marker = false; }
    void orientationActorPostionInIOS6(int) override { m_marker = false; }

    virtual void savetext() = 0;
    void dealReturn() { returnLastCell(true); }

    // Table.
    int numberOfSectionsInTableView(pellox::ui::TableView&) override { return 2; }
    int tableView_numberOfRowsInSection(pellox::ui::TableView& table, int section) override;
    std::shared_ptr<pellox::ui::TableViewCell> tableView_cellForRowAtIndexPath(pellox::ui::TableView& table,
                                                                              const pellox::ui::IndexPath& path) override;
    double tableView_heightForRowAtIndexPath(pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;
    double tableView_heightForHeaderInSection(pellox::ui::TableView& table, int section) override;
    std::shared_ptr<pellox::ui::View> tableView_viewForHeaderInSection(pellox::ui::TableView& table,
                                                                       int section) override;
    void scrollViewWillBeginDragging(pellox::ui::ScrollView& scrollView) override;

    // Text.
    bool textField_shouldChangeCharactersInRange_replacementString(pellox::ui::TextField& field,
                                                                    pellox::ui::TextRange range,
                                                                    const std::string& replacement) override;
    bool textFieldShouldReturn(pellox::ui::TextField& field) override;

    pellox::ui::TableView* m_tableView() const { return m_tableView_.get(); }
    pellox::ui::TextField* nameTextField() const { return m_fields[kNameRow].get(); }
    pellox::ui::TextField* addressTextField() const { return m_fields[kAddressRow].get(); }
    pellox::ui::TextField* phoneTextField() const { return m_fields[kPhoneRow].get(); }
    pellox::ui::TextView* textViewComment() const { return m_textViewComment.get(); }
    const std::vector<std::string>& m_arrSection1Titles() const { return m_titles; }
    bool isPortrait() const { return m_marker; }

  protected:
    // The screen's title (empty: none), and its rows of the first section after the fields.
    virtual std::string formTitle() const = 0;
    virtual std::vector<std::string> sectionTitles() const { return {"名称", "地址", "电话"}; }
    virtual std::shared_ptr<pellox::ui::TableViewCell> extraRow(pellox::ui::TableView&, int) { return nullptr; }
    virtual void phoneReturned() = 0;

    // The entries from the record when the screen is first shown.
    void fillFrom(const UserPointRecord& record);
    // The texts of the fields and of the description into the record; false (and the
    // toast) when the name is empty.
    bool takeInto(UserPointRecord& record);
    // The store's answer: on failure the toast, and the editor stays.
    void finishSave(bool stored);

    std::shared_ptr<pellox::ui::NavigationItem> m_naviItem;
    std::array<std::string, 3> m_arrSection1Contexts;
    bool m_marker = true;

  private:
    std::shared_ptr<pellox::ui::TextField> makeField(int row);

    std::shared_ptr<pellox::ui::TableView> m_tableView_;
    std::vector<std::string> m_titles;
    std::array<std::shared_ptr<pellox::ui::TextField>, 3> m_fields;
    std::shared_ptr<pellox::ui::TextView> m_textViewComment;
    bool m_filled = false;
};
