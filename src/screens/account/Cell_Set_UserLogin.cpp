/*
 * Shows the login form, checks what was typed and runs the password grant in the background, then
 * comes back to the main thread to leave the screen or tell why it failed. The account drop-down
 * opens as an extra table row between account and password, so the titles, the row count and the
 * cell choice all follow its open state. Success returns to the previous screen, while a failed
 * login, skipping and going back each log out to the public user. The last two then cut the screen
 * stack where a known screen is found in it.
 */
#include "screens/account/Cell_Set_UserLogin.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/framework/CellFactory.h"
#include "screens/widgets/NoticeDialogs.h"
#include "userdata/account/AccountSession.h"
#include "userdata/account/UserQJEDBManger.h"
#include "userdata/account/UserQJService.h"

using namespace pellox::ui;

namespace {

constexpr double kFormRowHeight = 40;

}  // namespace

// The three callbacks serve the drop-down: end the typing, add or remove the list's row, and take
// over the chosen account. They capture this, which holds because the drop-down is a member, and
// m_accountField is looked up only when an account is chosen, so it may still be null here.
Cell_Set_UserLogin::Cell_Set_UserLogin()
    : m_dropDown({[this] { view()->endEditing(true); }, [this](bool open) { editTableView_indexPaths_operation(open); },
                  [this](const std::string& account) { m_accountField->setText(account); }}) {}

// The table and the fields are shared and point back to this screen, so the links are cut here in
// case someone still holds them afterwards. The null checks cover a screen whose view was never
// loaded.
Cell_Set_UserLogin::~Cell_Set_UserLogin() {
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
    for (auto* field : {m_accountField.get(), m_passwordField.get()})
        if (field) field->setDelegate(nullptr);
}

void Cell_Set_UserLogin::initMemberVal() {
    Cell_Set_UserBase::initMemberVal();
    // Two titles stand for the closed list: index 0 is the account row, index 1 the password row.
    // viewDidLoad fills the fields from the values set here, so this has to run first.
    m_arrTitles = {"峦汐号", "密码"};
    UserQJEDBManger& store = UserQJEDBManger::Instance();
    m_strAutoAccount = store.getAutoLoginAccount();
    m_dropDown.load(store.getHistoryAccount(), m_strAutoAccount);
    m_strPassword.clear();
}

void Cell_Set_UserLogin::viewDidLoad() {
    Cell_Set_UserBase::viewDidLoad();
    const Rect content = contentFrame();
    m_skipBtn = addBarButton("m_skipBtn", "跳过", [this] { skipLogin(); });

    m_tableView = std::make_shared<TableView>(Rect(0, content.origin.y + 10, content.size.width, 160),
                                              TableViewStyle::Grouped);
    m_tableView->setName("m_tableView");
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    view()->addSubview(m_tableView);

    m_dropDown.makeViews();

    m_accountField = textFieldWithType_placeholder(1, "请输入帐号");
    m_accountField->setName("accountTextfield");
    m_accountField->setText(m_strAutoAccount.value_or(""));
    m_accountField->setDelegate(this);
    m_passwordField = textFieldWithType_placeholder(2, "请输入密码");
    m_passwordField->setName("passwordTextfield");
    m_passwordField->setText(m_strPassword);
    m_passwordField->setDelegate(this);
    for (auto* field : {m_accountField.get(), m_passwordField.get()}) field->setFont(Font::systemFont(16));

    // The table ends at 170 below the content's top (10 + 160), which leaves 10 before the login
    // button. The second button row starts 15 under it (55 - 40). With a content width of 320, the
    // left button covers 20 to 155 and the right one 165 to 300.
    const double y = content.origin.y + 180;
    m_landBtn = std::make_shared<Button>(Rect(20, y, content.size.width - 40, 40));
    m_landBtn->setName("m_landBtn");
    m_landBtn->setTitle_forState("登录", kControlStateNormal);
    m_landBtn->addTarget(ControlEvent::TouchUpInside, [this] { userLogin(); });
    view()->addSubview(m_landBtn);
    m_shortLandBtn = std::make_shared<Button>(Rect(20, y + 55, 135, 36));
    m_shortLandBtn->setName("m_shortLandBtn");
    m_shortLandBtn->setTitle_forState("注册", kControlStateNormal);
    m_shortLandBtn->addTarget(ControlEvent::TouchUpInside, [this] { userRegister(); });
    view()->addSubview(m_shortLandBtn);
    m_findPasswordBtn = std::make_shared<Button>(Rect(content.size.width - 155, y + 55, 135, 36));
    m_findPasswordBtn->setName("m_findPasswordBtn");
    m_findPasswordBtn->setTitle_forState("找回密码", kControlStateNormal);
    m_findPasswordBtn->setTitleColor_forState(blackColor(), kControlStateNormal);
    m_findPasswordBtn->addTarget(ControlEvent::TouchUpInside, [this] { findPassword(); });
    view()->addSubview(m_findPasswordBtn);
    putInForm({m_tableView, m_landBtn, m_shortLandBtn, m_findPasswordBtn},
              {m_landBtn, m_shortLandBtn, m_findPasswordBtn});
    // The login and register buttons get their images only in the two orientation methods, so one
    // is called once both buttons exist.
    portraitActorPostion(0);
}

void Cell_Set_UserLogin::portraitActorPostion(int) {
    // An orientation call can come before viewDidLoad has made the buttons. One check is enough
    // for both, as they are made together there.
    if (!m_landBtn) return;
    setImages_forButton(*m_shortLandBtn, "bule_1.png", "bule_1_push.png");
    setImages_forButton(*m_landBtn, "green_1.png", "green_1_push.png");
}

void Cell_Set_UserLogin::orientationActorPostion(int) {
    if (!m_landBtn) return;
    setImages_forButton(*m_shortLandBtn, "bule_2.png", "bule_2_push.png");
    setImages_forButton(*m_landBtn, "green_2.png", "green_2_push.png");
}

void Cell_Set_UserLogin::login() {
    view()->endEditing(true);
    // Only the account is trimmed; the password is checked and sent exactly as typed.
    const std::string account = trimmed(m_accountField ? m_accountField->textValue() : std::string());
    const std::string password = m_passwordField ? m_passwordField->textValue() : std::string();
    // A null result means the input may be sent; otherwise it is the text to show, and no request
    // starts.
    if (const char* refusal = refusalOfAccount_password(account, password)) {
        showToast_gravity(refusal, kCenterGravity);
        return;
    }
    creatDialog_message_title_type(kLoginDialogId, "", "登录中...", kDialogWait);
    // The task holds the screen weakly and has its own copies of the account and password, so the
    // user may leave while the request runs.
    std::weak_ptr<ViewController> weak = weak_from_this();
    runInBackground([weak, account, password] {
        OauthInfo oauth;
        RespondMsgInfo reply = UserQJService::passwordLogin(account, password, &oauth);
        separateServerFailure(reply);
        // What to tell when the login holds for this run only: the store keeps none of it.
        std::string notKept;
        // A login that could not be stored still counts as a success: only the notice is added,
        // and the screen closes as usual. Every other status, not just a refusal, logs out to the
        // public user.
        if (reply.status() == RespondStatus::Success) {
            if (!usersession::takePasswordLogin(account, oauth))
                notKept = UserQJEDBManger::Instance().refusedNotice();
        } else {
            logOutToPublic();
        }
        // Views and dialogs are touched on the main thread only. The notice comes before the check
        // for the screen, so it does not depend on the screen still being there.
        pellox::foundation::performOnMainThread([weak, reply, notKept] {
            // Logged in, but the next start will not find the login: said now, not only at the start.
            NoticeDialogs::Instance().show(notKept);
            auto self = std::dynamic_pointer_cast<Cell_Set_UserLogin>(weak.lock());
            if (!self) return;
            self->cancelDialog();
            if (reply.status() == RespondStatus::Success) {
                self->returnLastCell(true);
                return;
            }
            self->showToast_gravity(messageOf(reply), kCenterGravity);
            // Only a refusal empties the password. After other failures it stays, so the user can
            // try again without typing it anew.
            if (reply.status() == RespondStatus::Refused && self->m_passwordField) self->m_passwordField->setText("");
        });
    });
}

void Cell_Set_UserLogin::userRegister() { pushCellNamed_animated("Cell_Set_UserRegister", true); }

void Cell_Set_UserLogin::findPassword() { pushCellNamed_animated("Cell_Set_UserFindPassword", true); }

// When the class is not in the stack, nothing is changed and false lets the caller try another
// way. For example, a stack of A, Cell_Set_UserQJ, B and this screen, cut after Cell_Set_UserQJ,
// keeps the first two.
bool Cell_Set_UserLogin::cutStackAfter(const std::string& className) {
    Stack kept = stackThrough(className);
    if (kept.empty()) return false;
    replaceStack(std::move(kept));
    return true;
}

void Cell_Set_UserLogin::skipLogin() {
    UserQJEDBManger::Instance().setUserSkip(true);
    logOutToPublic();
    // The order is the preference: the favorites screen first, then the account screen. The first
    // cut that works ends the search, and with neither in the stack only this screen is left.
    if (cutStackAfter("Cell_Favorite_All") || cutStackAfter("Cell_Set_UserQJ")) return;
    returnLastCell(true);
}

// Unlike skipLogin, this does not record a skip and does not look for the favorites screen.
void Cell_Set_UserLogin::dealReturn() {
    logOutToPublic();
    if (cutStackAfter("Cell_Set_UserQJ")) return;
    returnLastCell(true);
}

// The titles change before the table is told, because the table takes its row count from them and
// the count must fit the inserted or deleted row. Opening turns two titles into three, with an
// empty one at index 1 and the password moved to index 2. Closing erases index 1, so it must only
// follow an opening, or the password's title would go.
void Cell_Set_UserLogin::editTableView_indexPaths_operation(bool insert) {
    const IndexPath row{0, 1};
    if (insert) {
        m_arrTitles.insert(m_arrTitles.begin() + 1, std::string());
        m_tableView->insertRowsAtIndexPaths_withRowAnimation({row}, TableViewRowAnimation::Middle);
    } else {
        m_arrTitles.erase(m_arrTitles.begin() + 1);
        m_tableView->deleteRowsAtIndexPaths_withRowAnimation({row}, TableViewRowAnimation::Middle);
    }
}

int Cell_Set_UserLogin::tableView_numberOfRowsInSection(TableView&, int) {
    return static_cast<int>(m_arrTitles.size());
}

std::shared_ptr<TableViewCell> Cell_Set_UserLogin::tableView_cellForRowAtIndexPath(TableView&, const IndexPath& path) {
    if (path.row == 0) {
        auto cell = formCell(m_arrTitles[0], m_accountField);
        cell->setAccessoryView(m_dropDown.arrow());
        return cell;
    }
    // While the list is open, row 1 is the list and the password is row 2; while closed, row 1 is
    // the password. The last line serves both cases, since the titles shift along with the rows.
    if (m_dropDown.isOpen() && path.row == 1) return m_dropDown.listRow(formCell("", nullptr));
    return formCell(m_arrTitles[static_cast<size_t>(path.row)], m_passwordField);
}

double Cell_Set_UserLogin::tableView_heightForRowAtIndexPath(TableView&, const IndexPath& path) {
    // The same test as in the cell method, so the list's height goes to the row that holds the
    // list.
    return m_dropDown.isOpen() && path.row == 1 ? AccountDropDown::kListRowHeight : kFormRowHeight;
}

void Cell_Set_UserLogin::scrollViewWillBeginDragging(ScrollView&) { view()->endEditing(true); }

bool Cell_Set_UserLogin::textField_shouldChangeCharactersInRange_replacementString(TextField& field,
                                                                                    TextRange range,
                                                                                    const std::string& replacement) {
    // The limits are 8 for the account and 16 for the password; returning false makes the field
    // drop the edit.
    if (&field == m_accountField.get()) return fitsLimit(field, range, replacement, kAccountMost);
    if (&field == m_passwordField.get()) return fitsLimit(field, range, replacement, kPasswordMost);
    return true;
}

void Cell_Set_UserLogin::textFieldDidBeginEditing(TextField&) {
    // The check keeps a closed list untouched when typing starts.
    if (m_dropDown.isOpen()) downAccount();
}

// The return key submits from either field; with one still unfit, login shows the refusal instead
// of sending.
bool Cell_Set_UserLogin::textFieldShouldReturn(TextField&) {
    login();
    return true;
}
