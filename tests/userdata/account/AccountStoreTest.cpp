// The local account store "longin", the tokens in the keychain, and the current user's
// start and account switch.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AccountCase.h"
#include "edbfixture/Damage.h"
#include "engine/db/DataBaseTemplate.h"
#include "engine/db/StoreOpen.h"
#include "engine/os/UserNotice.h"
#include "platform/foundation/WholeFile.h"
#include "userdata/account/LoginUserInfo.h"
#include "userdata/account/UserQJEDBManger.h"
#include "userdata/store/DBManger.h"
#include "userdata/store/UserDataHistoryDestManger.h"

namespace accounttest {
namespace {

namespace fs = std::filesystem;

using AccountStoreTest = AccountCase;

// The saved state "autologin" starts at 1, but there is no account to go with it. The restart must
// then end as Nobody and write "0" back, so the same setting is read before and after
// restartFromStore.
TEST_F(AccountStoreTest, FirstLaunchStartsLoggedOutOnThePublicFile) {
    UserQJEDBManger& store = UserQJEDBManger::Instance();
    EXPECT_EQ("1", settingsValue("autologin"));
    EXPECT_EQ("1", settingsValue("showpswd"));
    EXPECT_EQ("0", settingsValue("skip"));
    // With value_or("?") a missing value reads as "?", so this passes only when the store returns
    // a value and that value is empty.
    EXPECT_EQ("", store.getAutoLoginAccount().value_or("?"));
    LoginUserInfo::Instance().restartFromStore();
    EXPECT_EQ(UserLoginState::Nobody, LoginUserInfo::Instance().userLogined());
    EXPECT_EQ("0", settingsValue("autologin"));
    EXPECT_FALSE(LoginUserInfo::Instance().userAccount());
    EXPECT_TRUE(store.getHistoryAccount().empty());
    // An account without a saved login gives a null pointer, not an object with empty tokens, so
    // callers have to test the pointer before use.
    EXPECT_EQ(nullptr, store.getUserOauthInfo("12345678"));
}

TEST_F(AccountStoreTest, TokensGoToTheKeychainAndNeverIntoLongin) {
    UserQJEDBManger& store = UserQJEDBManger::Instance();
    OauthInfo info;
    info.setUserAccount("12345678");
    info.setAccessToken("access-5f1e2d3c4b5a69788796a5b4c3d2e1f0");
    info.setRefreshToken("refresh-0f1e2d3c4b5a69788796a5b4c3d2e1f");
    info.setExpireTime(7200);
    // The account name inside the info is the key of the saved login: the same name is used to
    // read it back below.
    store.refleshUserOauthInfo(&info);
    // A null info is accepted and changes nothing: the reads that follow still find the login
    // saved one line above.
    store.refleshUserOauthInfo(nullptr);
    auto read = store.getUserOauthInfo("12345678");
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(*info.accessToken(), read->accessToken().value_or("?"));
    EXPECT_EQ(*info.refreshToken(), read->refreshToken().value_or("?"));
    EXPECT_EQ(7200, read->expireTime());
    EXPECT_EQ("12345678", read->userAccount().value_or("?"));

    // A second save under the same account must replace the first one. Both the token and the
    // expire time change, so a save that updated just one of them would show.
    info.setAccessToken("access-rotated");
    info.setExpireTime(3600);
    store.refleshUserOauthInfo(&info);
    read = store.getUserOauthInfo("12345678");
    ASSERT_NE(nullptr, read);
    EXPECT_EQ("access-rotated", read->accessToken().value_or("?"));
    EXPECT_EQ(3600, read->expireTime());

    // The account's row is there, the texts are not: neither in the file nor its journal.
    DataBaseTemplate db;
    // The file is opened through a second connection, so the check sees what really lies in the
    // table and not what the store object hands back.
    ASSERT_EQ(0, db.open_DB((edb() + "longin").c_str()));
    // The count is 1 after two saves of one account: the second save updated the row instead of
    // adding another. Both token columns have to be empty for the row to be counted.
    EXPECT_EQ(1, db.getDataCountBySql("select count(*) from useroauthinfo where accesstoken = '' and "
                                      "refreshtoken = '';"));
    db.initDB();
    // SQLite can leave page contents in its journal or write-ahead log, so a token written and
    // blanked later could survive there. Both side files are searched along with the main one.
    for (const char* name : {"longin", "longin-journal", "longin-wal"}) {
        const std::string bytes = fileBytes(edb() + name);
        // Each access token used here begins with "access-" and the refresh token with "refresh-",
        // so the two searches cover the first login and the rotated one alike.
        EXPECT_EQ(std::string::npos, bytes.find("access-")) << name;
        EXPECT_EQ(std::string::npos, bytes.find("refresh-")) << name;
    }
    // The counterpart of the searches above: the tokens were saved somewhere, and this file is the
    // place.
    EXPECT_FALSE(fileBytes(keychainFile()).empty());
    EXPECT_EQ(nullptr, store.getUserOauthInfo("87654321"));
}

TEST_F(AccountStoreTest, SettingsHistoryAndPasswordColumn) {
    UserQJEDBManger& store = UserQJEDBManger::Instance();
    // An apostrophe ends a text literal in SQL, so this name is kept whole only if the store
    // escapes or binds it.
    store.setAutoLoginAccount("o'brien");
    EXPECT_EQ("o'brien", store.getAutoLoginAccount().value_or("?"));
    store.setUserSkip(true);
    EXPECT_TRUE(store.userSkip());
    store.setUserSkip(false);
    EXPECT_FALSE(store.userSkip());
    store.setLoginState(2);
    EXPECT_EQ(2, store.getLoginState());
    // No password is ever kept, whatever the caller hands over.
    store.setAutoLoginPassword_account(std::string("a&b=c+d 密码"), std::string("o'brien"));
    // The two password reads differ on purpose: an account that is known gives an empty text, one
    // that is not gives no value at all. Callers can tell the two apart.
    EXPECT_EQ("", store.getAutoLoginAccountPassword(std::string("o'brien")).value_or("?"));
    EXPECT_FALSE(store.getAutoLoginAccountPassword(std::string("other")));
    // The ASCII start of the password is searched in the raw file, which also covers bytes that no
    // query would return.
    EXPECT_EQ(std::string::npos, fileBytes(edb() + "longin").find("a&b=c+d"));

    // The history holds three accounts, oldest first.
    for (const char* account : {"11111111", "22222222", "33333333"}) store.addHistroyAccout(std::string(account));
    store.addHistroyAccout(std::string("11111111"));  // listed already: keeps its place
    EXPECT_EQ((std::vector<std::string>{"11111111", "22222222", "33333333"}), store.getHistoryAccount());
    // The fourth account pushes out the first in the list. Since adding "11111111" again did not
    // move it to the end, it is still the oldest and goes, leaving 2, 3, 4.
    store.addHistroyAccout(std::string("44444444"));
    EXPECT_EQ((std::vector<std::string>{"22222222", "33333333", "44444444"}), store.getHistoryAccount());
    // A missing account is ignored: it neither adds an empty entry nor pushes one out, so the size
    // stays 3.
    store.addHistroyAccout(std::nullopt);
    EXPECT_EQ(3u, store.getHistoryAccount().size());
}

TEST_F(AccountStoreTest, RestartOfALoggedInUserIsStateTwoOnTheAccountsFileWithoutMerge) {
    // Kept while logged out: stays in "public".
    UserDataHistoryDestInfo kept;
    kept.name = "公园";
    kept.stPos = GeoLocation(1067000000, 368000000);
    kept.time = "1765000800.000000";
    kept.state = 16;
    // This must happen before the restart below, while "public" is still the open store;
    // afterwards the record would go into the account's file.
    ASSERT_TRUE(UserDataHistoryDestManger::Instance().insertUserData(kept));

    UserQJEDBManger& store = UserQJEDBManger::Instance();
    // These two saved values are what the restart works from: a remembered account and the state 1
    // of a user who was logged in.
    store.setAutoLoginAccount("12345678");
    store.setLoginState(1);
    LoginUserInfo& user = LoginUserInfo::Instance();
    // The restart lowers the saved 1 to NotRenewed, writes that back as "2", and moves the user
    // data store from "public" to the account's own file.
    user.restartFromStore();
    EXPECT_EQ(UserLoginState::NotRenewed, user.userLogined());
    EXPECT_EQ("2", settingsValue("autologin"));
    EXPECT_EQ("12345678", user.userAccount().value_or("?"));
    EXPECT_EQ("12345678", DBManger::Instance().currentAccount());
    EXPECT_TRUE(fs::exists(edb() + "12345678/UserSore.db"));
    // The account's file is new and the record kept while logged out stays in "public". A merge
    // during the restart would make this 1.
    EXPECT_EQ(0, UserDataHistoryDestManger::Instance().getUserDataCnt());

    // Skip wins over everything else.
    store.setUserSkip(true);
    user.restartFromStore();
    EXPECT_EQ(UserLoginState::Nobody, user.userLogined());
    EXPECT_FALSE(user.userAccount());
}

TEST_F(AccountStoreTest, SettingTheCurrentAccountAgainSwitchesNothing) {
    LoginUserInfo& user = LoginUserInfo::Instance();
    user.restartFromStore();
    // Naming the public account while logged out leaves the public file open.
    user.setUserAccount(std::string("public"));
    EXPECT_EQ("public", DBManger::Instance().currentAccount());
    user.setUserLogined(UserLoginState::NotRenewed);
    user.setUserAccount(std::string("12345678"));
    EXPECT_EQ("12345678", DBManger::Instance().currentAccount());
    // The store is moved back behind the user object's back. Both would otherwise agree on
    // "12345678", and a needless switch in the next call could not be seen.
    ASSERT_TRUE(DBManger::Instance().changeUserSoreDB("public"));
    user.setUserAccount(std::string("12345678"));
    // setUserAccount compares the new name with the user's own account, not with the open store.
    // Code that calls changeUserSoreDB directly can therefore not count on it to bring the store
    // back.
    EXPECT_EQ("public", DBManger::Instance().currentAccount());
    EXPECT_EQ("12345678", user.userAccount().value_or("?"));
}

TEST_F(AccountStoreTest, HostileAccountNamesTouchNothingOutsideTheDataFolder) {
    const fs::path outside = folder_.path() / "outside";
    fs::create_directories(outside / "x");
    std::ofstream(outside / "x" / "keep.txt") << "keep";
    // The name "link" has no slash and no dots, so a look at its text alone would let it pass; it
    // still leads out of the data folder and has to be refused as well.
    fs::create_symlink(outside / "x", fs::path(edb()) / "link");
    // An ordinary account folder serves as the control: it must be deleted at the end, which shows
    // that the refusals do not come from a delete that does nothing.
    fs::create_directories(fs::path(edb()) / "12345678");
    UserQJEDBManger& store = UserQJEDBManger::Instance();
    for (const char* name : {"../x", "a/b", ".", "..", "", "link", "../../outside/x"}) {
        store.deleAccountAllData(name);
        // The stores refuse to open such a file (and so never merge into it).
        EXPECT_FALSE(DBManger::Instance().changeUserSoreDB(name)) << name;
    }
    // The file's content proves that no delete went through the link or up the path, and the next
    // two checks that no store was created out there.
    EXPECT_EQ("keep", fileBytes((outside / "x" / "keep.txt").string()));
    EXPECT_FALSE(fs::exists(outside / "x" / "UserSore.db"));
    EXPECT_FALSE(fs::exists(folder_.path() / "Documents" / "x"));
    // The link itself stays too: a refused name is left alone entirely, not removed at the near
    // end.
    EXPECT_TRUE(fs::is_symlink(fs::path(edb()) / "link"));
    store.deleAccountAllData("12345678");
    EXPECT_FALSE(fs::exists(fs::path(edb()) / "12345678"));
    // Deleting an account that has no folder must simply return.
    store.deleAccountAllData("never-there");
}

// A damaged "longin" is set aside and the user asked to log in again; the remembered
// login saved after it is kept.
TEST_F(AccountStoreTest, ADamagedAccountStoreIsSetAsideAndKeepsWhatIsSavedAfter) {
    UserQJEDBManger& store = UserQJEDBManger::Instance();
    const std::string file = edb() + kAccountStoreFileName;
    // Counts across all damages: each round adds one copy and the earlier copies stay, so the
    // expected number rises by one per round.
    size_t copies = 0;
    for (const edbfixture::DamageCase& c : edbfixture::kDamages) {
        SCOPED_TRACE(c.name);
        pellox::notice::resetForTest();
        // Something must be in the file before it is damaged; otherwise the empty account read
        // after the reopening would prove nothing.
        store.setAutoLoginAccount("12345678");
        store.addHistroyAccout(std::string("12345678"));
        store.useDataFolder("");  // the file closed, as at the end of a run
        ASSERT_TRUE(edbfixture::damage(file, c.damage));
        store.useDataFolder(edb());
        EXPECT_EQ(++copies, pellox::db::DB_RescueCopiesOf(file).size());
        EXPECT_EQ("", store.getAutoLoginAccount().value_or("?"));
        // The new file carries the defaults of a first launch, "1" for this setting.
        EXPECT_EQ("1", settingsValue("autologin"));

        store.setAutoLoginAccount("87654321");
        store.addHistroyAccout(std::string("87654321"));
        // Opening the folder again makes the reads below come from the file, and shows that the
        // new store is not set aside a second time.
        store.useDataFolder(edb());
        EXPECT_EQ("87654321", store.getAutoLoginAccount().value_or("?"));
        // The history has the new account alone: "12345678", added before the damage, must not
        // come over from the copy.
        EXPECT_EQ(std::vector<std::string>{"87654321"}, store.getHistoryAccount());
        const std::string told = c.damage == edbfixture::Damage::CutToNothing
                                     ? "登录记录文件已被清空，已新建，请重新登录"
                                     : "登录记录文件已损坏，已另存备份并新建，请重新登录";
        // Exactly one notice since the reset at the start of the round, so the second opening said
        // nothing. A file cut to nothing has its own wording, although a copy is counted for it
        // too.
        EXPECT_EQ(std::vector<std::string>{told}, pellox::notice::said());
    }
    pellox::notice::resetForTest();
}

// Records of a damaged store that never reached the server live on only in its copy: a
// logout keeps the copy, and the account's next login finds it.
TEST_F(AccountStoreTest, LogoutKeepsTheCopyOfADamagedStoreForTheNextLogin) {
    const fs::path folder = fs::path(edb()) / "12345678";
    DBManger& stores = DBManger::Instance();
    ASSERT_TRUE(stores.changeUserSoreDB("12345678"));
    // Switching to the public store leaves the account's file, so that it is damaged while it is
    // not the open one and the damage is met at the next opening.
    ASSERT_TRUE(stores.changeUserSoreDB(kPublicAccount));
    ASSERT_TRUE(edbfixture::damage((folder / kUserStoreFileName).string(), edbfixture::Damage::RandomBytes));
    ASSERT_TRUE(stores.changeUserSoreDB("12345678"));
    const std::string copy = stores.takeMovedDamagedStore();
    ASSERT_FALSE(copy.empty());
    // Taken before the logout, to compare the copy byte for byte afterwards.
    const std::string bytes = fileBytes(copy);
    // A second ordinary file shows that the deletion clears the folder's contents and spares the
    // copy, rather than removing the store file alone.
    std::ofstream(folder / "UserService") << "the account's other files";

    // The logout of the account screen: back to the public file, then the folder goes.
    ASSERT_TRUE(stores.changeUserSoreDB(kPublicAccount));
    UserQJEDBManger::Instance().deleAccountAllData("12345678");
    EXPECT_FALSE(fs::exists(folder / kUserStoreFileName));
    EXPECT_FALSE(fs::exists(folder / "UserService"));
    EXPECT_EQ(bytes, fileBytes(copy));

    ASSERT_TRUE(stores.changeUserSoreDB("12345678"));
    // The new login starts on a fresh store and lists exactly the one copy made earlier; it must
    // not make another.
    EXPECT_EQ(std::vector<std::string>{copy}, stores.rescueCopies());
    ASSERT_TRUE(stores.changeUserSoreDB(kPublicAccount));
    pellox::notice::resetForTest();
}

// A login the keychain cannot keep for want of room (the user's quota reached on a device
// with room, or the device full) is told as a full device, once; any other cause as a data
// folder that takes no writes.
TEST_F(AccountStoreTest, AKeychainWithoutRoomIsToldAsAFullDevice) {
    // Static, so the write hook below can read it without a capture; each round sets the error the
    // hook returns.
    static int cause = 0;
    const struct {
        const char* name;
        int cause;
        const char* told;
    } cases[] = {{"quota", EDQUOT, pellox::db::kDiskFullText},
                 {"device full", ENOSPC, pellox::db::kDiskFullText},
                 {"input or output error", EIO, pellox::db::kFolderRefusedText}};
    // The check for free space is made to say there is room. The verdict of a full device must
    // then come from the error of the write itself, as with a reached quota.
    pellox::db::DB_SetNoSpaceForTest([](const std::string&) { return false; });
    // The hook fails just the "write" step of the keychain file. Other steps and files get 0 and
    // go on as usual.
    pellox::foundation::setWriteStepForTest([](const char* step, const std::string& path) {
        return std::string(step) == "write" && path.ends_with("/keychain") ? cause : 0;
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UserQJEDBManger& store = UserQJEDBManger::Instance();
        store.useDataFolder(edb());
        // Cleared after the folder is opened, so that what is read below comes from keepLogin.
        pellox::notice::resetForTest();
        cause = c.cause;
        OauthInfo info;
        info.setUserAccount("12345678");
        info.setAccessToken("access");
        info.setRefreshToken("refresh");
        EXPECT_FALSE(store.keepLogin(info, "12345678"));
        const std::string shown = store.refusedNotice();
        const std::vector<std::string> said = pellox::notice::said();
        // This compares pointers, not texts. It works because the table holds the very constant; a
        // copy of the wording in the table would take the other branch.
        if (c.told == pellox::db::kDiskFullText) {
            EXPECT_EQ("", shown) << "said once, by the notice";
            EXPECT_EQ(std::vector<std::string>{c.told}, said);
        } else {
            // The two ways of telling exclude each other: a full device is said by the notice and
            // leaves refusedNotice empty, any other cause is returned here and says no notice. A
            // caller showing both would not repeat itself.
            EXPECT_EQ(c.told, shown);
            EXPECT_TRUE(said.empty());
        }
        EXPECT_EQ(nullptr, store.getUserOauthInfo("12345678"));
    }
    // The hooks are shared by the whole process and would fail the writes of later tests. The loop
    // uses EXPECT and no ASSERT, so a failed check still reaches these lines.
    pellox::foundation::setWriteStepForTest(nullptr);
    pellox::db::DB_SetNoSpaceForTest(nullptr);
    pellox::notice::resetForTest();
}

}  // namespace
}  // namespace accounttest
