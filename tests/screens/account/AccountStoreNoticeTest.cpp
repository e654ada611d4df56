// What a login tells when the stores cannot keep what it brings: a device that fills up
// after the stores opened is told once, as a full device; an account folder that cannot be
// made is told once, as a store that cannot be opened. Either way the login holds for the
// run and a favourite saved then is refused, never said to be kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AccountFormsCase.h"
#include "FullDisk.h"
#include "engine/db/StoreOpen.h"
#include "engine/os/UserNotice.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/text/TextField.h"
#include "screens/account/Cell_Set_UserLogin.h"
#include "screens/widgets/NoticeDialogs.h"
#include "userdata/store/UserDataMarkIF.h"

namespace pellox::test {
namespace {

class AccountStoreNoticeTest : public AccountFormsCase {
  protected:
    void SetUp() override {
        AccountFormsCase::SetUp();
        pellox::notice::resetForTest();
        // As the app has it: what the engine tells shows as a dialog over any screen.
        pellox::notice::setHandler([](const std::string& text) {
            pellox::foundation::performOnMainThread([text] { NoticeDialogs::Instance().show(text); });
        });
    }
    void TearDown() override {
        pellox::notice::resetForTest();
        AccountFormsCase::TearDown();
    }

    // The seed account logged in through the login screen over the user centre.
    std::shared_ptr<Cell_Set_UserQJ> logIn() {
        auto centre = startUserCentre({"Cell_Set_UserLogin"});
        auto login = topAs<Cell_Set_UserLogin>();
        if (!login) return nullptr;
        login->accountTextfield()->setText(kSeedAccount);
        login->passwordTextfield()->setText(kSeedPassword);
        login->login();
        EXPECT_TRUE(settled());
        return centre;
    }
    static bool keepFavourite() {
        UserDataCollectInf mark;
        mark.name = "公司";
        mark.iType = 512;
        mark.stPos = GeoLocation(1163000, 399000);
        mark.time = "1700000000.000000";
        mark.state = UserDataSyncState::New;
        return UserDataMarkIF::InsertUserData(mark);
    }
    // Every dialog shown, each answered, oldest first.
    std::vector<std::string> dialogsShown() {
        std::vector<std::string> shown;
        h->settle();
        while (auto* alert = dynamic_cast<ui::AlertView*>(h->topPanel())) {
            shown.push_back(alert->message());
            if (!h->answer(0)) break;
            h->settle();
        }
        return shown;
    }
    void expectLoggedIn(const Cell_Set_UserQJ& centre) {
        LoginUserInfo& user = LoginUserInfo::Instance();
        EXPECT_EQ(UserLoginState::Online, user.userLogined());
        EXPECT_EQ(std::optional<std::string>(kSeedAccount), user.userAccount());
        EXPECT_EQ(std::string(kSeedAccount) + "已登录", centre.details()[0]);
    }
};

TEST_F(AccountStoreNoticeTest, ADeviceThatFillsAfterTheStoresOpenedIsToldOnceAsFull) {
    // The account's store is there from an earlier login; the login store opened at the start.
    ASSERT_TRUE(DBManger::Instance().changeUserSoreDB(kSeedAccount));
    ASSERT_TRUE(DBManger::Instance().changeUserSoreDB(kPublicAccount));
    std::shared_ptr<Cell_Set_UserQJ> centre;
    {
        const dbtest::FullDisk full;
        centre = logIn();
        ASSERT_NE(nullptr, centre);
        EXPECT_FALSE(keepFavourite()) << "refused, never said to be kept";
        EXPECT_TRUE(settled());
    }
    EXPECT_EQ(std::vector<std::string>{pellox::db::kDiskFullText}, dialogsShown());
    expectLoggedIn(*centre);
}

TEST_F(AccountStoreNoticeTest, AnAccountFolderThatCannotBeMadeIsToldOnceAndTheLoginHolds) {
    std::ofstream(edb_ + kSeedAccount) << "not a folder";
    const auto centre = logIn();
    ASSERT_NE(nullptr, centre);
    EXPECT_FALSE(keepFavourite()) << "refused, never said to be kept";
    const std::vector<std::string> shown = dialogsShown();
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ(0u, shown[0].rfind("个人数据所在的文件夹无法写入，已保存的个人数据暂时无法读取（没有删除）", 0)) << shown[0];
    expectLoggedIn(*centre);
    EXPECT_TRUE(std::filesystem::is_regular_file(edb_ + kSeedAccount)) << "left as it was";
    std::filesystem::remove(edb_ + kSeedAccount);
}

}  // namespace
}  // namespace pellox::test
