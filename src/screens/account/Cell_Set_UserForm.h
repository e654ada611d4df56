// A one-section account form: titled rows of text fields, the return key walking down the
// rows to the submit, and its request sent under the "信息提交中..." dialog with the
// answer shown as a toast.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/table/TableViewProtocols.h"
#include "platform/ui/text/TextField.h"
#include "screens/account/Cell_Set_UserBase.h"

namespace pellox::ui {
class TableView;
}

class Cell_Set_UserForm : public Cell_Set_UserBase,
                          public pellox::ui::TableViewDataSource,
                          public pellox::ui::TableViewDelegate,
                          public pellox::ui::TextFieldDelegate {
  public:
    static constexpr int kSubmitDialogId = 0;
    static constexpr const char* kSubmitTitle = "信息提交中...";
    // The time of the password forms' answers.
    static constexpr int32_t kAnswerToastMs = 1500;

    ~Cell_Set_UserForm() override;
    bool shouldAutorotateToInterfaceOrientation(int orientation) override;

    virtual void submit() = 0;

    int tableView_numberOfRowsInSection(pellox::ui::TableView& table, int section) override;
    std::shared_ptr<pellox::ui::TableViewCell> tableView_cellForRowAtIndexPath(
        pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;
    void scrollViewWillBeginDragging(pellox::ui::ScrollView& scrollView) override;
    bool textField_shouldChangeCharactersInRange_replacementString(pellox::ui::TextField& field,
                                                                    pellox::ui::TextRange range,
                                                                    const std::string& replacement) override;
    bool textFieldShouldReturn(pellox::ui::TextField& field) override;

    pellox::ui::TextField* field(size_t row) const { return row < m_fields.size() ? m_fields[row].get() : nullptr; }
    pellox::ui::TableView* tableView() const { return m_tableView.get(); }

  protected:
    struct Row {
        const char* title;
        const char* name;  // the field's
        int kind;          // of textFieldWithType_placeholder
        const char* placeholder;
        size_t most;  // 0: not limited
    };
    // The form under the title bar and the large button under it; returns the button's bottom.
    double buildForm(const std::vector<Row>& rows, const char* buttonName, const char* buttonTitle);

    // How the answer shows: at a gravity for the toast's default time, or at the bottom for
    // a time of its own (durationMs above 0).
    struct AnswerToast {
        int32_t gravity = kBottomGravity;
        int32_t durationMs = 0;
    };
    // The request under the dialog; the answer as a toast. `after` runs on the background
    // queue with the last reply (see callAccountService).
    void send(std::function<void(RespondMsgInfo&)> call, AnswerToast toast,
              std::function<void(const RespondMsgInfo&, int32_t)> after = {});
    // The first failure shown at the gravity; true when there was none.
    bool passes(const char* refusal, int32_t gravity);
    // The current user holds an access token, else "未知错误" is shown and no request made.
    bool hasAccessToken();

    std::shared_ptr<pellox::ui::TableView> m_tableView;
    std::vector<std::string> m_arrTitles;
    std::vector<std::shared_ptr<pellox::ui::TextField>> m_fields;
    std::vector<size_t> m_most;
    std::shared_ptr<pellox::ui::Button> m_submitBtn;
};
