// The own-camera editor: the camera's name and kind, the kind chosen in the kind list.
// While adding, a name the user left at its kind's default follows a new kind. Main
// thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/table/TableViewProtocols.h"
#include "platform/ui/text/TextField.h"
#include "screens/framework/CellFamilies.h"
#include "screens/search/Actor_ParticularInfo_New.h"
#include "userdata/store/UserDataEeyeCache.h"

namespace pellox::ui {
// Forward declarations are enough because this header names these types only through pointers and
// references; a source file that uses their members must include the full headers.
class NavigationItem;
class TableView;
}  // namespace pellox::ui

class Cell_Set_CollectionEye : public Cell_Set_Base,
                               public CollectEditorTargetCell,
                               public pellox::ui::TableViewDataSource,
                               public pellox::ui::TableViewDelegate,
                               public pellox::ui::TextFieldDelegate {
  public:
    // The same values as in the mark editor, so 0 adds and 1 edits in both; the overview screen
    // passes kEdit when a stored camera is opened.
    static constexpr int kAdd = 0, kEdit = 1;
    static constexpr int kNameFieldTag = 4;
    static constexpr const char* kDefaultName = "限速电子眼";

    ~Cell_Set_CollectionEye() override;
    void initwithData_operate(const userEeyeInfo& eye, int operation);
    // Forwards to initwithData_operate, so a caller that knows only the CollectEditorTargetCell
    // interface fills the editor in the same way as a direct caller.
    void setEeyeInfo_operation(const userEeyeInfo& eye, int operation) override { initwithData_operate(eye, operation); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void fristInCell() override;
    void notFirstInCell() override;
    bool shouldAutorotateToInterfaceOrientation(int orientation) override;

    void savetext();
    // Goes back without calling savetext itself.
    void dealReturn() { returnLastCell(true); }
    // Code and speed of the kind at index0 (0 to 12).
    static int32_t returnCode(int index0);
    static int32_t returnSpeed(int index0);

    int tableView_numberOfRowsInSection(pellox::ui::TableView& table, int section) override;
    std::shared_ptr<pellox::ui::TableViewCell> tableView_cellForRowAtIndexPath(pellox::ui::TableView& table,
                                                                              const pellox::ui::IndexPath& path) override;
    double tableView_heightForRowAtIndexPath(pellox::ui::TableView&, const pellox::ui::IndexPath&) override {
        return 40;
    }
    void tableView_didSelectRowAtIndexPath(pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;
    void scrollViewWillBeginDragging(pellox::ui::ScrollView& scrollView) override;
    bool textFieldShouldReturn(pellox::ui::TextField& field) override;

    int a() const { return *m_a; }
    const userEeyeInfo& m_info() const { return m_info_; }
    const std::string& nameEntry() const { return m_nameEntry; }
    bool m_bIsChangFileText() const { return m_bIsChangFileText_; }
    // The editor keeps ownership. The pointer is null until the field has been made, so check it
    // before use; the same holds for m_tableView.
    pellox::ui::TextField* eyenameTextField() const { return m_eyenameTextField.get(); }
    pellox::ui::TableView* m_tableView() const { return m_tableView_.get(); }

  private:
    void pushTypePicker();

    // A copy held by value: changes made to it here do not reach the record the caller passed in
    // until they are saved.
    userEeyeInfo m_info_;
    int m_op = kAdd;
    // A shared int and not a plain one, so another holder of the pointer sees the same number. It
    // starts at 1, and a() dereferences it without a check, so it must not be left null.
    std::shared_ptr<int> m_a = std::make_shared<int>(1);
    std::string m_nameEntry = kDefaultName;
    bool m_bIsChangFileText_ = false;
    std::shared_ptr<pellox::ui::NavigationItem> m_naviItem;
    std::shared_ptr<pellox::ui::TableView> m_tableView_;
    std::shared_ptr<pellox::ui::TextField> m_eyenameTextField;
};
