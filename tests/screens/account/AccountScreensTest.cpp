// The account screens against the reference server's account service: the input checks,
// the login with what it stores and queues, the user centre's rows, the registration with
// its picture code and its warnings, and the shared handling of a refused token on an
// account call.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <tuple>

#include "../framework/StudyFolders.h"
#include "AccountFormsCase.h"
#include "engine/os/UserNotice.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/text/Pasteboard.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/text/Utf8.h"
#include "screens/account/AccountScreens.h"
#include "screens/account/Cell_Set_UserFindPassword.h"
#include "screens/account/Cell_Set_UserLogin.h"
#include "screens/account/Cell_Set_UserQJ.h"
#include "screens/account/Cell_Set_UserRegister.h"
#include "screens/framework/UIWebPage.h"
#include "screens/framework/Toast.h"
#include "screens/framework/UseAndStudyManger.h"
#include "userdata/account/UserQJService.h"

namespace pellox::test {
namespace {

// --- input checks --------------------------------------------------------------------------

TEST(AccountChecks, EachCheckTakesTheWholeTextOnly) {
    using Check = bool (*)(const OptText&);
    // One row feeds one text to one static check through a function pointer, so five different
    // checks share a single loop. The what text only labels a failure.
    struct Case {
        const char* what;
        Check check;
        // No value means there is no text at all, which is a different input from an empty string.
        // The account and password rows expect it to be refused.
        OptText text;
        bool valid;
    };
    // The rows sit on the edges of each rule. Eight digits pass as an account while seven, nine, a
    // leading zero or a leading blank fail, and a password of 16 characters passes while 17 or 5
    // fail. The text "abc\nabc123\nxyz" holds a good password on its middle line, so a check that
    // matched line by line would let it through. "abc123\n" does the same for a match that
    // overlooks a final line break.
    const Case cases[] = {
        {"account", Cell_Set_UserBase::checkQJAccount, std::string("12345678"), true},
        {"account", Cell_Set_UserBase::checkQJAccount, std::string("02345678"), false},
        {"account", Cell_Set_UserBase::checkQJAccount, std::string("1234567"), false},
        {"account", Cell_Set_UserBase::checkQJAccount, std::string("123456789"), false},
        {"account", Cell_Set_UserBase::checkQJAccount, std::string(" 12345678"), false},
        {"account", Cell_Set_UserBase::checkQJAccount, std::nullopt, false},
        {"password", Cell_Set_UserBase::checkQJPassword, std::string("abc123"), true},
        {"password", Cell_Set_UserBase::checkQJPassword, std::string("!\"#$%&'()*+,-./\\~"), false},  // 17
        {"password", Cell_Set_UserBase::checkQJPassword, std::string("!\"#$%&'()*+,-./\\"), true},    // 16
        {"password", Cell_Set_UserBase::checkQJPassword, std::string("abc12"), false},
        {"password", Cell_Set_UserBase::checkQJPassword, std::string("abc 123"), false},
        {"password", Cell_Set_UserBase::checkQJPassword, std::string("abc密码123"), false},
        {"password", Cell_Set_UserBase::checkQJPassword, std::string("abc\nabc123\nxyz"), false},
        {"password", Cell_Set_UserBase::checkQJPassword, std::string("abc123\n"), false},
        {"password", Cell_Set_UserBase::checkQJPassword, std::nullopt, false},
        {"mail", Cell_Set_UserBase::checkQJMail, std::string("A.b-c+d@mail-x.example.com"), true},
        {"mail", Cell_Set_UserBase::checkQJMail, std::string("someone@example"), false},
        {"mail", Cell_Set_UserBase::checkQJMail, std::string("a@b@c.com"), false},
        {"mail", Cell_Set_UserBase::checkQJMail, std::string("a..b@c.com"), false},
        {"mail", Cell_Set_UserBase::checkQJMail, std::string("a@b+c.com"), false},
        {"mail", Cell_Set_UserBase::checkQJMail, std::string("a@c.com\nx"), false},
        {"QQ", Cell_Set_UserBase::checkQQ, std::string("10001"), true},
        {"QQ", Cell_Set_UserBase::checkQQ, std::string("1000"), false},
        {"QQ", Cell_Set_UserBase::checkQQ, std::string("01000"), false},
        {"mobile", Cell_Set_UserBase::checkPhoneNumber, std::string("13800138000"), true},
        {"mobile", Cell_Set_UserBase::checkPhoneNumber, std::string("23800138000"), false},
        {"mobile", Cell_Set_UserBase::checkPhoneNumber, std::string("1380013800"), false},
    };
    // EXPECT rather than ASSERT lets the later rows run after a failure. The message prints none
    // for a missing text, because dereferencing an empty optional is not allowed.
    for (const Case& c : cases)
        EXPECT_EQ(c.valid, c.check(c.text)) << c.what << " " << (c.text ? "\"" + *c.text + "\"" : "none");
}

// --- the screens ---------------------------------------------------------------------------

// Whether a button stands out from the ground around it on screen: its face, picture or
// title strokes make points inside its frame differ from the colour just outside it. A
// white title without a face on a pale page does not.
::testing::AssertionResult drawn(ui::UiDriver& h, const char* name) {
    const ui::View* button = h.findByName(name);
    if (!button || button->isHidden()) return ::testing::AssertionFailure() << name << " is not shown";
    // One picture serves every sample below, so the ground and the button's face are compared
    // within the same frame.
    const ui::Image shot = h.screenshot();
    // The frame is converted out of the button's own coordinates because the points are looked up
    // in a picture of the whole screen.
    const ui::Rect f = button->convertRect_toView(button->bounds(), nullptr);
    // Takes a position in points and reads the picture at two pixels to the point, so (10, 20)
    // reads pixel (20, 40).
    const auto at = [&](double x, double y) { return ui::colorAt(shot, static_cast<int>(x * 2), static_cast<int>(y * 2)); };
    // The ground: the colour most points of a ring 3 points outside the frame share.
    std::vector<ui::Color> ring;
    // Samples every second point along the top and bottom edges, then along both sides. A button
    // 40 points wide gives 20 steps and so 40 samples from its top and bottom.
    for (double x = f.minX(); x < f.maxX(); x += 2) ring.insert(ring.end(), {at(x, f.minY() - 3), at(x, f.maxY() + 3)});
    for (double y = f.minY(); y < f.maxY(); y += 2) ring.insert(ring.end(), {at(f.minX() - 3, y), at(f.maxX() + 3, y)});
    // Each ring colour is scored by how many ring colours lie near it, and the highest score is
    // the ground. An average would be pulled off by a neighbouring control or a line crossing the
    // ring, giving a colour that is nowhere on screen.
    const auto ground = *std::max_element(ring.begin(), ring.end(), [&](const ui::Color& a, const ui::Color& b) {
        return std::count_if(ring.begin(), ring.end(), [&](const ui::Color& c) { return ui::UiDriver::near(c, a); }) <
               std::count_if(ring.begin(), ring.end(), [&](const ui::Color& c) { return ui::UiDriver::near(c, b); });
    });
    constexpr int kStrokes = 40;  // points: a title of two characters makes several times more
    int apart = 0;
    // Walks the inside on a grid of one point and leaves out the outermost point on each side. A
    // 40 by 30 button is read at 38 x 28 = 1064 places, so the 40 asked for are under four percent
    // of it.
    for (double y = f.minY() + 1; y < f.maxY() - 1; y += 1)
        for (double x = f.minX() + 1; x < f.maxX() - 1; x += 1) apart += ui::UiDriver::near(at(x, y), ground, 0.2f) ? 0 : 1;
    if (apart >= kStrokes) return ::testing::AssertionSuccess();
    // The count goes into the message, which tells a button that draws nothing from one that falls
    // just short of the limit.
    return ::testing::AssertionFailure() << name << ": only " << apart << " points stand out from the ground around it";
}

// Follows one login from the tap to its effects: the user in memory, the stored tokens, the
// history, the sync pass and the user centre's rows. The request is held at the server midway, so
// the progress dialog can be looked at while the login is certainly still running.
TEST_F(AccountFormsCase, ALoginMakesTheAccountTheCurrentUserAndSyncsEverything) {
    UserQJEDBManger& store = UserQJEDBManger::Instance();
    // Three accounts are already remembered, so the login has to push the oldest out. The list
    // expected later starts at 30000002 and ends with the new account.
    for (const char* older : {"30000001", "30000002", "30000003"}) store.addHistroyAccout(std::string(older));
    // Set beforehand so that finding the flag false at the end shows that the login cleared it.
    store.setUserSkip(true);
    auto centre = startUserCentre({"Cell_Set_UserLogin"});
    auto login = topAs<Cell_Set_UserLogin>();
    ASSERT_NE(nullptr, login);
    EXPECT_TRUE(login->passwordTextfield()->isSecureTextEntry());
    login->accountTextfield()->setText(kSeedAccount);
    login->passwordTextfield()->setText(kSeedPassword);
    // Held at the server: a quick answer could end the dialog within the tap.
    ASSERT_TRUE(server().hold(true, "https"));
    ASSERT_TRUE(h->tap(*h->findByName("m_landBtn")));
    // The dialog is checked only after the request has reached the server. Without this wait the
    // check could run before the login has sent anything.
    ASSERT_TRUE(server().waitFor("https", "messages", 1, kWaitMs, "/oauth2/access_token"));
    h->settle();
    EXPECT_TRUE(login->isVisable()) << "the progress dialog while the request runs";
    // The hold has to be lifted before settled(), since the login cannot finish while its answer
    // is kept back.
    ASSERT_TRUE(server().hold(false, "https"));
    ASSERT_TRUE(settled());

    LoginUserInfo& user = LoginUserInfo::Instance();
    EXPECT_EQ(UserLoginState::Online, user.userLogined());
    EXPECT_EQ(std::optional<std::string>(kSeedAccount), user.userAccount());
    const auto kept = store.getUserOauthInfo(kSeedAccount);
    ASSERT_NE(nullptr, kept);
    // Checked before the comparison with the user's token, because two empty optionals compare
    // equal and would pass without any token.
    EXPECT_TRUE(kept->accessToken().has_value());
    // The running user and the store must hold the same pair of tokens. If they differed, a later
    // start would go on with other tokens than this run.
    EXPECT_EQ(kept->accessToken(), user.token());
    EXPECT_EQ(kept->refreshToken(), user.refleshToken());
    EXPECT_EQ(std::optional<std::string>(kSeedAccount), store.getAutoLoginAccount());
    EXPECT_EQ((std::vector<std::string>{"30000002", "30000003", kSeedAccount}), store.getHistoryAccount());
    EXPECT_FALSE(store.userSkip());
    // A second pass, or one cut short, would change this count, so it proves both that the pass
    // was full and that it ran once.
    EXPECT_EQ(5u, downloads()) << "one full sync pass";
    // The login screen has left the stack by itself, and the same user centre object is on top
    // again.
    EXPECT_EQ(navi_->viewControllers(), (Cell::Stack{centre}));
    EXPECT_EQ(std::string(kSeedAccount) + "已登录", centre->details()[0]);
    EXPECT_TRUE(centre->loginBtn()->isHidden());
}

// The login store refused at the start (its file read-only, or a folder in its place): a
// login the server grants holds for this run, and the user is told at once, with the
// store's own notice, that the next start will not find it.
TEST_F(AccountFormsCase, ALoginTheStoreCannotKeepIsToldAsItHappens) {
    // The refuse function gets the path of the store's file and leaves something there that the
    // store cannot open for writing.
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> refuse;
    };
    const Case cases[] = {
        {"ReadOnlyFile",
         [](const std::filesystem::path& file) {
             // Called without options, permissions() replaces the whole set, so the owner's right
             // to write is gone while the file stays readable.
             std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                                    std::filesystem::perms::others_read);
         }},
        {"FolderInItsPlace",
         [](const std::filesystem::path& file) {
             // The file has to go first, because a directory cannot be created under a name that a
             // file still holds.
             std::filesystem::remove(file);
             std::filesystem::create_directory(file);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The two parts are joined as plain strings, so edb_ must already end with its separator.
        const std::filesystem::path file = edb_ + kAccountStoreFileName;
        // The row before may have left a file or a folder under this name, and remove_all clears
        // either one.
        std::filesystem::remove_all(file);
        UserQJEDBManger& store = UserQJEDBManger::Instance();
        store.useDataFolder(edb_);  // made anew
        // Has to stand between the two openings: the first one makes the file that this call
        // spoils, and the second one meets it spoiled.
        c.refuse(file);
        store.useDataFolder(edb_);  // opened as a new start opens it: refused
        const std::vector<std::string> said = pellox::notice::said();
        // rfind with position 0 can match only at the very start, so this picks the first notice
        // that begins with the store's words. The iterator points into the local list said, which
        // notices shown later do not change.
        const auto told = std::find_if(said.begin(), said.end(),
                                       [](const std::string& text) { return text.rfind("登录记录", 0) == 0; });
        // Also guards the iterator, which is dereferenced after the login to compare the two
        // notices.
        ASSERT_NE(said.end(), told) << "the start said nothing of the store";

        startUserCentre({"Cell_Set_UserLogin"});
        auto login = topAs<Cell_Set_UserLogin>();
        ASSERT_NE(nullptr, login);
        login->accountTextfield()->setText(kSeedAccount);
        login->passwordTextfield()->setText(kSeedPassword);
        login->login();
        ASSERT_TRUE(settled());

        // Logged in for this run, and told now that the next start will not find it.
        LoginUserInfo& user = LoginUserInfo::Instance();
        EXPECT_EQ(UserLoginState::Online, user.userLogined());
        EXPECT_EQ(std::optional<std::string>(kSeedAccount), user.userAccount());
        // The cast gives null when no panel is open or when the top one is not an alert, and both
        // mean that the user was not told.
        auto* notice = dynamic_cast<ui::AlertView*>(h->topPanel());
        ASSERT_NE(nullptr, notice) << "the login was shown as kept";
        // The whole text is compared with the one from the start, so the login has to use the same
        // notice and not merely one that begins alike.
        EXPECT_EQ(*told, notice->message());
        ASSERT_TRUE(h->answer(0));
        // As it said: the next start finds nobody logged in.
        user.restartFromStore();
        // The user has been read again from the store, so the login that held in memory a moment
        // ago is gone.
        EXPECT_EQ(UserLoginState::Nobody, user.userLogined());
        ASSERT_TRUE(settled());
        // Each row starts from nobody logged in, as the next one runs in the same process with the
        // same singletons.
        accounts::resetCurrentUser();
        // Gives the owner the right to write back after the read-only row. The folder row is not a
        // regular file and is passed over.
        if (std::filesystem::is_regular_file(file))
            std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
}

// Runs every failure through one login screen. After each, the toast, the password field, the
// current user and the screen on top are checked, so a failed attempt must also leave the form
// usable for the next one.
TEST_F(AccountFormsCase, AFailedLoginSaysWhyAndLeavesNobodyLoggedIn) {
    struct Case {
        const char* name;
        nlohmann::json fault;
        std::string toast;
        // True just for the row where the server refuses the password. The other failures say
        // nothing about the password, and the field keeps it.
        bool passwordEmptied;
    };
    // The toast follows the kind of failure: the server's own words when it sends some, the
    // network text for a dropped connection, and the unknown error for the rest. In the no-break
    // space row the raw string sends a JSON escape that the parser decodes, while the ideographic
    // row uses C++ escapes and sends the characters themselves. Either way the token read is
    // nothing but blanks.
    const Case cases[] = {
        {"Refused", {{"fault", "code"}, {"error_code", "21302"}, {"msg", "密码错误"}}, "密码错误", true},
        {"NoAnswer", {{"fault", "drop"}}, kNetErrorMsg, false},
        {"OtherCode", {{"fault", "code"}, {"error_code", "29999"}, {"msg", ""}}, kUnknownErrorMsg, false},
        // Success in words, but no token to sign in with.
        {"EmptyToken", {{"fault", "body"}, {"text", R"({"access_token":""})"}}, kUnknownErrorMsg, false},
        {"ObjectToken", {{"fault", "body"}, {"text", R"({"access_token":{}})"}}, kUnknownErrorMsg, false},
        {"BlankToken", {{"fault", "body"}, {"text", R"({"access_token":"   "})"}}, kUnknownErrorMsg, false},
        // A login that could never be renewed signs nobody in either.
        {"NoRefreshToken", {{"fault", "body"}, {"text", R"({"access_token":"a1","expires_in":7200})"}},
         kUnknownErrorMsg, false},
        {"NullRefreshToken", {{"fault", "body"}, {"text", R"({"access_token":"a1","refresh_token":null})"}},
         kUnknownErrorMsg, false},
        {"EmptyRefreshToken", {{"fault", "body"}, {"text", R"({"access_token":"a1","refresh_token":""})"}},
         kUnknownErrorMsg, false},
        {"BlankRefreshToken", {{"fault", "body"}, {"text", R"({"access_token":"a1","refresh_token":" \t "})"}},
         kUnknownErrorMsg, false},
        {"NoBreakSpaceRefreshToken",
         {{"fault", "body"}, {"text", R"({"access_token":"a1","refresh_token":"\u00a0"})"}}, kUnknownErrorMsg, false},
        {"IdeographicSpaceRefreshToken",
         {{"fault", "body"}, {"text", "{\"access_token\":\"a1\",\"refresh_token\":\"\u3000\u3000\"}"}},
         kUnknownErrorMsg, false},
    };
    // Somebody is logged in at first, so nobody and the public account below are a result and not
    // just the starting state.
    online();
    startUserCentre({"Cell_Set_UserLogin"});
    auto login = topAs<Cell_Set_UserLogin>();
    ASSERT_NE(nullptr, login);
    for (const Case& c : cases) {
        ASSERT_TRUE(knob("oauth2/access_token", c.fault)) << c.name;
        // Both fields are filled again for each row, since a refused password empties its field
        // and an empty one would be stopped before any request.
        login->accountTextfield()->setText(kSeedAccount);
        login->passwordTextfield()->setText(kSeedPassword);
        login->login();
        ASSERT_TRUE(settled()) << c.name;
        EXPECT_EQ(c.toast, toastText()) << c.name;
        // Compares the emptiness with the row's flag in both directions, so a field wrongly kept
        // fails as well as one wrongly emptied.
        EXPECT_EQ(c.passwordEmptied, login->passwordTextfield()->textValue().empty()) << c.name;
        EXPECT_EQ(UserLoginState::Nobody, LoginUserInfo::Instance().userLogined()) << c.name;
        EXPECT_EQ(std::optional<std::string>(kPublicAccount), LoginUserInfo::Instance().userAccount()) << c.name;
        // Compares the screen object and not its class, so a login screen closed and opened anew
        // would fail.
        EXPECT_EQ(login, navi_->viewControllers().back()) << c.name;
        h->advance(5000);  // the toast goes
    }
}

// Each row is refused by the form's own checks. The server's journal is read once after the last
// row, so a single request from any of them fails the test.
TEST_F(AccountFormsCase, ABadFormSendsNothing) {
    startUserCentre({"Cell_Set_UserLogin"});
    auto login = topAs<Cell_Set_UserLogin>();
    ASSERT_NE(nullptr, login);
    // Emptied only after the screens are up, so requests made while they opened do not count
    // against the form.
    ASSERT_TRUE(server().clear());
    const struct {
        const char* account;
        const char* password;
        const char* toast;
    } cases[] = {
        {" \t", "abc123", Cell_Set_UserBase::kNoAccountText},
        {"0123456", "abc123", Cell_Set_UserBase::kBadAccountText},
        {" 20140001\t", "", Cell_Set_UserBase::kNoPasswordText},
        {"20140001", "abc 123", Cell_Set_UserBase::kBadPasswordText},
    };
    // The account " 20140001\t" gets as far as the password's message although checkQJAccount
    // refuses a leading blank. The form therefore has to strip the blanks around an account before
    // checking it.
    for (const auto& c : cases) {
        login->accountTextfield()->setText(c.account);
        login->passwordTextfield()->setText(c.password);
        login->login();
        // Read straight after login() with no waiting in between, so the refusal has to come
        // within the call itself.
        EXPECT_EQ(c.toast, toastText()) << c.account;
        EXPECT_FALSE(login->isVisable());
        // Lets the toast go, otherwise its text could still be showing and pass for the next row's
        // answer.
        h->advance(5000);
    }
    EXPECT_TRUE(server().received("accounts").value("messages", nlohmann::json::array()).empty());
}

// Blanks in the login form, ASCII or the input method's full-width ones, pasted into the
// account or typed as the password, are an empty account or password; sent by the return
// key on either height, they are refused and nothing is sent.
TEST_F(AccountFormsCase, BlankLoginFieldsTypedAreEmptyOnes) {
    const struct {
        const char* account;
        const char* password;
        const char* toast;
    } cases[] = {
        {"\u3000\u3000", "abc123", Cell_Set_UserBase::kNoAccountText},
        {" \u3000 ", "abc123", Cell_Set_UserBase::kNoAccountText},
        {kSeedAccount, "      ", Cell_Set_UserBase::kNoPasswordText},
        {kSeedAccount, "\u3000\t\u3000", Cell_Set_UserBase::kNoPasswordText},
    };
    // Over the field's whole text, as a user selecting it all would: typed, or pasted where
    // the field's keys cannot type it (the account's number pad).
    const auto retype = [this](ui::TextField& field, const std::string& text, bool paste) {
        // The tap gives the field the focus, which the typing below needs because it goes to
        // whichever field holds it.
        ASSERT_TRUE(h->tap(field));
        // The length comes from utf8Length and not from the string's size: two full-width blanks
        // are two characters but six bytes in UTF-8, and a range of six would reach past the text.
        field.setSelectedRange({0, ui::utf8Length(field.textValue())});
        if (paste) {
            ui::Pasteboard::generalPasteboard().setString(text);
            ASSERT_TRUE(field.pasteText());
        } else {
            ASSERT_TRUE(h->type(text));
        }
    };
    // The low screen comes first because useTallScreen() is called in the second round and nothing
    // here sets the height back.
    for (const bool tall : {false, true}) {
        SCOPED_TRACE(tall ? "568 high" : "480 high");
        if (tall) useTallScreen();
        startUserCentre({"Cell_Set_UserLogin"});
        auto login = topAs<Cell_Set_UserLogin>();
        ASSERT_NE(nullptr, login);
        // Cleared in each round once its screen is up, so the check at the round's end counts only
        // what the four rows sent.
        ASSERT_TRUE(server().clear());
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string("\"") + c.account + "\" \"" + c.password + "\"");
            // An ASSERT inside the lambda returns from the lambda alone. The macro passes the stop
            // on to the test, which would otherwise go on with a half-filled form.
            ASSERT_NO_FATAL_FAILURE(retype(*login->accountTextfield(), c.account, true));
            ASSERT_NO_FATAL_FAILURE(retype(*login->passwordTextfield(), c.password, false));
            // The password was filled last and still has the focus, so the return key is pressed
            // there and sends the form.
            ASSERT_TRUE(h->pressReturn());
            EXPECT_EQ(c.toast, toastText());
            EXPECT_FALSE(login->isVisable()) << "no progress dialog";
            h->advance(5000);
        }
        EXPECT_TRUE(server().received("accounts").value("messages", nlohmann::json::array()).empty());
        EXPECT_EQ(UserLoginState::Nobody, LoginUserInfo::Instance().userLogined());
    }
}

// --- the user centre's rows ----------------------------------------------------------------

TEST_F(AccountFormsCase, TheIntroShowsOnceToALoggedOutUserOnTheWayToFavourites) {
    // The favourites get a tutorial entry of their own next to the intro's. Without it, the last
    // part could not show that the tutorial stays away on this path.
    StudyFolders folders{{{"Cell_Set_User_Study", "1,0,;user_study.png"}, {"Cell_Favorite_All", "1,0,;fav.png"}}};
    UseAndStudyManger manager(folders.data.slash(), folders.shipped());
    manager.dealUpDataUseAndStudy(false);
    // Hands over the address of a manager living on this test's stack. The last line sets the
    // pointer back to null, so no later test reaches a destroyed object.
    Cell::setStudyManager(&manager);
    // Registered under the favourites' name, so PlainCell<72> on the stack means that the
    // favourites were opened.
    cells.add<PlainCell<72>>("Cell_Favorite_All");
    auto centre = startUserCentre({});
    EXPECT_FALSE(centre->loginBtn()->isHidden());
    EXPECT_EQ((std::vector<std::string>{"登录后可以使用", "登录后启动云同步，数据不丢失"}), centre->details());
    const auto favourites = ui::IndexPath::indexPathForRow_inSection(1, 0);
    const auto account = ui::IndexPath::indexPathForRow_inSection(0, 0);

    ASSERT_TRUE(h->tapRow(*centre->tableView(), account));
    // A push would have finished by now, so an unchanged stack means that none was started and not
    // that one is still under way.
    h->advance(ui::kNavigationTransitionMs + 50);
    EXPECT_EQ(navi_->viewControllers(), (Cell::Stack{centre})) << "no account to manage";

    ASSERT_TRUE(h->tapRow(*centre->tableView(), favourites));
    h->advance(ui::kNavigationTransitionMs + 50);
    // The same row opens the intro the first time and the favourites the second time. The
    // difference is the record that the intro has been shown.
    EXPECT_EQ("UserStudy", top());
    for (const char* button : {"m_button_zhuce", "m_button_exit"}) EXPECT_TRUE(drawn(*h, button));
    EXPECT_TRUE(controlsClear(*h));
    // Register: the favourites below the registration, the intro gone.
    ASSERT_TRUE(h->tap(*h->findByName("m_button_zhuce")));
    h->advance(ui::kNavigationTransitionMs + 50);
    const auto stack = navi_->viewControllers();
    // User centre, favourites and registration: the intro has given its place to the favourites,
    // so going back from the registration does not meet it again.
    ASSERT_EQ(3u, stack.size());
    EXPECT_EQ("PlainCell<72>", CellFactory::classNameOf(*stack[1]));
    EXPECT_EQ("Cell_Set_UserRegister", top());
    ASSERT_TRUE(settled());  // the picture code
    // Cuts the stack back to the user centre, so the second tap on the row starts from the same
    // place as the first.
    navi_->setViewControllers_animated({centre}, false);
    h->advance(ui::kNavigationTransitionMs + 50);

    // Once only, and without the favourites' own tutorial from here.
    ASSERT_TRUE(h->tapRow(*centre->tableView(), favourites));
    h->advance(ui::kNavigationTransitionMs + 50);
    // Just the user centre and the favourites. A third screen here would be the intro shown again
    // or the favourites' tutorial.
    EXPECT_EQ(2u, navi_->viewControllers().size());
    EXPECT_EQ("PlainCell<72>", top());
    Cell::setStudyManager(nullptr);
}

// Brings the user into each of the three login states and compares the rows twice: as the user
// centre keeps them and as they are found on the screen.
TEST_F(AccountFormsCase, TheUserCentreTellsTheLoginStateInItsRows) {
    struct Case {
        const char* name;
        int32_t state;
        std::vector<std::string> details;
        bool loginButton;
    };
    const std::string account = kSeedAccount;
    // A stored login that was not renewed still names its account and shows no login button; only
    // the offline mark sets it apart from an online one.
    const Case cases[] = {
        {"online", UserLoginState::Online, {account + "已登录", "收藏夹数据云同步已启动"}, false},
        {"offline", UserLoginState::NotRenewed,
         {account + "已登录（离线）", "收藏夹数据云同步已启动（离线）"}, false},
        {"nobody", UserLoginState::Nobody, {"登录后可以使用", "登录后启动云同步，数据不丢失"}, true},
    };
    for (const Case& c : cases) {
        if (c.state == UserLoginState::Online) online();
        else if (c.state == UserLoginState::NotRenewed) storedSignIn(c.state);  // a start without network
        else accounts::resetCurrentUser();
        // Checks the preparation itself, so a state that was not reached is reported as such and
        // not as wrong row texts.
        ASSERT_EQ(c.state, LoginUserInfo::Instance().userLogined()) << c.name;
        auto centre = startUserCentre({});
        EXPECT_EQ(c.details, centre->details()) << c.name;
        // The row says whether the button shows while the view answers whether it is hidden, hence
        // the negation.
        EXPECT_EQ(c.loginButton, !centre->loginBtn()->isHidden()) << c.name;
        // The centre's list alone could be right while the table shows older texts, so each text
        // is also looked for among the views.
        for (const std::string& text : c.details) EXPECT_NE(nullptr, h->findByText(text)) << c.name << ": " << text;
    }
}

TEST_F(AccountFormsCase, TheLoginFieldsKeepTheirLengthAndTheListPicksAUsedAccount) {
    UserQJEDBManger& store = UserQJEDBManger::Instance();
    for (const char* used : {"30000001", "30000002"}) store.addHistroyAccout(std::string(used));
    // The older of the two accounts is made the automatic one. A field filled from the newest
    // entry of the history would show 30000002 and fail.
    store.setAutoLoginAccount("30000001");
    startUserCentre({"Cell_Set_UserLogin"});
    auto login = topAs<Cell_Set_UserLogin>();
    ASSERT_NE(nullptr, login);
    EXPECT_EQ("30000001", login->accountTextfield()->textValue());
    EXPECT_EQ("", login->passwordTextfield()->textValue());

    struct Case {
        ui::TextField* field;
        std::string text;
        // Start and length of the part being replaced: {7, 0} inserts after the seventh character,
        // and {7, 1} takes out the eighth.
        ui::TextRange range;
        std::string replacement;
        bool taken;
    };
    ui::TextField* account = login->accountTextfield();
    ui::TextField* password = login->passwordTextfield();
    // What counts is the length after the change, 8 for the account and 16 for the password. Three
    // characters replaced by "999" in a full account give 8 - 3 + 3 = 8 and are taken, while one
    // more after the eighth gives 9 and is refused. A rule looking at the present length alone
    // would block both the replacement and the deletion.
    const Case cases[] = {
        {account, "1234567", {7, 0}, "8", true},
        {account, "12345678", {8, 0}, "9", false},
        {account, "12345678", {7, 1}, "", true},
        {account, "12345678", {2, 3}, "999", true},
        {password, std::string(16, 'a'), {16, 0}, "b", false},
        {password, std::string(15, 'a'), {15, 0}, "b", true},
    };
    for (const Case& c : cases) {
        c.field->setText(c.text);
        // The delegate method is asked directly with a range, so each row tests one edit without
        // moving the field's own cursor.
        EXPECT_EQ(c.taken, login->textField_shouldChangeCharactersInRange_replacementString(*c.field, c.range,
                                                                                          c.replacement))
            << c.text << " + " << c.replacement;
    }

    // The list opens under the account and picking the second account fills the field.
    ASSERT_TRUE(h->tap(*h->findByName("m_downaccountBtn")));
    h->advance(500);
    ASSERT_TRUE(login->insertRowOpen());
    // The open list sits in a row of its own, which takes the form from two rows to three. Picking
    // an account removes that row again.
    EXPECT_EQ(3, login->tableView()->numberOfRowsInSection(0));
    // The history lists the oldest account first, so row 1 is 30000002, which differs from the
    // account filled in at the start.
    ASSERT_TRUE(h->tapRow(*login->insertTableView(), ui::IndexPath::indexPathForRow_inSection(1, 0)));
    h->advance(500);
    EXPECT_FALSE(login->insertRowOpen());
    EXPECT_EQ("30000002", account->textValue());
    EXPECT_EQ(2, login->tableView()->numberOfRowsInSection(0));
}

TEST_F(AccountFormsCase, TheFindPasswordFormOffersTheUsedAccountsAsTheLoginDoes) {
    UserQJEDBManger& store = UserQJEDBManger::Instance();
    for (const char* used : {"30000001", "30000002", "30000003"}) store.addHistroyAccout(std::string(used));
    // The middle account is chosen, so the checked index 1 can come neither from a default of the
    // first entry nor from one of the last.
    store.setAutoLoginAccount("30000002");
    startUserCentre({"Cell_Set_UserFindPassword"});
    auto form = topAs<Cell_Set_UserFindPassword>();
    ASSERT_NE(nullptr, form);
    EXPECT_EQ("30000002", form->accountTextField()->textValue());
    EXPECT_EQ(std::optional<int>(1), form->dropDown().checked()) << "the auto-login account checked";
    ui::View* button = h->findByName("m_landBtn");
    ASSERT_NE(nullptr, button);
    // Kept from before the list opens. The button must lie lower while the list is open and return
    // to exactly this height once it closes.
    const double buttonY = button->frame().origin.y;

    ASSERT_TRUE(h->tap(*h->findByName("m_downaccountBtn")));
    h->advance(500);
    ASSERT_TRUE(form->dropDown().isOpen());
    // The form's own table grows by a single row that holds the whole list. The three accounts are
    // rows of the inner table.
    EXPECT_EQ(2, form->tableView()->numberOfRowsInSection(0));
    EXPECT_EQ(3, form->dropDown().list()->numberOfRowsInSection(0));
    EXPECT_GT(button->frame().origin.y, buttonY) << "the button moves below the open list";
    EXPECT_TRUE(controlsClear(*h));

    // Picks an account other than the checked one, so both the field and the check mark have to
    // move.
    ASSERT_TRUE(h->tapRow(*form->dropDown().list(), ui::IndexPath::indexPathForRow_inSection(0, 0)));
    h->advance(500);
    EXPECT_FALSE(form->dropDown().isOpen());
    EXPECT_EQ("30000001", form->accountTextField()->textValue());
    EXPECT_EQ(std::optional<int>(0), form->dropDown().checked());
    EXPECT_EQ(1, form->tableView()->numberOfRowsInSection(0));
    EXPECT_EQ(buttonY, button->frame().origin.y);

    // Editing the field closes an open list.
    ASSERT_TRUE(h->tap(*h->findByName("m_downaccountBtn")));
    h->advance(500);
    ASSERT_TRUE(form->dropDown().isOpen());
    // Focus is set without a tap, and the list is checked with no time passed, so it has to count
    // as closed at once and not after an animation.
    form->accountTextField()->becomeFirstResponder();
    EXPECT_FALSE(form->dropDown().isOpen());
}

// Both forms are tried with a single remembered account, where a list would offer nothing but what
// the field already holds.
TEST_F(AccountFormsCase, WithOneUsedAccountTheArrowOpensNoList) {
    UserQJEDBManger::Instance().addHistroyAccout(std::string("30000001"));
    for (const char* screen : {"Cell_Set_UserLogin", "Cell_Set_UserFindPassword"}) {
        startUserCentre({screen});
        ASSERT_TRUE(h->tap(*h->findByName("m_downaccountBtn"))) << screen;
        h->advance(500);
        auto* table = dynamic_cast<ui::TableView*>(h->findByName("m_tableView"));
        ASSERT_NE(nullptr, table) << screen;
        // These are the row counts of the closed forms, two for the login and one for the password
        // form. An opened list would add one.
        EXPECT_EQ(std::string(screen) == "Cell_Set_UserLogin" ? 2 : 1, table->numberOfRowsInSection(0)) << screen;
    }
}

TEST_F(AccountFormsCase, SkipAndBackLeaveTheLoginForTheScreenItCameFrom) {
    cells.add<PlainCell<72>>("Cell_Favorite_All").add<PlainCell<73>>("Other");
    struct Case {
        std::vector<std::string> above;  // over the user centre, the login on top
        bool skip;
        std::vector<std::string> left;  // over the user centre afterwards
    };
    // Skip goes down to the favourites when they are on the stack and otherwise to the user
    // centre. The return button goes to the user centre even with the favourites below it, as the
    // first and third rows show with the same screens.
    const Case cases[] = {
        {{"Cell_Favorite_All", "Other"}, true, {"Cell_Favorite_All"}},
        {{"Other"}, true, {}},
        {{"Cell_Favorite_All", "Other"}, false, {}},
    };
    for (const Case& c : cases) {
        // Starts each row with a user logged in, so the public account found at the end shows that
        // leaving the login screen left nobody logged in.
        online();
        // The first row sets the flag, so it has to be put back here, or the return button's row
        // would find it already true.
        UserQJEDBManger::Instance().setUserSkip(false);
        std::vector<std::string> pushed = c.above;
        pushed.push_back("Cell_Set_UserLogin");
        startUserCentre(pushed);
        ASSERT_TRUE(h->tap(*h->findByName(c.skip ? "m_skipBtn" : "m_returnBtn")));
        h->advance(ui::kNavigationTransitionMs + 50);
        std::vector<std::string> left;
        // Starts at 1 because the user centre is at the bottom of the stack in every row and the
        // table lists just what is above it.
        for (size_t i = 1; i < navi_->viewControllers().size(); ++i)
            left.push_back(CellFactory::classNameOf(*navi_->viewControllers()[i]));
        std::vector<std::string> expected;
        // The table uses the names the screens are registered under, while the stack reports class
        // names, so the favourites' name is translated before comparing.
        for (const auto& name : c.left) expected.push_back(name == "Cell_Favorite_All" ? "PlainCell<72>" : name);
        EXPECT_EQ(expected, left) << c.skip;
        // Skipping is remembered and going back is not, so the flag must equal the row's choice of
        // button.
        EXPECT_EQ(c.skip, UserQJEDBManger::Instance().userSkip());
        EXPECT_EQ(std::optional<std::string>(kPublicAccount), LoginUserInfo::Instance().userAccount());
    }
}

// --- registration --------------------------------------------------------------------------

struct SignUpCase {
    const char* name;
    // Whether continueFinishMsg() is called before the form is sent. If so, the profile editor
    // opens over the user centre after the sign-up.
    bool completeProfile;
};

class SignUpTest : public AccountFormsCase, public ::testing::WithParamInterface<SignUpCase> {};

// The picture cannot be read by a program, so the test takes the code from the server's journal of
// the pictures it drew. It then checks that the form sends the stamp belonging to that very
// picture, and that the new account is logged in without a separate login.
TEST_P(SignUpTest, TheCodeOfThePictureShownSignsUpAndTheNewAccountIsLoggedIn) {
    auto centre = startUserCentre({"Cell_Set_UserLogin", "Cell_Set_UserRegister"});
    auto signUp = topAs<Cell_Set_UserRegister>();
    ASSERT_NE(nullptr, signUp);
    EXPECT_TRUE(signUp->QJPasswordTextField()->isSecureTextEntry()) << "hidden unless asked";
    ASSERT_TRUE(h->waitUntil([&] { return !signUp->identifyImage().isNull(); }, kWaitMs));
    // A tap on the picture replaces it and its time stamp together.
    ASSERT_TRUE(h->tap(*signUp->identifyButton()));
    // The replacement has to arrive before the journal is read, otherwise its last entry could
    // still belong to the first picture.
    ASSERT_TRUE(settled());
    const auto codes = server().received("picture_codes").value("messages", nlohmann::json::array());
    ASSERT_FALSE(codes.empty());
    // An entry is the stamp, a blank and the code. From "1234 ABCDE" the two cuts at the blank
    // give the stamp "1234" and the code "ABCDE".
    const std::string last = codes.back().get<std::string>();
    const std::string stamp = last.substr(0, last.find(' '));
    const std::string code = last.substr(last.find(' ') + 1);
    // The stamp goes out as checkid together with the code, so a form still holding the stamp of
    // the replaced picture would be refused for a correct code.
    EXPECT_EQ(stamp, std::to_string(signUp->timeStamp()));
    EXPECT_FALSE(signUp->identifyImage().isNull());

    signUp->autoGenerateQJAccount();
    ASSERT_TRUE(settled());
    const std::string account = signUp->QJAccountTextField()->textValue();
    // The proposed number comes from the server, and the form's own check has to accept it, or the
    // sign-up would stop before sending.
    ASSERT_TRUE(Cell_Set_UserBase::checkQJAccount(account)) << account;
    // The & and = separate fields in a form body. A password sent without escaping them would
    // reach the server cut in two.
    signUp->QJPasswordTextField()->setText("new&pass=1");
    signUp->QJIdentityCodeField()->setText(code);
    signUp->showPassword();
    EXPECT_FALSE(signUp->QJPasswordTextField()->isSecureTextEntry());
    if (GetParam().completeProfile) signUp->continueFinishMsg();
    ASSERT_TRUE(h->tap(*h->findByName("m_finishBtn")));
    ASSERT_TRUE(settled());

    const auto sent = receivedOn("/account/user/register");
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(stamp, sent[0]["form"].value("checkid", ""));
    EXPECT_EQ(code, sent[0]["form"].value("verify", ""));
    // The default "?" tells a field that is missing from one that is empty: the mail has to be
    // sent, and with no text.
    EXPECT_EQ("", sent[0]["form"].value("safemail", "?"));
    LoginUserInfo& user = LoginUserInfo::Instance();
    EXPECT_EQ(UserLoginState::Online, user.userLogined());
    EXPECT_EQ(std::optional<std::string>(account), user.userAccount());
    EXPECT_EQ("峦汐" + account, user.nickName());
    EXPECT_EQ(std::optional<std::string>(account), UserQJEDBManger::Instance().getAutoLoginAccount());
    const auto history = UserQJEDBManger::Instance().getHistoryAccount();
    EXPECT_NE(history.end(), std::find(history.begin(), history.end(), account));
    const auto stack = navi_->viewControllers();
    // Two screens with the profile editor and one without it. In both cases the login and the
    // registration have left the stack together.
    ASSERT_EQ(GetParam().completeProfile ? 2u : 1u, stack.size());
    EXPECT_EQ(centre, stack[0]);
    if (GetParam().completeProfile) {
        EXPECT_EQ("PlainCell<70>", top());
    } else {
        EXPECT_EQ(account + "已登录", centre->details()[0]);
    }
}

// The code's picture as it came: the button's size, strokes of characters in several dark
// colours on a pale ground (not a few flat blocks).
::testing::AssertionResult readableCode(const ui::Image& code) {
    if (code.size().width != 70 || code.size().height != 35)
        return ::testing::AssertionFailure() << "a picture of " << code.size().width << " x " << code.size().height;
    int dark = 0;
    std::set<int> shades;
    for (int y = 0; y < code.pixelHeight(); ++y)
        for (int x = 0; x < code.pixelWidth(); ++x) {
            const ui::Color c = ui::colorAt(code, x, y);
            // Weighs the channels by how bright they look to the eye and counts a pixel as dark
            // below half brightness.
            dark += 0.3f * c.r + 0.59f * c.g + 0.11f * c.b < 0.5f ? 1 : 0;
            // Each channel is cut to 16 steps and the three are packed into one number, so colours
            // that differ very little count once. Red 1, green 0.5 and blue 0 become 15, 7 and 0,
            // packed as 3952.
            shades.insert(int(c.r * 15) << 8 | int(c.g * 15) << 4 | int(c.b * 15));
        }
    const int all = code.pixelWidth() * code.pixelHeight();
    // Between a twentieth and a half of the pixels must be dark, and at least 20 shades must
    // appear. Of 9800 pixels, 490 to 4900 dark ones pass. Too few would mean no strokes, too many
    // a dark block, and few shades a picture of flat areas.
    if (dark * 20 < all || dark * 2 > all || shades.size() < 20)
        return ::testing::AssertionFailure() << dark << " dark points of " << all << ", " << shades.size() << " shades";
    return ::testing::AssertionSuccess();
}

TEST_F(AccountFormsCase, TheSignUpFormShowsEveryButtonItsCodeAndANumberPadForTheAccount) {
    startUserCentre({"Cell_Set_UserRegister"});
    auto signUp = topAs<Cell_Set_UserRegister>();
    ASSERT_NE(nullptr, signUp);
    // The picture is fetched in the background after the form opens, so it may be missing for a
    // while.
    ASSERT_TRUE(h->waitUntil([&] { return !signUp->identifyImage().isNull(); }, kWaitMs));
    h->settle();
    EXPECT_TRUE(readableCode(signUp->identifyImage()));
    const auto codes = server().received("picture_codes").value("messages", nlohmann::json::array());
    // Opening the form must ask for exactly one picture, since each further one would replace the
    // code the user is reading.
    ASSERT_EQ(1u, codes.size());
    const std::string drawnCode = codes[0].get<std::string>();
    // Counts what follows the blank: "1234 ABCDE" has 10 characters with the blank at 4, and 10 -
    // 4 - 1 = 5.
    EXPECT_EQ(5u, drawnCode.size() - drawnCode.find(' ') - 1) << "as many characters as the field asks for";
    EXPECT_EQ("5位验证码", signUp->QJIdentityCodeField()->placeholder());
    for (const char* button : {"m_returnBtn", "autoGenerateQJAccountBtn", "identifyCodeBtn", "m_showPasswordBtn",
                               "m_finishMsgBtn", "m_finishBtn", "serviceItemBtn"})
        EXPECT_TRUE(drawn(*h, button));
    EXPECT_TRUE(controlsClear(*h));
    // The terms: offscreen no browser shows them, and the user is told so with the address.
    ASSERT_TRUE(h->tap(*h->findByName("serviceItemBtn")));
    // A position of 0 means that the toast begins with this text. The address after it is looked
    // for separately.
    EXPECT_EQ(0u, toastText().find(UIWebPage::kCannotOpenText)) << toastText();
    EXPECT_NE(std::string::npos, toastText().find("service-terms")) << toastText();

    ASSERT_TRUE(h->tap(*signUp->QJAccountTextField()));
    // The keyboard slides in, so its animation has to be over before it is expected to be visible.
    h->advance(ui::kKeyboardAnimationMs + 50);
    EXPECT_EQ(static_cast<ui::View*>(signUp->QJAccountTextField()), h->window().firstResponder());
    EXPECT_TRUE(ui::Keyboard::isVisible(h->window()));
    EXPECT_EQ(ui::KeyboardType::NumberPad, signUp->QJAccountTextField()->keyboardType());
    ASSERT_TRUE(h->type("20150099"));
    EXPECT_EQ("20150099", signUp->QJAccountTextField()->textValue());
}

// Goes from the form's own refusals to the server's and then to a successful sign-up on the same
// form. Only the code has to be entered again, which shows that a wrong one costs the user nothing
// else.
TEST_F(AccountFormsCase, ARefusedCodeEmptiesItsFieldAndANewPictureSignsUp) {
    auto centre = startUserCentre({"Cell_Set_UserLogin", "Cell_Set_UserRegister"});
    auto signUp = topAs<Cell_Set_UserRegister>();
    ASSERT_NE(nullptr, signUp);
    ASSERT_TRUE(h->waitUntil([&] { return !signUp->identifyImage().isNull(); }, kWaitMs));
    signUp->autoGenerateQJAccount();
    ASSERT_TRUE(settled());
    const std::string account = signUp->QJAccountTextField()->textValue();
    // Blanks are no password and no code: refused before any request.
    for (const auto& [password, code, toast] :
         {std::tuple{"      ", "ABCDE", "密码不能为空"}, std::tuple{"new&pass=1", "\u3000 \u3000", "请输入验证码"}}) {
        // One of the two fields is blank and the other filled in each round, so the toast has to
        // name the right one.
        signUp->QJPasswordTextField()->setText(password);
        signUp->QJIdentityCodeField()->setText(code);
        ASSERT_TRUE(h->tap(*h->findByName("m_finishBtn")));
        EXPECT_EQ(toast, toastText());
        // Read directly after the tap: a request started by it would still be counted as running.
        EXPECT_EQ(0, Cell_Set_UserBase::backgroundRunning());
        h->advance(5000);
    }
    signUp->QJPasswordTextField()->setText("new&pass=1");
    // Five characters, as many as the field asks for, so the refusal comes from the server and not
    // from a check of the length.
    signUp->QJIdentityCodeField()->setText("WRONG");
    ASSERT_TRUE(h->tap(*h->findByName("m_finishBtn")));
    ASSERT_TRUE(settled());
    EXPECT_EQ("验证码错误", toastText());
    EXPECT_EQ("Cell_Set_UserRegister", top());
    EXPECT_EQ(account, signUp->QJAccountTextField()->textValue()) << "the rest of the form kept";
    EXPECT_EQ("", signUp->QJIdentityCodeField()->textValue());
    // The first entry is from opening the form and the second must follow without a tap, because
    // the refused code cannot be used again.
    ASSERT_TRUE(h->waitUntil([&] {
        return server().received("picture_codes").value("messages", nlohmann::json::array()).size() == 2;
    }, kWaitMs)) << "a new picture for the spent code";
    // The journal shows that the server has drawn the picture, not that the form has received it,
    // so the answer is waited for separately.
    ASSERT_TRUE(settled());
    EXPECT_TRUE(readableCode(signUp->identifyImage()));
    const std::string last =
        server().received("picture_codes").value("messages", nlohmann::json::array()).back().get<std::string>();
    // The new picture must bring its own stamp. With the old one, the code entered next would not
    // match.
    EXPECT_EQ(last.substr(0, last.find(' ')), std::to_string(signUp->timeStamp()));

    signUp->QJIdentityCodeField()->setText(last.substr(last.find(' ') + 1));
    ASSERT_TRUE(h->tap(*h->findByName("m_finishBtn")));
    ASSERT_TRUE(settled());
    EXPECT_EQ(UserLoginState::Online, LoginUserInfo::Instance().userLogined());
    EXPECT_EQ(navi_->viewControllers(), (Cell::Stack{centre}));
}

INSTANTIATE_TEST_SUITE_P(Options, SignUpTest,
                         ::testing::Values(SignUpCase{"BackToTheUserCentre", false},
                                           SignUpCase{"ProfileEditorOnTop", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccountFormsCase, TheRegistrationSaysWhenANameIsTakenAndWhenNoPictureOrNumberCame) {
    startUserCentre({"Cell_Set_UserLogin", "Cell_Set_UserRegister"});
    auto signUp = topAs<Cell_Set_UserRegister>();
    ASSERT_NE(nullptr, signUp);
    ASSERT_TRUE(settled());  // the first picture
    // Waits until no account call is running in the background and returns false if that takes
    // longer than kWaitMs. The toast is read only afterwards.
    const auto answered = [&] {
        const bool done = h->waitUntil([] { return Cell_Set_UserBase::backgroundRunning() == 0; }, kWaitMs);
        h->settle();
        return done;
    };
    // The place on screen is read from the shared toast object, so it belongs to the toast shown
    // last and must be read before another one appears.
    const auto gravity = [] { return Toast::getToastObject()->theSettings().gravity; };

    // The account typed and its return key: a taken one is told at the top, a free one not.
    for (const char* typed : {kSeedAccount, "30000009"}) {
        // Typing adds to what is there, so the account of the round before has to be taken out
        // first.
        signUp->QJAccountTextField()->setText("");
        ASSERT_TRUE(h->tap(*signUp->QJAccountTextField()));
        ASSERT_TRUE(h->type(typed));
        // The number pad's own key for the return key.
        signUp->textFieldShouldReturn(*signUp->QJAccountTextField());
        // The focus moves on at once, before the server's answer is waited for, so the user need
        // not wait to go on typing.
        EXPECT_TRUE(signUp->QJPasswordTextField()->isFirstResponder());
        ASSERT_TRUE(answered());
        const bool taken = std::string(typed) == kSeedAccount;
        // A free number shows no toast at all, which toastText() gives as an empty text.
        EXPECT_EQ(taken ? Cell_Set_UserRegister::kTakenText : "", toastText()) << typed;
        if (taken) {
            EXPECT_EQ(ToastGravityTop, gravity());
        }
        h->advance(5000);
    }

    // No number proposed: at the top, the field left as it was.
    ASSERT_TRUE(knob("account/user/receiver", {{"fault", "drop"}, {"count", 5}}));
    signUp->autoGenerateQJAccount();
    ASSERT_TRUE(answered());
    EXPECT_EQ(Cell_Set_UserRegister::kNoProposalText, toastText());
    EXPECT_EQ(ToastGravityTop, gravity());
    // This is the free number typed in the loop's last round. A failed proposal must not empty or
    // replace it.
    EXPECT_EQ("30000009", signUp->QJAccountTextField()->textValue());
    h->advance(5000);

    // No picture: at the bottom, and the picture that invites another tap. The picture's
    // address carries the time stamp of its request, so every stamp of the next minute drops.
    const int32_t now = Cell_Set_UserBase::getTimeStamp();
    // Runs from now - 1 to now + 60 with both ends included, 62 addresses in all, since the exact
    // second of the request is not known here.
    for (int32_t stamp = now - 1; stamp <= now + 60; ++stamp)
        ASSERT_TRUE(knob("account/receiveCode/" + std::to_string(stamp), {{"fault", "drop"}, {"count", 5}}));
    signUp->autoGenerateIndentifyCodeImage();
    ASSERT_TRUE(answered());
    EXPECT_EQ(Cell_Set_UserRegister::kPictureFailedText, toastText());
    EXPECT_EQ(ToastGravityBottom, gravity());
    const ui::Image refresh = ui::imageNamed("userfreshenidentify.png");
    const ui::Image shown = signUp->identifyImage();
    // Without the picture file both images could be null and compare equal, so the file has to be
    // found first.
    ASSERT_FALSE(refresh.isNull());
    ASSERT_EQ(refresh.pixelWidth(), shown.pixelWidth());
    ASSERT_EQ(refresh.pixelHeight(), shown.pixelHeight());
    // Compares four bytes for each pixel. The sizes have to be asserted before this, because the
    // range is measured on one picture and the other is read just as far.
    EXPECT_TRUE(std::equal(refresh.pixels(), refresh.pixels() + 4 * refresh.pixelWidth() * refresh.pixelHeight(),
                           shown.pixels()))
        << "the refresh picture";
    h->advance(5000);
}

// --- a refused token on an account call ----------------------------------------------------

struct RenewalCase {
    const char* name;
    nlohmann::json renewalFault;  // null: the renewal succeeds
    // How often the profile is asked for: twice when the renewal succeeds and the call is repeated
    // with the new token, once when a refused renewal ends it.
    size_t calls;
    const char* top;  // class on top afterwards; null: the notice of a sign-in elsewhere
};

// GoogleTest finds this function by the parameter's type and prints the case's name in place of
// the struct's raw bytes.
void PrintTo(const RenewalCase& c, std::ostream* out) { *out << c.name; }

class RenewalTest : public AccountFormsCase, public ::testing::WithParamInterface<RenewalCase> {};

// The first profile download is answered with a refused token. The row then decides whether the
// renewal works, and so whether the call is repeated, the login screen opens or a notice is shown.
TEST_P(RenewalTest, AnExpiredTokenIsRenewedOnceAndItsRefusalHandled) {
    const RenewalCase& c = GetParam();
    online();
    auto centre = startUserCentre({"Cell_Set_UserManger"});
    // Answers the first download alone; in the row where the renewal succeeds, the repeated
    // download has to get through.
    ASSERT_TRUE(knob("users/receive.json", {{"fault", "code"}, {"error_code", "21327"}, {"msg", "请重新授权"}}));
    if (!c.renewalFault.is_null()) {
        ASSERT_TRUE(knob("oauth2/access_token", c.renewalFault));
    }
    auto above = topAs<Cell>();
    bool finished = false;
    // Takes two functions: the first makes the request and is run again after a renewal, the
    // second receives the final reply. The account is read inside the first one, so each run uses
    // the user of that moment.
    centre->callAccountService(
        [](RespondMsgInfo& reply) {
            UserMsgInfo info;
            info.setQjAccount(LoginUserInfo::Instance().userAccount());
            info.setInfoType(std::string("base"));
            UserQJService::getUserMsgInfo_returnMsg(&info, &reply);
        },
        [&](const RespondMsgInfo& reply) { finished = reply.status() == RespondStatus::Success; });
    // The notice has to be answered before settled() and the checks, since the stack is cut back
    // to the user centre after it.
    if (!c.top) {
        ASSERT_TRUE(h->waitUntil([&] { return centre->unlineAlert() && centre->unlineAlert()->isVisible(); }, kWaitMs));
        ASSERT_TRUE(h->answer(0));
    }
    ASSERT_TRUE(settled());
    EXPECT_EQ(1u, renewals());
    EXPECT_EQ(c.calls, receivedOn("/users/receive.json").size());
    // The reply is handed on exactly when the call was repeated. After a refused renewal the
    // second function must not report a success.
    EXPECT_EQ(c.calls == 2, finished);
    if (c.top) {
        EXPECT_EQ(c.top, top());
    } else {
        EXPECT_EQ(navi_->viewControllers(), (Cell::Stack{centre}));
        EXPECT_EQ(UserLoginState::Nobody, LoginUserInfo::Instance().userLogined());
        EXPECT_EQ("登录后可以使用", centre->details()[0]);
    }
}

// The first row's nullptr becomes a JSON null, which leaves the renewal without a fault. The last
// row's null stands for the screen and selects the path with the notice.
const RenewalCase kRenewalCases[] = {
    {"Renewed", nullptr, 2, "PlainCell<71>"},
    {"LogInAgain", {{"fault", "code"}, {"error_code", "21320"}, {"msg", "请重新登录"}}, 1, "Cell_Set_UserLogin"},
    {"SignedInElsewhere", {{"fault", "code"}, {"error_code", "21321"}, {"msg", "已在别处登录"}}, 1, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Answers, RenewalTest, ::testing::ValuesIn(kRenewalCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- a login the server will no longer renew, met by the sync ------------------------------

struct LoginEndsCase {
    const char* name;
    const char* keptRefresh;  // in place of the refresh token the login gave; null: kept, the renewal refused
    // Decides who tells the user: a user centre already open while the pass runs, or one opened
    // only after the pass has ended.
    bool screenShown;         // the user centre shows while the sync meets it; else it shows after
};

void PrintTo(const LoginEndsCase& c, std::ostream* out) { *out << c.name; }

class LoginEndsTest : public AccountFormsCase, public ::testing::WithParamInterface<LoginEndsCase> {};

// A renewal refused for good, or one that cannot be made without a usable refresh token:
// the user is asked to log in again, by the screen shown or else by the next one to show,
// and the user centre behind the notice already reads the user logged out.
TEST_P(LoginEndsTest, TheUserIsToldToLogInAgainAndSeesTheLoginEnded) {
    const LoginEndsCase& c = GetParam();
    online();
    if (c.keptRefresh) {
        // The blank token is put both into the store and into the running user. If either kept the
        // good one, a renewal could still be made with it.
        auto kept = UserQJEDBManger::Instance().getUserOauthInfo(kSeedAccount);
        ASSERT_NE(nullptr, kept);
        kept->setRefreshToken(std::string(c.keptRefresh));
        UserQJEDBManger::Instance().refleshUserOauthInfo(kept.get());
        LoginUserInfo::Instance().setRefleshToken(std::string(c.keptRefresh));
    } else {
        ASSERT_TRUE(knob("oauth2/access_token", {{"fault", "code"}, {"error_code", "21320"}, {"msg", "请重新登录"}}));
    }
    // The pass has to be told that its token has expired, otherwise it would never come to the
    // renewal this test is about.
    ASSERT_TRUE(knob("favorites/receive.json", {{"fault", "expire"}}));
    std::shared_ptr<Cell_Set_UserQJ> centre;
    if (c.screenShown) {
        centre = startUserCentre({});
        // The row reads logged in at this point, so the logged out texts below are a change on an
        // open screen.
        ASSERT_EQ(std::string(kSeedAccount) + "已登录", centre->details()[0]);
    } else {
        // With no delegate the pass finds no screen to tell, so the news must be kept until a user
        // centre shows.
        UserDataSend::Instance().setUserUnlineDelegate(nullptr);
    }
    UserDataSend::Instance().addRequest("marker");
    UserDataSend::Instance().sendUserData();
    if (!c.screenShown) {
        // The pass has to be over before the screen opens. If it were still running, this row
        // would test the same thing as an open user centre.
        ASSERT_TRUE(idle());
        centre = startUserCentre({});
    }
    ASSERT_TRUE(h->waitUntil([&] { return centre->unlineAlert() && centre->unlineAlert()->isVisible(); }, kWaitMs));
    EXPECT_EQ("您的登录已失效，请重新登录", centre->unlineAlert()->message());
    // Checked while the notice is still unanswered, so the rows must change with the end of the
    // login and not with the user's tap.
    EXPECT_EQ((std::vector<std::string>{"登录后可以使用", "登录后启动云同步，数据不丢失"}), centre->details());
    EXPECT_FALSE(centre->loginBtn()->isHidden());
    EXPECT_EQ(UserLoginState::Nobody, LoginUserInfo::Instance().userLogined());
    ASSERT_TRUE(idle());
    // A blank refresh token is recognised on the device and no renewal is sent for it; a usable
    // one is sent once and refused.
    EXPECT_EQ(c.keptRefresh ? 0u : 1u, renewals());
    ASSERT_TRUE(h->answer(0));
    ASSERT_TRUE(settled());
    EXPECT_EQ(navi_->viewControllers(), (Cell::Stack{centre}));
    // Looked at after everything has settled, so a second notice raised late by the pass or the
    // screen would be found here.
    EXPECT_EQ(nullptr, h->topPanel()) << "told once";
}

// Crosses the two reasons with the two moments of telling. The blank tokens use a no-break space
// with a tab and a full-width space, which a test for ASCII blanks alone would take for a usable
// token.
const LoginEndsCase kLoginEndsCases[] = {
    {"RefusedUnderTheUserCentre", nullptr, true},
    {"RefusedWithNoScreenShown", nullptr, false},
    {"BlankRefreshTokenUnderTheUserCentre", "\u00A0\t", true},
    {"BlankRefreshTokenWithNoScreenShown", "\u3000", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, LoginEndsTest, ::testing::ValuesIn(kLoginEndsCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pellox::test
