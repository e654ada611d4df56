/*
 * Builds a one-row form, fills it with the auto-login account and hangs a drop-down of the stored
 * accounts on an arrow in that row. The drop-down reports back through three callbacks: one ends
 * editing, one adds or removes the list row, one writes the picked account into the field. Row
 * count, cells and heights follow whether the list is open. The submit trims and checks the
 * account, then leaves dialog, request and answer to the base form.
 */
#include "screens/account/Cell_Set_UserFindPassword.h"

#include "platform/ui/Button.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "userdata/account/UserQJEDBManger.h"
#include "userdata/account/UserQJService.h"

using namespace pellox::ui;

Cell_Set_UserFindPassword::Cell_Set_UserFindPassword()
    : m_dropDown({[this] { view()->endEditing(true); }, [this](bool open) { editTableView_indexPaths_operation(open); },
                  [this](const std::string& account) { accountTextField()->setText(account); }}) {}

void Cell_Set_UserFindPassword::initMemberVal() {
    Cell_Set_UserForm::initMemberVal();
    UserQJEDBManger& store = UserQJEDBManger::Instance();
    m_dropDown.load(store.getHistoryAccount(), store.getAutoLoginAccount());
}

void Cell_Set_UserFindPassword::viewDidLoad() {
    Cell_Set_UserForm::viewDidLoad();
    // The account field exists only once the form is built, so its text is set after this; 8 is
    // its typing limit.
    buildForm({{"峦汐号", "accountTextField", 1, "", 8}}, "m_landBtn", "找回密码");
    m_dropDown.makeViews();
    accountTextField()->setText(UserQJEDBManger::Instance().getAutoLoginAccount().value_or(""));
}

void Cell_Set_UserFindPassword::editTableView_indexPaths_operation(bool insert) {
    // The one-row form grows by the list's row and the button moves down with it.
    const double by = insert ? AccountDropDown::kListRowHeight : -AccountDropDown::kListRowHeight;
    Rect table = m_tableView->frame();
    table.size.height += by;
    m_tableView->setFrame(table);
    Rect button = m_submitBtn->frame();
    button.origin.y += by;
    m_submitBtn->setFrame(button);
    // The row count adds the list row from isOpen(), so the drop-down must have switched its state
    // before the table counts again.
    const IndexPath row{0, 1};
    if (insert) m_tableView->insertRowsAtIndexPaths_withRowAnimation({row}, TableViewRowAnimation::Middle);
    else m_tableView->deleteRowsAtIndexPaths_withRowAnimation({row}, TableViewRowAnimation::Middle);
}

int Cell_Set_UserFindPassword::tableView_numberOfRowsInSection(TableView& table, int section) {
    return Cell_Set_UserForm::tableView_numberOfRowsInSection(table, section) + (m_dropDown.isOpen() ? 1 : 0);
}

std::shared_ptr<TableViewCell> Cell_Set_UserFindPassword::tableView_cellForRowAtIndexPath(TableView& table,
                                                                                        const IndexPath& path) {
    // Answered before the base is asked: the base looks up a title by row, and this form has a
    // title for row 0 alone.
    if (path.row == 1 && m_dropDown.isOpen()) return m_dropDown.listRow(formCell("", nullptr));
    auto cell = Cell_Set_UserForm::tableView_cellForRowAtIndexPath(table, path);
    if (path.row == 0) cell->setAccessoryView(m_dropDown.arrow());
    return cell;
}

double Cell_Set_UserFindPassword::tableView_heightForRowAtIndexPath(TableView& table, const IndexPath& path) {
    if (path.row == 1 && m_dropDown.isOpen()) return AccountDropDown::kListRowHeight;
    return table.rowHeight();
}

void Cell_Set_UserFindPassword::textFieldDidBeginEditing(TextField&) {
    if (m_dropDown.isOpen()) downAccount();
}

void Cell_Set_UserFindPassword::submit() {
    view()->endEditing(true);
    const std::string account = trimmed(accountTextField()->textValue());
    const char* refusal = nullptr;
    // Emptiness is tested first, so that a blank field gets its own message and not the one for a
    // malformed account.
    if (account.empty()) refusal = kNoAccountText;
    else if (!checkQJAccount(account)) refusal = kBadAccountText;
    if (!passes(refusal, kBottomGravity)) return;
    send(
        [account](RespondMsgInfo& reply) {
            UserQJService::findUserPassword_account_returnMsg(std::string(kAccountPlatform), account, &reply);
        },
        AnswerToast{.durationMs = kAnswerToastMs});
}
