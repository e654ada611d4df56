/*
 * Shows the login state as a two-row table, one row for the account and one for the favourites,
 * with a login button below. LoginUserInfo holds the state; resetLoginInfo turns it into row
 * texts, hides or shows the button and reloads the table, so a change of login has to be followed
 * by that call. A tap on the account row hands a changed profile to the server, loads the stored
 * one into LoginUserInfo and then opens the account page. A tap on the favourites row may lead
 * through an intro page, which replaces itself on the navigation stack with the favourites, with
 * or without the sign-up on top.
 */
#include "screens/account/Cell_Set_UserQJ.h"

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/framework/CellFactory.h"
#include "screens/framework/UILib_Common.h"
#include "screens/framework/UseAndStudyManger.h"
#include "userdata/account/LoginUserInfo.h"
#include "userdata/account/UserQJService.h"
#include "userdata/sync/UserServiceData.h"

using namespace pellox::ui;

namespace {

// Fits the 36-point picture placed at y = 9 in each cell: 9 + 36 + 9 = 54. The lower label ends at
// 30 + 20 = 50.
constexpr double kCentreRowHeight = 54;
constexpr int kTagImage = 3;
constexpr int kTagTitle = 4;
constexpr int kTagDetail = 5;

// An offline login (NotRenewed) counts as logged in too; only Nobody does not.
bool loggedIn() { return LoginUserInfo::Instance().userLogined() != UserLoginState::Nobody; }

// The setter comes as a member pointer, so one test serves every profile field. A missing or empty
// value leaves what LoginUserInfo already holds.
void copyIfSet(const OptText& value, void (LoginUserInfo::*set)(const std::string&)) {
    if (value && !value->empty()) (LoginUserInfo::Instance().*set)(*value);
}

}  // namespace

// The table was given this screen as a plain pointer and is shared with the view tree, so it is
// unhooked before the screen goes. It is null when viewDidLoad has not run.
Cell_Set_UserQJ::~Cell_Set_UserQJ() {
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

void Cell_Set_UserQJ::initMemberVal() {
    Cell_Set_UserBase::initMemberVal();
    // Titles and details are read by the same row number, and the row count comes from the titles:
    // both lists must keep the same length and order.
    m_arrTitles = {"管理帐户", "收藏夹"};
    // Starting texts only; resetLoginInfo replaces them by the real state when the screen appears.
    m_arrDetails = {"登录后可以使用", "云收藏未启动"};
    if (m_tableView) m_tableView->reloadData();
}

void Cell_Set_UserQJ::viewDidLoad() {
    Cell_Set_UserBase::viewDidLoad();
    const Rect content = contentFrame();
    // The table ends at 10 + 140 = 150 below the content's top, which leaves 20 points before the
    // login button at 170. Its two rows take 2 * 54 = 108, the rest is room for the grouped
    // style's margins.
    m_tableView = std::make_shared<TableView>(Rect(0, content.origin.y + 10, content.size.width, 140),
                                              TableViewStyle::Grouped);
    m_tableView->setName("m_tableView");
    m_tableView->setRowHeight(kCentreRowHeight);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    view()->addSubview(m_tableView);
    m_loginBtn = std::make_shared<Button>(Rect(20, content.origin.y + 170, content.size.width - 40, 40));
    m_loginBtn->setName("m_loginBtn");
    m_loginBtn->setTitle_forState("登录", kControlStateNormal);
    setImages_forButton(*m_loginBtn, "green_3.png", "green_3_push.png");
    m_loginBtn->addTarget(ControlEvent::TouchUpInside, [this] { userLogin(); });
    view()->addSubview(m_loginBtn);
}

void Cell_Set_UserQJ::viewWillAppear(bool animated) {
    Cell_Set_UserBase::viewWillAppear(animated);
    // The login may have changed on a screen opened from here, so the state is read again at each
    // appearance.
    resetLoginInfo();
}

void Cell_Set_UserQJ::notFirstInCell() {
    resetLoginInfo();
    if (m_tableView) m_tableView->reloadData();
}

// Also reached through loginStateChanged, possibly before viewDidLoad, hence the tests of button
// and table. With account 12345678 the first row reads "12345678已登录" when online and gets "（离线）"
// added when the login was not renewed; a missing account leaves just the state text.
void Cell_Set_UserQJ::resetLoginInfo() {
    LoginUserInfo& user = LoginUserInfo::Instance();
    const std::string account = user.userAccount().value_or("");
    switch (user.userLogined()) {
        case UserLoginState::Online:
            m_arrDetails = {account + "已登录", "收藏夹数据云同步已启动"};
            break;
        case UserLoginState::NotRenewed:
            m_arrDetails = {account + "已登录（离线）", "收藏夹数据云同步已启动（离线）"};
            break;
        default:
            m_arrDetails = {"登录后可以使用", "登录后启动云同步，数据不丢失"};
            break;
    }
    if (m_loginBtn) m_loginBtn->setHidden(loggedIn());
    // Comes after the texts are set, because the cells copy them while being built. The account
    // row's colour and picture also change only through this reload.
    if (m_tableView) m_tableView->reloadData();
}

void Cell_Set_UserQJ::userLogin() { pushCellNamed_animated("Cell_Set_UserLogin", true); }

// Uploads only from the state kProfileChanged. A profile being sent (257) or in step (512) is left
// alone, so repeated taps on the account row do not send it again.
void Cell_Set_UserQJ::checkUserMangerInfoEDB() {
    const OptText account = LoginUserInfo::Instance().userAccount();
    if (account && UserServiceData::Instance().getUserAccountMangerInfoState(*account) == kProfileChanged)
        sendUserMangerInfoToService();
}

void Cell_Set_UserQJ::sendUserMangerInfoToService() {
    // Shared by the callbacks below, which keep the record alive after this method has returned.
    auto profile = std::make_shared<UserMsgInfo>();
    // The store is read by the record's account.
    profile->setQjAccount(LoginUserInfo::Instance().userAccount());
    if (!UserServiceData::Instance().getUserAccoutMangerInfo(*profile)) return;
    // An offline login leaves before the sync state is touched: a changed profile stays marked as
    // changed, and a later tap on the account row tries again.
    if (LoginUserInfo::Instance().userLogined() != UserLoginState::Online) return;
    const std::string account = LoginUserInfo::Instance().userAccount().value_or("");
    profile->setInfoType(std::string("base"));
    // Set before the call is started, so that checkUserMangerInfoEDB no longer finds
    // kProfileChanged while the upload is under way.
    UserServiceData::Instance().setUserAccountMangerInfoState_state(account, kProfileSending);
    callAccountService(
        [profile](RespondMsgInfo& reply) { UserQJService::setUserMsgInfo_returnMsg(profile.get(), &reply); },
        [this](const RespondMsgInfo& reply) {
            cancelDialog();
            showToast_gravity(messageOf(reply), kBottomGravity);
        },
        [profile](const RespondMsgInfo& reply, int32_t renewal) { settleProfileUpload(*profile, reply, renewal); });
}

// Defaults go in first and the stored fields over them, which gives the stored values the last
// word. False means that no stored record was read and the defaults stand alone.
bool Cell_Set_UserQJ::getUserAccountMangerInfoFromEDB() {
    setDefaultLoginUerInfo();
    UserMsgInfo stored;
    stored.setQjAccount(LoginUserInfo::Instance().userAccount());
    if (!UserServiceData::Instance().getUserAccoutMangerInfo(stored)) return false;
    convertUserMsgInfoToLoginUserInfo_loginInfo(stored);
    return true;
}

// Lays the filled fields of the record over the current user. Since copyIfSet skips empty ones,
// this cannot clear a field; the account itself is not copied.
void Cell_Set_UserQJ::convertUserMsgInfoToLoginUserInfo_loginInfo(const UserMsgInfo& info) {
    copyIfSet(info.nickName(), &LoginUserInfo::setNickName);
    copyIfSet(info.gravatar(), &LoginUserInfo::setGravatar);
    copyIfSet(info.residence(), &LoginUserInfo::setResidence);
    copyIfSet(info.sex(), &LoginUserInfo::setSex);
    copyIfSet(info.birthday(), &LoginUserInfo::setBirthday);
    copyIfSet(info.mobile(), &LoginUserInfo::setMobile);
    copyIfSet(info.qq(), &LoginUserInfo::setQq);
    copyIfSet(info.weiBo(), &LoginUserInfo::setWeiBo);
}

void Cell_Set_UserQJ::dialogRespond_clickedButtonAtIndex(AlertView& dialog, int index) {
    // The base class deals with the answer first, so the rows below are rebuilt from the login
    // state it leaves behind.
    Cell_Set_UserBase::dialogRespond_clickedButtonAtIndex(dialog, index);
    if (&dialog == m_dialogUnline.get()) resetLoginInfo();
}

int Cell_Set_UserQJ::tableView_numberOfRowsInSection(TableView&, int) {
    return static_cast<int>(m_arrTitles.size());
}

// Builds a new cell at each call, so no colour or picture is carried over from an earlier login
// state. Any row other than 0 is drawn as the favourites, which stay enabled without a login.
std::shared_ptr<TableViewCell> Cell_Set_UserQJ::tableView_cellForRowAtIndexPath(TableView&, const IndexPath& path) {
    const bool account = path.row == 0;
    const bool enabled = !account || loggedIn();
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, std::string());
    cell->setName(account ? "Cell_Set_ImageView" : "Cell_Set_ImageCollectionView");
    cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    cell->setSelectionStyle(enabled ? TableViewCellSelectionStyle::Blue : TableViewCellSelectionStyle::None);
    // The favourites have a single picture; the account row has one for each of its two states.
    const char* picture = !account ? "icloudstore2.png" : enabled ? "userablemanger.png" : "userdisablemanger.png";
    auto image = std::make_shared<ImageView>(Rect(10, 9, 36, 36));
    image->setName(account ? "headImageView" : "headImageView1");
    image->setTag(kTagImage);
    image->setImage(imageNamed(picture));
    auto title = std::make_shared<Label>(Rect(56, 6, 200, 24));
    title->setName(account ? "contentLabel" : "contentLabel1");
    title->setTag(kTagTitle);
    title->setFont(Font::systemFont(18));
    title->setTextColor(enabled ? blackColor() : grayColor(0.5f));
    title->setText(m_arrTitles[static_cast<size_t>(path.row)]);
    auto detail = std::make_shared<Label>(Rect(56, 30, 220, 20));
    detail->setName(account ? "contentDetailLabel" : "contentDetailLabel1");
    detail->setTag(kTagDetail);
    detail->setFont(Font::systemFont(15));
    detail->setTextColor(grayColor(0.5f));
    detail->setText(m_arrDetails[static_cast<size_t>(path.row)]);
    // The casts give the braced list one common element type, without which the loop would not
    // compile.
    for (const auto& each : {std::static_pointer_cast<View>(image), std::static_pointer_cast<View>(title),
                             std::static_pointer_cast<View>(detail)})
        cell->contentView()->addSubview(each);
    return cell;
}

// Gives back no path for the account row while nobody is logged in, in step with its grey title
// and missing highlight.
std::optional<IndexPath> Cell_Set_UserQJ::tableView_willSelectRowAtIndexPath(TableView&, const IndexPath& path) {
    if (path.row == 0 && !loggedIn()) return std::nullopt;
    return path;
}

void Cell_Set_UserQJ::tableView_didSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    table.deselectRowAtIndexPath_animated(path, true);
    if (path.section != 0) return;
    if (path.row == 0) {
        // The upload is started from the stored record before that record is loaded for display;
        // the account page opens without waiting for the server.
        checkUserMangerInfoEDB();
        getUserAccountMangerInfoFromEDB();
        pushCellNamed_animated("Cell_Set_UserManger", true);
        return;
    }
    UseAndStudyManger& study = studyManager();
    // A logged-in user passes by without the key being marked, so the intro can still come up
    // after a later logout.
    if (study.isShowPictr(kStudyKey) && !loggedIn()) {
        // Marked before the page opens, so it does not matter how the user leaves it.
        study.setShowState_key(1, kStudyKey);
        pushCellNamed_animated("UserStudy", true);
        return;
    }
    pushCellNamed_animated("Cell_Favorite_All", true);
}

// --- the account intro ---------------------------------------------------------------------

void UserStudy::viewDidLoad() {
    Cell::viewDidLoad();
    // Added before the buttons, so that it lies beneath them.
    m_imageView = std::make_shared<ImageView>(view()->bounds());
    m_imageView->setName("m_imageView");
    view()->addSubview(m_imageView);
    // Faces of their own: the page's picture leaves their places clear.
    const auto button = [this](const char* name, const char* title, std::function<void()> action) {
        auto made = std::make_shared<Button>(Rect(0, 0, 122, 32));
        made->setName(name);
        made->setTitle_forState(title, kControlStateNormal);
        made->setBackgroundImage_forState(imageNamed("bule_1.png"), kControlStateNormal);
        made->setBackgroundImage_forState(imageNamed("bule_1_push.png"), kControlStateHighlighted);
        made->addTarget(ControlEvent::TouchUpInside, std::move(action));
        view()->addSubview(made);
        return made;
    };
    m_button_zhuce = button("m_button_zhuce", "注册", [this] { dealZhuCe(); });
    m_button_exit = button("m_button_exit", "退出", [this] { dealExit(); });
    // The buttons were made at (0, 0) and get their places here, once the picture and both of them
    // exist.
    portraitActorPostion(0);
}

// One test covers the buttons as well, since viewDidLoad makes all three before its own call. A
// screen 480 high gives y = 358, one 568 high gives 358 + 88 = 446: both are 122 above the foot.
void UserStudy::portraitActorPostion(int) {
    if (!m_imageView) return;
    m_imageView->setImage(UILib_Common::Instance().getIPhone5UIImageObject("user_study.png"));
    // On the picture's clear ground, as far above the foot on the tall screen as on the other.
    const double y = 358 + (pellox::ui::Screen::bounds().size.height - 480);
    m_button_zhuce->setFrame(Rect(21, y, 122, 32));
    m_button_exit->setFrame(Rect(176, y, 122, 32));
}

// Places are fixed for the wide picture and do not depend on the screen size: one column, with 175
// - 119 - 32 = 24 points between the buttons.
void UserStudy::orientationActorPostion(int) {
    if (!m_imageView) return;
    m_imageView->setImage(imageNamed("user_study_lan.png"));
    m_button_zhuce->setFrame(Rect(290, 119, 122, 32));
    m_button_exit->setFrame(Rect(290, 175, 122, 32));
}

// Works on a copy of the stack and expects this page on top of it. [centre, intro] becomes
// [centre, favourites]; a stack of one screen keeps that screen, and without a navigation the
// result holds the favourites alone.
Cell::Stack UserStudy::belowWithFavourites() const {
    auto* nav = navigation();
    Stack screens = nav ? nav->viewControllers() : Stack{};
    if (screens.size() > 1) screens.pop_back();
    if (auto favourites = CellFactory::Instance().makeCell("Cell_Favorite_All")) screens.push_back(favourites);
    return screens;
}

// Puts the sign-up above the favourites, so that going back from it leads there: [centre, intro]
// becomes [centre, favourites, sign-up].
void UserStudy::dealZhuCe() {
    Stack screens = belowWithFavourites();
    if (auto signUp = CellFactory::Instance().makeCell("Cell_Set_UserRegister")) screens.push_back(signUp);
    // The new stack no longer holds this page; the extra reference keeps it alive until the method
    // has returned.
    auto keep = shared_from_this();
    if (auto* nav = navigation()) nav->setViewControllers_animated(std::move(screens), true);
}

void UserStudy::dealExit() {
    // Needed as in dealZhuCe: the page takes itself off the stack while its own code is running.
    auto keep = shared_from_this();
    if (auto* nav = navigation()) nav->setViewControllers_animated(belowWithFavourites(), true);
}
