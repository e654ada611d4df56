// The tour's account management: from the user centre to the account's page, the
// profile editor with a new nickname saved to the server, and the exit that keeps the
// account's data on the device.
#include "demo/AppTour.h"
#include "demo/DemoSteps.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/text/TextField.h"
#include "screens/account/Cell_Set_UserInfoEdit.h"
#include "screens/account/Cell_Set_UserManger.h"
#include "screens/framework/Cell.h"
#include "userdata/account/LoginUserInfo.h"

namespace {

constexpr int64_t kManagementUiMs = 30000;
constexpr const char* kTourNickname = "面包店的常客";

}  // namespace

// Starts on the user centre with an account logged in, the state account() ends in, and ends on
// the main map. It leaves step_ alone, so the step number set before it stays. The first step that
// fails returns false.
bool AppTour::accountManagement() {
    demo::say("Step 7 (continued): 账号管理, the profile edited and saved, then exit");
    auto* centreTable = dynamic_cast<pellox::ui::TableView*>(need("m_tableView", "user centre"));
    if (!centreTable || !ui_->tapRow(*centreTable, {0, 0}) || !transitionDone("Cell_Set_UserManger", "账号管理") ||
        !picture("account-management"))
        return fail("user centre: no way to 账号管理");
    // This pointer is used again after the editor closes, for the summary and the exit row, so the
    // same screen object must stay alive beneath the editor.
    auto* manager = dynamic_cast<Cell_Set_UserManger*>(top());
    if (!ui_->tapRow(*manager->tableView(), {1, 0}) || !transitionDone("Cell_Set_UserInfoEdit", "编辑信息"))
        return fail("账号管理: 编辑信息 did not open");
    auto* edit = dynamic_cast<Cell_Set_UserInfoEdit*>(top());
    pellox::ui::TextField& nick = *edit->fieldOf(Cell_Set_UserInfoEdit::kNick);
    // Cleared before typing, so the comparison with kTourNickname after the save does not depend
    // on a nickname already in the field.
    nick.setText("");
    if (!tapView(nick, "nickname") || !ui_->type(kTourNickname)) return fail("编辑信息: the nickname could not be typed");
    if (!picture("profile-edit") || !tapNamed("saveuserinfoBtn", "编辑信息")) return false;
    // The wait ends on any non-empty nickname once no background work runs; only the equality
    // check after it tells the new name from an earlier one.
    if (!until([] { return Cell_Set_UserBase::backgroundRunning() == 0 && !LoginUserInfo::Instance().nickName().empty(); },
               kManagementUiMs, "the profile saved"))
        return false;
    if (!ok(LoginUserInfo::Instance().nickName() == kTourNickname, "Profile saved", kTourNickname) ||
        !picture("profile-saved"))
        return false;
    edit->dealRuturnBtn();
    if (!transitionDone("Cell_Set_UserManger", "back on 账号管理")) return false;
    if (!ok(manager->summary()[1] == kTourNickname, "账号管理 shows the nickname", manager->summary()[1])) return false;
    // The answer is given once, without a wait, so the confirmation must be up by the time tapRow
    // returns.
    if (!ui_->tapRow(*manager->tableView(), {2, 0}) || !ui_->answer(0)) return fail("账号管理: no exit confirmation");
    if (!transitionDone("Cell_Set_UserQJ", "exited")) return false;
    if (!ok(LoginUserInfo::Instance().userLogined() == UserLoginState::Nobody, "Exited, the data kept on the device"))
        return false;
    return tapNamed("m_returnBtn", "user centre") && transitionDone("Cell_Map_FU_Normal", "back from the user centre");
}
