/*
 * Turns a list of row descriptions into a table of text fields with a large button under it, and
 * serves as data source and delegate for both table and fields. Titles, fields and typing limits
 * sit in three vectors with one index, the row, which the table and text callbacks rely on. The
 * button and the last field's return key both end in submit(), where a derived form checks its
 * input and calls send().
 */
#include "screens/account/Cell_Set_UserForm.h"

#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "userdata/account/LoginUserInfo.h"

using namespace pellox::ui;

namespace {
constexpr double kFormLineHeight = 40;
}

// Table and fields are shared and may outlive the form, while their delegates point back at it;
// both links are cut here. The table is null when the form was never built.
Cell_Set_UserForm::~Cell_Set_UserForm() {
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
    for (auto& f : m_fields)
        if (f) f->setDelegate(nullptr);
}

double Cell_Set_UserForm::buildForm(const std::vector<Row>& rows, const char* buttonName, const char* buttonTitle) {
    const Rect content = contentFrame();
    m_arrTitles.clear();
    m_fields.clear();
    m_most.clear();
    for (size_t i = 0; i < rows.size(); ++i) {
        auto f = textFieldWithType_placeholder(rows[i].kind, rows[i].placeholder);
        f->setName(rows[i].name);
        f->setTag(static_cast<int>(i) + 1);
        f->setFont(Font::systemFont(16));
        f->setReturnKeyType(i + 1 < rows.size() ? ReturnKeyType::Next : ReturnKeyType::Done);
        f->setDelegate(this);
        m_arrTitles.emplace_back(rows[i].title);
        m_fields.push_back(std::move(f));
        m_most.push_back(rows[i].most);
    }
    // One row gives 40 + 40 = 80, three rows 160. The button starts 45 below that and is 40 high,
    // so a one-row form returns content top + 165.
    const double height = kFormLineHeight * static_cast<double>(rows.size()) + 40;
    m_tableView = std::make_shared<TableView>(Rect(0, content.origin.y, content.size.width, height),
                                              TableViewStyle::Grouped);
    m_tableView->setName("m_tableView");
    m_tableView->setRowHeight(kFormLineHeight);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    view()->setBackgroundColor(m_tableView->backgroundColor());

    const double y = content.origin.y + height + 45;
    m_submitBtn = addLargeButton(Rect(20, y, content.size.width - 40, 40), buttonName, buttonTitle, "green_3.png",
                                 "green_3_push.png", [this] { submit(); });
    putInForm({m_tableView, m_submitBtn}, {m_submitBtn});
    return y + 40;
}

bool Cell_Set_UserForm::shouldAutorotateToInterfaceOrientation(int orientation) {
    view()->endEditing(true);
    return Cell_Set_UserBase::shouldAutorotateToInterfaceOrientation(orientation);
}

int Cell_Set_UserForm::tableView_numberOfRowsInSection(TableView&, int) { return static_cast<int>(m_arrTitles.size()); }

std::shared_ptr<TableViewCell> Cell_Set_UserForm::tableView_cellForRowAtIndexPath(TableView&, const IndexPath& path) {
    // The title is read unchecked, so a form that counts extra rows must answer for them itself; a
    // titled row without a field gets a plain cell.
    const auto row = static_cast<size_t>(path.row);
    return formCell(m_arrTitles[row], row < m_fields.size() ? m_fields[row] : nullptr);
}

void Cell_Set_UserForm::scrollViewWillBeginDragging(ScrollView&) { view()->endEditing(true); }

bool Cell_Set_UserForm::textField_shouldChangeCharactersInRange_replacementString(TextField& f, TextRange range,
                                                                                   const std::string& replacement) {
    // Fields are matched by address. A limit of 0, or a field that is not of this form, lets the
    // change through.
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (&f == m_fields[i].get() && m_most[i] > 0) return fitsLimit(f, range, replacement, m_most[i]);
    return true;
}

bool Cell_Set_UserForm::textFieldShouldReturn(TextField& f) {
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (&f != m_fields[i].get()) continue;
        // With two rows, return in row 0 moves to row 1 and return in row 1 submits; a one-row
        // form submits at once.
        if (i + 1 < m_fields.size()) {
            m_fields[i + 1]->becomeFirstResponder();
        } else {
            f.endEditing(true);
            submit();
        }
        break;
    }
    return true;
}

// A null refusal means that the checks found nothing.
bool Cell_Set_UserForm::passes(const char* refusal, int32_t gravity) {
    if (!refusal) return true;
    showToast_gravity(refusal, gravity);
    return false;
}

bool Cell_Set_UserForm::hasAccessToken() {
    const OptText token = LoginUserInfo::Instance().token();
    if (token && !token->empty()) return true;
    showToast_gravity(kUnknownErrorMsg, kBottomGravity);
    return false;
}

void Cell_Set_UserForm::send(std::function<void(RespondMsgInfo&)> call, AnswerToast toast,
                             std::function<void(const RespondMsgInfo&, int32_t)> after) {
    // The dialog goes up before the request starts and comes down before the answer's toast is
    // shown.
    creatDialog_message_title_type(kSubmitDialogId, "", kSubmitTitle, kDialogWait);
    callAccountService(
        std::move(call),
        [this, toast](const RespondMsgInfo& reply) {
            cancelDialog();
            if (toast.durationMs > 0) showToast_duration(messageOf(reply), toast.durationMs);
            else showToast_gravity(messageOf(reply), toast.gravity);
        },
        std::move(after));
}
