// The tour's account step: from the main map's 我的 to the user centre and its login; back
// there, 收藏夹 while logged out opens the cloud account's intro page, whose 注册 leads to
// the registration with its picture code, signed up and logged in through the screens;
// and the favourite kept while logged out found in the new account.
#include <algorithm>

#include "demo/AppTour.h"
#include "demo/DemoSteps.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/text/TextField.h"
#include "screens/account/Cell_Set_UserQJ.h"
#include "screens/account/Cell_Set_UserRegister.h"
#include "screens/framework/Cell.h"
#include "userdata/account/LoginUserInfo.h"
#include "userdata/store/DBManger.h"
#include "userdata/store/StoreCommon.h"
#include "userdata/store/UserDataCache.h"
#include "userdata/store/UserDataMarkManger.h"
#include "userdata/sync/UserDataSend.h"

namespace {

constexpr int64_t kAccountUiMs = 30000;
constexpr const char* kTourFavourite = "路口的面包店";

bool keepFavouriteLoggedOut(const GeoLocation& at) {
    UserDataCollectInf mark;
    mark.name = kTourFavourite;
    mark.groupName = "生活";
    mark.stPos = at;
    mark.time = userstore::secondsText(userstore::nowSeconds());
    mark.state = UserDataSyncState::New;
    return DBManger::Instance().currentAccount() == kPublicAccount && UserDataMarkManger::Instance().insertUserData(mark);
}

bool favouriteKept() {
    const auto marks = UserDataMarkManger::Instance().getUserData(UserDataOperation::Live);
    return marks && std::any_of(marks->begin(), marks->end(), [](const auto& m) { return m.name == kTourFavourite; });
}

}  // namespace

bool AppTour::account() {
    step_ = 7;
    demo::say("Step 7: 我的, the user centre, a new account signed up and logged in");
    top()->popToMainCell(false);
    if (!transitionDone("Cell_Map_FU_Normal", "back on the main map")) return false;
    ok(keepFavouriteLoggedOut(place_), "Favourite kept while logged out", kTourFavourite);

    pellox::ui::View* mine = ui_->findByText("我的");
    if (!mine) return fail("main map: no 我的 in the toolbar");
    if (!tapView(*mine, "我的") || !transitionDone("Cell_Set_UserQJ", "user centre") || !picture("user-centre"))
        return false;
    if (!tapNamed("m_loginBtn", "user centre") || !transitionDone("Cell_Set_UserLogin", "login") || !picture("login"))
        return false;
    if (!tapNamed("m_returnBtn", "login") || !transitionDone("Cell_Set_UserQJ", "back at the user centre")) return false;
    auto* centreRows = dynamic_cast<Cell_Set_UserQJ*>(top())->tableView();
    if (!centreRows || !ui_->tapRow(*centreRows, {0, 1}) || !transitionDone("UserStudy", "收藏夹 while logged out") ||
        !picture("favourites-logged-out"))
        return false;
    if (!tapNamed("m_button_zhuce", "the cloud account's intro") ||
        !transitionDone("Cell_Set_UserRegister", "registration"))
        return false;
    auto* signUp = dynamic_cast<Cell_Set_UserRegister*>(top());
    if (!until([&] { return !signUp->identifyImage().isNull(); }, kAccountUiMs, "the picture code")) return false;
    if (!tapNamed("autoGenerateQJAccountBtn", "registration") ||
        !until([&] { return !signUp->QJAccountTextField()->textValue().empty(); }, kAccountUiMs,
               "the proposed account number"))
        return false;
    const std::string account = signUp->QJAccountTextField()->textValue();
    const std::string code = o_.pictureCode ? o_.pictureCode(signUp->timeStamp()) : std::string();
    if (code.empty()) return fail("registration: no code for the picture shown");
    if (!tapView(*signUp->QJPasswordTextField(), "password") || !ui_->type("tour2014"))
        return fail("registration: the password could not be typed");
    if (!tapView(*signUp->QJIdentityCodeField(), "code") || !ui_->type(code))
        return fail("registration: the picture code could not be typed");
    if (!picture("registration")) return false;
    // The code field's return key (Done) signs up, as the finish button under the keyboard would.
    if (!ui_->pressReturn()) return fail("registration: no return key on the code field");
    LoginUserInfo& user = LoginUserInfo::Instance();
    // Its wait dialog goes with the answer to the sign-up and its login.
    if (!answered([&] { return top() != signUp || !signUp->isVisable(); }, "the sign-up and its login answered"))
        return false;
    if (!transitionDone("Cell_Set_UserQJ", "signed up")) return false;
    if (!ok(user.userLogined() == UserLoginState::Online && user.userAccount() == account, "Signed up and logged in",
            account))
        return false;
    if (!until([] { return !UserDataCache::Instance().mergeRunning(); }, kAccountUiMs, "the merge")) return false;
    auto* centre = dynamic_cast<Cell_Set_UserQJ*>(top());
    if (!ok(centre->details()[0] == account + "已登录", "User centre shows the account", centre->details()[0]) ||
        !picture("user-centre-account"))
        return false;
    if (!ok(DBManger::Instance().currentAccount() == account && favouriteKept(),
            "Favourite merged into account " + account, kTourFavourite))
        return false;
    // The sync the merge queued ends before the tour goes on or closes the stores under it.
    return until([] { return UserDataSend::Instance().idle(); }, kAccountUiMs, "the account's first sync");
}
