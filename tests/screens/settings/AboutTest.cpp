// The about screen: its hidden tap sequence and the password prompt checked against the
// digest the reference server answers.
#include "MoreScreensCase.h"

#include "platform/ui/text/TextField.h"
#include "screens/framework/CellFactory.h"
#include "screens/settings/Cell_Set_BackDoor.h"
#include "screens/settings/Cell_SysSetting_Abount.h"
#include "screens/widgets/Actor_TextField_Dialog.h"
#include "screens/widgets/TranslucentControls.h"

namespace pellox::test {
namespace {

// Each test begins on a freshly opened about screen. The helpers reach the password prompt through
// the hidden buttons, as a user would, and set what the server's settings service replies.
class AboutTest : public MoreScreensCase {
  protected:
    void SetUp() override {
        MoreScreensCase::SetUp();
        about_ = open<Cell_SysSetting_Abount>("Cell_SysSetting_Abount");
        ASSERT_TRUE(about_);
    }

    // Taps "L" and "R" on the invisible buttons, gapMs apart.
    void taps(const std::string& sequence, int64_t gapMs) {
        // Time also advances after the last tap, so six taps span five gaps from first to last.
        // Any letter other than L presses the right button.
        for (char side : sequence) {
            ui::View* button = h->findByName(side == 'L' ? "goToBackDoorLeft" : "goToBackDoor");
            ASSERT_TRUE(button);
            h->tap(*button);
            h->advance(gapMs);
        }
    }
    // Null when no panel is up or when the top panel is of another type, so it also serves as the
    // test for whether the prompt opened.
    Actor_TextField_Dialog* prompt() { return dynamic_cast<Actor_TextField_Dialog*>(h->topPanel()); }

    // Opens the prompt, types the text and answers with the button.
    void answerPrompt(const std::string& text, int button) {
        taps("LRLRLR", 100);
        ASSERT_TRUE(prompt());
        EXPECT_TRUE(prompt()->secureTextEntry());
        // Empty text is not typed at all; the prompt is answered with its field as it opened.
        if (!text.empty()) {
            ASSERT_TRUE(h->type(text));
        }
        // Button 0 submits the text and button 1 cancels.
        ASSERT_TRUE(h->answer(button));
    }
    bool serverDigest(const nlohmann::json& reply) { return server_.service("settings", {{"fault", "items"}, {"items", reply}}); }

    std::shared_ptr<Cell_SysSetting_Abount> about_;
};

TEST_F(AboutTest, ShowsVersionAndLinksClearOfEachOther) {
    EXPECT_TRUE(controlsClear(*h));
    EXPECT_EQ("http://app.pellox.example/privacy-policy", about_->m_privacyBtn()->titleForState(ui::kControlStateNormal));
    EXPECT_EQ("http://app.pellox.example/service-terms", about_->m_serviceBtn()->titleForState(ui::kControlStateNormal));
    ASSERT_TRUE(h->tap(*about_->m_serviceBtn()));
    // Comparing the whole list shows that the tap opened this one link and nothing else.
    EXPECT_EQ((std::vector<std::string>{"http://app.pellox.example/service-terms"}), opened_);
}

TEST_F(AboutTest, HiddenSequenceOpensThePromptOnlyInOrderAndInTime) {
    struct Case {
        const char* taps;
        int64_t gapMs;
        bool opens;
    };
    // At 800 ms the last tap comes 5 × 800 = 4000 ms after the first and still counts; at 1100 ms
    // it comes after 5500 ms, too late. The time limit therefore lies between the two.
    const Case cases[] = {
        {"LRLRLR", 800, true},    // 4 s from the first tap to the last
        {"LLRLRLR", 100, false},  // the second left starts nothing
        {"RLRLRL", 100, false},
        {"LRLRLR", 1100, false},  // the timer resets before the last right
        {"LRLRLL", 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.taps) + " " + std::to_string(c.gapMs));
        taps(c.taps, c.gapMs);
        EXPECT_EQ(c.opens, prompt() != nullptr);
        // Cancels the prompt so that the next case does not find it still on top.
        if (prompt()) h->answer(1);
        h->advance(6000);  // any running sequence times out
        // The left count must be back at 0 after finished, broken and timed-out sequences alike,
        // or leftover taps would count towards the next case.
        EXPECT_EQ(0, about_->m_iBtnLeftClickCnts);
    }
}

TEST_F(AboutTest, PasswordDigestIsUpperCaseHexOfTheBytes) {
    // The MD5 digest's 16 bytes give 32 digits, two for each byte with leading zeros kept: the
    // second byte here prints as 01, not 1.
    EXPECT_EQ("90DAD17FCFF9DC007EECF3757E79146E", Cell_SysSetting_Abount::passwordDigest("abc"));
    EXPECT_EQ("D495655882F9D46F63A4F23FEACB0C09", Cell_SysSetting_Abount::passwordDigest(""));
}

TEST_F(AboutTest, OnlyTheServersDigestOpensTheDiagnostics) {
    // The factory cannot make the diagnostics screen by name, so the cases below recognise it by
    // its type on top of the stack.
    EXPECT_FALSE(CellFactory::Instance().hasCell("Cell_Set_BackDoor"));
    struct Case {
        const char* name;
        std::function<bool()> server;
        std::string typed;
        bool opens;
    };
    // The replies are stored as functions, so each is set inside the loop after the server has
    // been cleared. The comparison is case-sensitive, and a missing member, a dropped reply or
    // unreadable text ends just like a wrong password.
    const Case cases[] = {
        {"right", [&] { return serverDigest({{"LogPassword", "90DAD17FCFF9DC007EECF3757E79146E"}}); }, "abc", true},
        {"empty text", [&] { return serverDigest({{"LogPassword", "D495655882F9D46F63A4F23FEACB0C09"}}); }, "", true},
        {"wrong", [&] { return serverDigest({{"LogPassword", "90DAD17FCFF9DC007EECF3757E79146E"}}); }, "abd", false},
        {"lower case", [&] { return serverDigest({{"LogPassword", "9098b617171e5464c43a69093fed6963"}}); }, "abc", false},
        {"no member", [&] { return serverDigest(nlohmann::json::object()); }, "abc", false},
        {"no reply", [&] { return server_.service("settings", {{"fault", "drop"}}); }, "abc", false},
        {"not json", [&] { return server_.service("settings", {{"fault", "garbage"}}); }, "abc", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(server_.clear());
        ASSERT_TRUE(c.server());
        // Held at the server: a quick answer could end the check within the prompt's answer.
        ASSERT_TRUE(server_.hold(true, "http"));
        answerPrompt(c.typed, 0);
        // Waits until the request has reached the server. With its answer held, the check must
        // still be running when the flag is read below.
        ASSERT_TRUE(server_.waitFor("http", "messages", 1, 20000, "/settings/get_setting/"));
        h->settle();
        EXPECT_TRUE(about_->isCheckingPassword());
        ASSERT_TRUE(server_.hold(false, "http"));
        ASSERT_TRUE(h->waitUntil([&] { return !about_->isCheckingPassword(); }, 15000));
        // Lets a push of the diagnostics screen finish, with 50 ms to spare, before the top screen
        // is examined.
        h->advance(ui::kNavigationTransitionMs + 50);
        if (c.opens) {
            EXPECT_TRUE(dynamic_cast<Cell_Set_BackDoor*>(top()));
            // Returns to the about screen, where the next case has to start its taps.
            popScreen();
        } else {
            EXPECT_EQ(about_.get(), top());
            EXPECT_EQ("密码输入错误", toastText());
        }
        h->advance(5000);  // the toast goes
    }
}

TEST_F(AboutTest, CancelNeverAsksTheServer) {
    // The server would accept this password, so only the cancel can be what keeps the diagnostics
    // closed.
    ASSERT_TRUE(serverDigest({{"LogPassword", "90DAD17FCFF9DC007EECF3757E79146E"}}));
    answerPrompt("abc", 1);
    // Read straight after the answer, before settling, so a check that had started and quickly
    // ended would be less likely to go unnoticed.
    EXPECT_FALSE(about_->isCheckingPassword());
    h->settle();
    EXPECT_EQ(about_.get(), top());
}

}  // namespace
}  // namespace pellox::test
