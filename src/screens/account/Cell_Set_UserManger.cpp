/*
 * Shows the account's summary, opens the screens that edit it and carries out the two ways of
 * leaving the account. Exit and logout share one confirmation path: confirm shows the alert and
 * notes which of the two was asked, and the alert's answer then switches to the public user. Only
 * a logout goes on to delete the account's data. The summary is read anew whenever the user comes
 * back from another screen.
 */
#include "screens/account/Cell_Set_UserManger.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/account/Cell_Set_SafeInstall.h"
#include "userdata/account/AccountSession.h"
#include "userdata/account/LoginUserInfo.h"
#include "userdata/account/UserQJEDBManger.h"
#include "userdata/store/UserDataEeyeCache.h"
#include "userdata/store/UserDataHistoryDestManger.h"
#include "userdata/store/UserDataMarkIF.h"
#include "userdata/sync/UserServiceData.h"
#include "userdata/track/UserDataTrackManger.h"

using namespace pellox::ui;

std::shared_ptr<Cell_Set_UserManger> Cell_Set_UserManger::initWithUpdateInfo(bool update) {
    auto screen = CellBase::create<Cell_Set_UserManger>();
    screen->m_bUpdate = update;
    return screen;
}

// The alert may still be held elsewhere when the screen goes, so it and the table must lose their
// pointers to this object.
Cell_Set_UserManger::~Cell_Set_UserManger() {
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
    if (m_alert) m_alert->setDelegate(nullptr);
}

void Cell_Set_UserManger::initMemberVal() {
    Cell_Set_UserBase::initMemberVal();
    m_arrSection1Titles = {"峦汐号", "昵称", "城市"};
    m_arrSection2Titles = {"编辑信息", "安全设置", "修改密码"};
    readSummary();
}

void Cell_Set_UserManger::readSummary() {
    LoginUserInfo& user = LoginUserInfo::Instance();
    // The order must match m_arrSection1Titles, since the cells pair the two by row: account
    // number, nickname, city.
    m_arrSection1Contexts = {user.userAccount().value_or(""), user.nickName(), user.residence()};
    // The first call comes from initMemberVal, before the table exists.
    if (m_tableView) m_tableView->reloadData();
}

void Cell_Set_UserManger::viewDidLoad() {
    Cell_Set_UserBase::viewDidLoad();
    const Rect content = contentFrame();
    // The table leaves 70 at the bottom for the logout button. With a content height of 480 from
    // 0, the table ends at 410 and the button covers 420 to 464.
    m_tableView = std::make_shared<TableView>(Rect(0, content.origin.y, content.size.width, content.size.height - 70),
                                              TableViewStyle::Grouped);
    m_tableView->setName("m_tableView");
    m_tableView->setRowHeight(40);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    view()->addSubview(m_tableView);
    view()->setBackgroundColor(m_tableView->backgroundColor());
    m_zhuxiao = addLargeButton(Rect(20, content.origin.y + content.size.height - 60, content.size.width - 40, 44),
                               "m_zhuxiao", "注销", "red_3.png", "red_3_push.png", [this] { dealLogoutBtn(); });
}

// The profile may have been edited on a screen opened from here, so the summary is read again.
void Cell_Set_UserManger::notFirstInCell() {
    Cell_Set_UserBase::notFirstInCell();
    readSummary();
}

void Cell_Set_UserManger::viewDidAppear(bool animated) {
    Cell_Set_UserBase::viewDidAppear(animated);
    m_bUpdate = true;
}

int Cell_Set_UserManger::tableView_numberOfRowsInSection(TableView&, int section) {
    if (section == 0) return static_cast<int>(m_arrSection1Titles.size());
    if (section == 1) return static_cast<int>(m_arrSection2Titles.size());
    return 1;
}

std::shared_ptr<TableViewCell> Cell_Set_UserManger::tableView_cellForRowAtIndexPath(TableView&, const IndexPath& path) {
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Value1, std::string());
    const auto row = static_cast<size_t>(path.row);
    cell->textLabel()->setFont(Font::systemFont(15));
    cell->detailTextLabel()->setFont(Font::systemFont(15));
    if (path.section == 0) {
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        cell->textLabel()->setText(m_arrSection1Titles[row]);
        // A row without a value shows an empty detail instead of reading past the end.
        cell->detailTextLabel()->setText(row < m_arrSection1Contexts.size() ? m_arrSection1Contexts[row] : "");
    } else if (path.section == 1) {
        cell->textLabel()->setText(m_arrSection2Titles[row]);
        cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    } else {
        cell->textLabel()->setText("退出");
    }
    return cell;
}

void Cell_Set_UserManger::tableView_didSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    // Deselecting first keeps the row from staying highlighted on return. Section 0 only shows
    // data, so a tap there does nothing more.
    table.deselectRowAtIndexPath_animated(path, true);
    if (path.section == 1) {
        if (path.row == 0) pushCellNamed_animated("Cell_Set_UserInfoEdit", true);
        if (path.row == 1) setUserSafeMail();
        if (path.row == 2) pushCellNamed_animated("Cell_Set_RevisePassword", true);
    } else if (path.section == 2) {
        dealExit();
    }
}

void Cell_Set_UserManger::setUserSafeMail() {
    const OptText account = LoginUserInfo::Instance().userAccount();
    OptText mail;
    // The stored mail is looked up only with an account at hand. With no account or no mail, the
    // next screen gets an empty string.
    if (account) mail = UserServiceData::Instance().getUserAccountMangerSafeMail(*account);
    pushToViewController_animated(Cell_Set_SafeInstall::initWithOldSafeMail(mail.value_or("")), true);
}

// Adds up what four stores have not uploaded yet: 2 marks and 1 track give 3, and anything but 0
// makes logout show the stronger warning.
int32_t Cell_Set_UserManger::getNoSendDataCnt() {
    return UserDataMarkIF::getNoSendMarkDataCnt() + UserDataHistoryDestIF::getNoSendHistoryDestDataCnt() +
           UserDataEeyeIF::getNoSendEyeDataCnt() + UserDataTrackIF::getNoSendTrackDataCnt();
}

void Cell_Set_UserManger::confirm(const char* message, bool logout) {
    // An earlier alert is detached before it is replaced, so a late answer to it cannot act on the
    // new question.
    if (m_alert) m_alert->setDelegate(nullptr);
    m_alert = std::make_shared<AlertView>("提示", message, this, "是", std::vector<std::string>{"否"});
    m_alert->setName(logout ? "m_alertViewLayOut" : "m_alertViewExit");
    // Set before the alert shows, because the answer is handled by this flag and not by the text.
    m_alertIsLogout = logout;
    m_alert->show();
}

void Cell_Set_UserManger::dealLogoutBtn() { confirm(getNoSendDataCnt() == 0 ? kLogoutText : kForcedLogoutText, true); }

void Cell_Set_UserManger::dealExit() { confirm(kExitText, false); }

void Cell_Set_UserManger::alertView_clickedButtonAtIndex(AlertView& alert, int index) {
    // The screen's own confirmations bypass the shared alert handling; notices do not.
    if (&alert != m_alert.get()) {
        Cell_Set_UserBase::alertView_clickedButtonAtIndex(alert, index);
        return;
    }
    // Index 0 is the "是" button; any other answer leaves the account as it is.
    if (index != 0) return;
    // The account number is taken before the log-out, because the current user is a different one
    // after it.
    const std::string account = LoginUserInfo::Instance().userAccount().value_or("");
    // Both ways out pass here and keep the data; the deletion below is an extra step for logout,
    // done once the account is no longer the current one.
    changeAccountToPublic();
    // Only a real account's own folder: a damaged stored name must never reach a
    // folder of someone else or the data of nobody logged in.
    if (m_alertIsLogout && checkQJAccount(account)) UserQJEDBManger::Instance().deleAccountAllData(account);
    returnLastCell(true);
}

void Cell_Set_UserManger::changeAccountToPublic() { usersession::logOutKeepingData(); }
