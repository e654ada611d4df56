// The favourites and the collection show what the stores hold while they are on the screen:
// after an editor's save, a sync pass that changed records, a login, a logout and an
// account ended elsewhere, each told by the stores' one notice.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "FavoritesCase.h"
#include "platform/ui/text/TextField.h"
#include "screens/favorites/Cell_Set_Collection_All.h"
#include "screens/favorites/Cell_Set_EditDestination.h"
#include "screens/framework/CellFactory.h"
#include "userdata/account/LoginUserInfo.h"
#include "userdata/store/StoreCommon.h"

namespace pellox::test {
namespace {

using Texts = std::vector<std::string>;

constexpr const char* kAccount = "wb_user";

class FavoritesStoreChangesTest : public FavoritesCase {
  protected:
    void TearDown() override {
        signIn(UserLoginState::Nobody, kPublicAccount);
        FavoritesCase::TearDown();
    }
    static void signIn(int32_t state, const std::string& account) {
        LoginUserInfo& user = LoginUserInfo::Instance();
        user.setUserLogined(state);
        user.setUserAccount(account);
    }
    // The account's file holds a group "Wb" with one mark; the logged-out file holds none.
    static void fillAccount() {
        signIn(UserLoginState::NotRenewed, kAccount);
        if (UserDataMarkIF::GetUserGroupDataCnt(UserDataMarkIF::GetGroupTypeByName("Wb")) > 0) {
            signIn(UserLoginState::Nobody, kPublicAccount);
            return;
        }
        UserDataGroup wb;
        wb.GroupName = "Wb";
        ASSERT_EQ(UserDataMarkIF::InsertGroupData(wb), 0);
        UserDataCollectInf mark;
        mark.iType = UserDataMarkIF::GetGroupTypeByName("Wb");
        mark.name = "西直门";
        mark.stPos = GeoLocation(1060000000, 360000000);
        mark.time = userstore::secondsText(userstore::nowSeconds());
        mark.state = UserDataSyncState::InStep;
        ASSERT_TRUE(UserDataMarkIF::InsertUserData(mark));
        signIn(UserLoginState::Nobody, kPublicAccount);
    }
};

// Each change while the marks page is on the screen.
TEST_F(FavoritesStoreChangesTest, TheMarksPageFollowsEveryChangeOfTheStores) {
    const Texts loggedOut{"家(默认0)", "公司(0)"};
    const Texts account{"家(默认0)", "公司(0)", "Wb(1)"};
    struct Case {
        const char* name;
        bool startLoggedIn;
        std::function<void(const std::shared_ptr<Cell_Favorite_All>& shown)> change;
        Texts before, after;
    };
    const Case cases[] = {
        {"login", false, [](auto&) { signIn(UserLoginState::NotRenewed, kAccount); }, loggedOut, account},
        {"logout", true, [](auto&) { signIn(UserLoginState::Nobody, kPublicAccount); }, account, loggedOut},
        {"ended elsewhere", true,
         [](const auto& shown) { Cell::showUserUnlineHintFor(shown); }, account, loggedOut},
        {"a sync pass writes a mark", false,
         [](auto&) {
             // As the sync worker stores what the server sent: on its own thread, through the store.
             std::thread worker([] {
                 UserDataCollectInf mark;
                 mark.iType = MarkGroupType::Home;
                 mark.name = "服务器上的家";
                 mark.stPos = GeoLocation(1060010000, 360000000);
                 mark.time = userstore::secondsText(userstore::nowSeconds());
                 mark.state = UserDataSyncState::InStep;
                 UserDataMarkManger::Instance().insertUserData(mark);
             });
             worker.join();
         },
         loggedOut, Texts{"家(默认1)", "公司(0)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fillAccount();
        if (c.startLoggedIn) signIn(UserLoginState::NotRenewed, kAccount);
        openPage(1);
        EXPECT_EQ(groupTexts(1), c.before);
        c.change(screen_);
        h->settle();
        EXPECT_EQ(groupTexts(1), c.after);
        if (std::string(c.name) == "a sync pass writes a mark") {
            tapGroup(1, 0);
            EXPECT_EQ(recordNames(1), Texts{"服务器上的家"});
        }
        picture(std::string("favorites-stores-") + c.name);
        signIn(UserLoginState::Nobody, kPublicAccount);
        while (h->topPanel() && h->answer(0)) {
        }
        navi_->popToRootViewControllerAnimated(false);
        h->settle();
        screen_.reset();
    }
}

// The destination's editor saves a new name and returns: the open group shows it.
TEST_F(FavoritesStoreChangesTest, AnEditorsSaveShowsInTheListItReturnsTo) {
    fixClock(localTime(2026, 12, 16, 12));  // "today" holds the record, whenever the case runs
    UserDataHistoryDestInfo d = destination("D1erdescD", userstore::nowSeconds() - 60, 1);
    ASSERT_TRUE(UserDataHistoryDestIF::InsertUserData(d));
    Cell_Favorite_All& s = open();
    tapGroup(0, 0);
    ASSERT_EQ(recordNames(0), Texts{"D1erdescD"});
    s.secondDetailsResponse_cellFristIndexPath_cellSecondIndexPath(*s.tableOfPage(0), 0, 0);
    wait();
    auto* editor = dynamic_cast<Cell_Set_EditDestination*>(navi_->topViewController());
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->nameTextField(), nullptr);
    editor->nameTextField()->setText("DA");
    editor->savetext();
    wait();
    ASSERT_EQ(navi_->topViewController(), &s);
    EXPECT_EQ(recordNames(0), Texts{"DA"});
    // Opened again, the editor starts from the name saved, not from the list's old copy.
    s.secondDetailsResponse_cellFristIndexPath_cellSecondIndexPath(*s.tableOfPage(0), 0, 0);
    wait();
    editor = dynamic_cast<Cell_Set_EditDestination*>(navi_->topViewController());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->m_info().name, "DA");
}

// A change while the screen's delete question waits is read after the answer, so the
// row asked about is the row deleted.
TEST_F(FavoritesStoreChangesTest, AChangeWhileADeleteWaitsKeepsTheRowAsked) {
    fixClock(localTime(2026, 12, 16, 12));
    const double now = userstore::nowSeconds();
    UserDataHistoryDestInfo a = destination("王府井", now - 60, 1);
    ASSERT_TRUE(UserDataHistoryDestIF::InsertUserData(a));
    Cell_Favorite_All& s = open();
    tapGroup(0, 0);
    s.editStaeSet();
    s.secondEditResponse_cellFristIndexPath_cellSecondIndexPath(*s.tableOfPage(0), 0, 0);
    h->settle();
    ASSERT_EQ(s.alertType(), FavoriteAlert::DeleteDestinations);
    UserDataHistoryDestInfo b = destination("西单", now - 10, 2);
    ASSERT_TRUE(UserDataHistoryDestIF::InsertUserData(b));
    h->settle();
    EXPECT_EQ(recordNames(0), Texts{"王府井"});
    ASSERT_TRUE(h->answer(0));
    h->settle();
    const auto left = UserDataHistoryDestIF::GetUserData();
    ASSERT_TRUE(left && left->size() == 1u);
    EXPECT_EQ(left->front().name, "西单");
    EXPECT_EQ(recordNames(0), Texts{"西单"});
}

// The collection, which holds every page whole, follows a logout too.
TEST_F(FavoritesStoreChangesTest, TheCollectionFollowsALogout) {
    fillAccount();
    signIn(UserLoginState::NotRenewed, kAccount);
    navi_ = std::make_shared<UINavi>(CellFactory::Instance().makeCell("Cell_Map_FU_Normal"));
    h->start(navi_);
    auto collection = std::make_shared<Cell_Set_Collection_All>();
    navi_->pushViewController_animated(collection, false);
    wait();
    ASSERT_EQ(collection->markGroups().size(), 3u);
    signIn(UserLoginState::Nobody, kPublicAccount);
    h->settle();
    ASSERT_EQ(collection->markGroups().size(), 2u);
    EXPECT_EQ(collection->markGroups()[1].name, "公司");
}

}  // namespace
}  // namespace pellox::test
