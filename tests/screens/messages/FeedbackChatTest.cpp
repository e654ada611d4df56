// The feedback chat: sending with the server up and down, the newest sixteen messages,
// edit-mode hiding while replies arrive, the row menu and the times shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>
#include <string>

#include "MessagesCase.h"
#include "ServerEnv.h"
#include "engine/net/ServiceCodes.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/text/MenuController.h"
#include "platform/ui/text/Pasteboard.h"
#include "platform/ui/text/Utf8.h"
#include "screens/framework/UILib_UIDef.h"
#include "screens/messages/Cell_Set_Opinion.h"
#include "screens/messages/MessageParts.h"
#include "userdata/content/UIUserFeedBack.h"

namespace pellox::test {
namespace {

// Seconds since 1970 on the clock the server dates its confirmations with.
double wallNow() {
    // The fraction of a second is kept, because the chat test compares this with a confirmation
    // time to within a millisecond.
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}
constexpr const char* kStaffReply = "您好，感谢您的反馈，我们已记录该路段。";

// The helpers find a message by its text on each call, since a row's index changes when replies
// arrive. Pointers they return lead into the chat's current rows or row views and should be
// fetched again after anything that may change them.
class FeedbackChatTest : public MessagesCase {
  protected:
    Cell_Set_Opinion& chat() { return *topAs<Cell_Set_Opinion>(); }
    // The message rows' texts, oldest first.
    std::vector<std::string> texts() {
        // The rows mix times and messages; only the message rows are taken, in list order.
        std::vector<std::string> out;
        for (const auto& row : chat().rows())
            if (row.isMessage) out.emplace_back(row.info.context);
        return out;
    }
    // Searches from the end, so of two own messages with the same text the newer is found, such as
    // the copy a resend adds. Replies with that text are passed over.
    const FeedBackChatRow* lastOwn(const std::string& text) {
        const auto& rows = chat().rows();
        for (auto it = rows.rbegin(); it != rows.rend(); ++it)
            if (it->isMessage && it->info.self == 1 && text == it->info.context) return &*it;
        return nullptr;
    }
    // Puts the text into the input directly, without keyboard or input method, then taps the real
    // button. A failed assertion in here ends only this helper, not the test that called it.
    void send(const std::string& text) {
        chat().textView()->setText(text);
        ASSERT_TRUE(h->tap(*h->findByName("m_sendBtn")));
        h->settle();
    }
    // The user's own messages in the store (replies may arrive meanwhile).
    static int ownStored() {
        // The buffer has room for kShown messages, and n tells how many were filled in. The count
        // therefore covers the messages the store hands out for showing, not a longer history.
        std::vector<FeedBackInfo> stored(UIUserFeedBack::kShown);
        int n = 0;
        EXPECT_TRUE(UIUserFeedBack::Instance().getFeedBackData_icnt(stored.data(), &n));
        return static_cast<int>(std::count_if(stored.begin(), stored.begin() + n, [](const FeedBackInfo& i) { return i.self == 1; }));
    }
    // The row view of the message row showing the text, or null.
    Actor_Height_Chang_Cell* rowOf(const std::string& text) {
        // An index in rows() is also the row's index in the list, which lets the text lead to its
        // view.
        const auto& rows = chat().rows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].isMessage && text == rows[i].info.context) return chat().list()->rowView(static_cast<int>(i));
        return nullptr;
    }
    bool tapRowOf(const std::string& text) {
        const auto& rows = chat().rows();
        for (size_t i = 0; i < rows.size(); ++i) {
            if (!rows[i].isMessage || text != rows[i].info.context) continue;
            const ui::IndexPath path{0, static_cast<int>(i)};
            auto& table = chat().list()->tableView();
            // The row is first brought to the middle without animation, so that the tap meets it
            // in view and at rest.
            table.scrollToRowAtIndexPath_atScrollPosition_animated(path, ui::TableViewScrollPosition::Middle, false);
            h->settle();
            return h->tapRow(table, path);
        }
        return false;
    }
};

TEST_F(FeedbackChatTest, SentMessageShowsAtOnceThenCarriesTheServersTime) {
    open("Cell_Set_Opinion");
    ASSERT_EQ("Cell_Set_Opinion", top());
    EXPECT_EQ("将在两个工作日回复", toastText());
    EXPECT_TRUE(controlsClear(*h));

    // The counter runs on through the process, so a finished send is recognised by its growth from
    // here, not by a fixed value.
    const int before = UIUserFeedBack::Instance().sendsDone();
    ASSERT_TRUE(h->tap(*chat().textView()));
    ASSERT_TRUE(h->compose("nihao", "你好"));
    // Taken before the tap, as the lower bound for the server's time; a reading after the
    // confirmation gives the upper one.
    const double sentAt = wallNow();
    ASSERT_TRUE(h->tap(*h->findByName("m_sendBtn")));
    // There is no wait between the tap and this lookup, so the bubble cannot depend on the
    // server's answer.
    const FeedBackChatRow* mine = lastOwn("你好");
    ASSERT_NE(nullptr, mine) << "an own bubble at once";
    EXPECT_EQ("", chat().textView()->textValue());

    ASSERT_TRUE(waitMain([&] { return UIUserFeedBack::Instance().sendsDone() > before; }));
    // The finished send and the updated row are awaited separately. In these tests a ret of 3
    // marks a confirmed message and 2 a failed one. The row is looked up anew at each try.
    ASSERT_TRUE(waitMain([&] { return lastOwn("你好") && lastOwn("你好")->info.ret == 3; }));
    const double confirmed = lastOwn("你好")->info.time;
    EXPECT_GE(confirmed, sentAt - 0.001) << "the server's time of the send";
    EXPECT_LE(confirmed, wallNow() + 0.001);
    // The time row above it shows the server's time.
    const auto& rows = chat().rows();
    // Each message has a time row before it, so the count is even and the last message's time
    // stands at size - 2. With this one message that is row 0, and the message is row 1.
    ASSERT_EQ(rows.size() % 2, 0u);
    const FeedBackChatRow& timeRow = rows[rows.size() - 2];
    EXPECT_EQ(0, timeRow.isMessage);
    h->settle();
    auto* line = dynamic_cast<ui::Label*>(chat().list()->rowView(static_cast<int>(rows.size()) - 2)->content()->subviews().front().get());
    ASSERT_NE(nullptr, line);
    EXPECT_EQ(messageui::timeText(confirmed), line->textValue());
    EXPECT_EQ(nullptr, h->findByText(Cell_Set_Opinion::kResendText));
    EXPECT_TRUE(controlsClear(*h));
    shot("messages-feedback-sent");
}

// A newcomer's chat holds nothing the staff wrote before the user did; what the user sends
// the staff answers, quoting it, after the message.
TEST_F(FeedbackChatTest, ANewUsersChatStartsEmptyAndTheStaffAnswersWhatWasSent) {
    UIUserFeedBack& feedback = UIUserFeedBack::Instance();
    const int fetches = feedback.fetchesDone();
    // The fetch must have finished before the chat is opened; an empty list would otherwise prove
    // nothing about what the server sent.
    feedback.serverToClientMessage();  // as the main map's first appearance fetches
    ASSERT_TRUE(waitMain([&] { return feedback.fetchesDone() > fetches; }));
    open("Cell_Set_Opinion");
    EXPECT_TRUE(chat().rows().empty());

    const int sends = feedback.sendsDone();
    send("东四路口的限速牌被树挡住了");
    ASSERT_TRUE(waitMain([&] { return feedback.sendsDone() > sends; }));
    ASSERT_TRUE(waitMain([&] { return lastOwn("东四路口的限速牌被树挡住了") && lastOwn("东四路口的限速牌被树挡住了")->info.ret == 3; }));
    // The answer's push, as the app hands it to the client.
    feedback.serverToClientMessage();
    const auto answered = [&] {
        const auto& rows = chat().rows();
        return std::any_of(rows.begin(), rows.end(), [](const FeedBackChatRow& r) { return r.isMessage && r.info.self != 1; });
    };
    ASSERT_TRUE(waitMain(answered));
    h->settle();
    EXPECT_EQ(texts(), (std::vector<std::string>{
                           "东四路口的限速牌被树挡住了",
                           "您好，您反馈的“东四路口的限速牌被树挡住了”我们已收到，会尽快核实处理，感谢您的支持！"}));
    // The rows are time, own message, time, answer: index 1 is what was sent and the last one,
    // index 3, is the reply.
    const auto& rows = chat().rows();
    EXPECT_GT(rows.back().info.time, rows[1].info.time) << "answered after it was sent";
    EXPECT_TRUE(controlsClear(*h));
    shot("messages-feedback-answered");
}

// Sent with the keyboard up, on either screen: the staff's answer comes into view above the
// input bar, which stands on the keyboard, with earlier messages filling the list above,
// also under a message of 300 characters, taller than the room.
TEST_F(FeedbackChatTest, TheStaffsAnswerToASendWithTheKeyboardUpShowsAboveTheInputBar) {
    // The sentence has 14 characters, so 22 rounds are needed: 308 characters, then cut to 300,
    // which is 900 bytes.
    std::string longText;
    while (ui::utf8Length(longText) < 300) longText += "西直门桥下的辅路施工封闭了，";
    longText.resize(300 * 3);  // three bytes a character
    ASSERT_EQ(300, ui::utf8Length(longText));
    const struct {
        const char* name;
        bool tall;
        std::string text;
    } cases[] = {
        {"a short message on the small screen", false, "东四路口的限速牌被树挡住了"},
        {"a short message on the tall screen", true, "西直门桥下的辅路施工封闭了"},
        {"300 characters on the small screen", false, longText},
        {"300 characters on the tall screen", true, longText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        onHeight(c.tall);
        // Clears the messages of the round before, in states 0 to 3, so that the six stored next
        // are the only earlier ones.
        for (int state = 0; state <= 3; ++state) FeedBackEDB::Instance().feedback_delete_failure(state);
        // These times lie a second apart and well before the present, so the new message and its
        // answer sort below them.
        for (int i = 0; i < 6; ++i) store(i % 2, 1700000000.0 + i, "早先的第" + std::to_string(i) + "条");
        open("Cell_Set_Opinion");
        UIUserFeedBack& feedback = UIUserFeedBack::Instance();

        ASSERT_TRUE(h->tap(*chat().textView()));
        // The list and the input bar may still be moving after the tap; later positions are read
        // only once the animation time has passed.
        h->advance(ui::kScrollAnimationMs);
        ASSERT_TRUE(ui::Keyboard::isVisible(h->window()));
        ASSERT_TRUE(h->compose("lukou", c.text));
        const int sends = feedback.sendsDone();
        ASSERT_TRUE(h->tap(*h->findByName("m_sendBtn")));
        ASSERT_TRUE(waitMain([&] { return feedback.sendsDone() > sends; }));
        ASSERT_TRUE(waitMain([&] { return lastOwn(c.text) && lastOwn(c.text)->info.ret == 3; }));
        h->advance(ui::kScrollAnimationMs);
        // The answer's push, as the app hands it to the client.
        const int fetches = feedback.fetchesDone();
        feedback.serverToClientMessage();
        ASSERT_TRUE(waitMain([&] { return feedback.fetchesDone() > fetches; }));
        // The answer quotes the first 20 characters (three bytes each here) of a longer message.
        const std::string quoted = c.text.size() > 20 * 3 ? c.text.substr(0, 20 * 3) + "…" : c.text;
        // The short texts have 13 characters, or 39 bytes, and are quoted whole. The long one has
        // 900 bytes, so its first 60 are quoted, followed by "…".
        const std::string answer = "您好，您反馈的“" + quoted + "”我们已收到，会尽快核实处理，感谢您的支持！";
        // Waits for the answer's row view and not just for its row, since the checks below measure
        // the view.
        ASSERT_TRUE(waitMain([&] { return rowOf(answer) != nullptr; }));
        h->settle();
        h->advance(ui::kScrollAnimationMs);

        ASSERT_TRUE(ui::Keyboard::isVisible(h->window())) << "still typing";
        const ui::View& bar = *h->findByName("m_msgView");
        // Converting to a null view gives window coordinates. The bar, the bubble and the list lie
        // in different parents and can only be compared in that common space.
        const ui::Rect barInWindow = bar.convertRect_toView(bar.bounds(), nullptr);
        EXPECT_EQ(ui::Keyboard::frameInWindow(h->window()).minY(), barInWindow.maxY()) << "the bar stands on the keyboard";
        // The view with tag 3 in a message row is its bubble. It is smaller than the row, and it
        // is the part that must be readable above the bar.
        ui::View* bubble = rowOf(answer)->content()->viewWithTag(3);
        ASSERT_NE(nullptr, bubble);
        ASSERT_NE(nullptr, bubble->window()) << "the answer's row is not shown";
        const ui::Rect shown = bubble->convertRect_toView(bubble->bounds(), nullptr);
        const ui::View& list = chat().list()->tableView();
        EXPECT_GE(shown.minY(), list.convertRect_toView(list.bounds(), nullptr).minY()) << "not under the title bar";
        EXPECT_LE(shown.maxY(), barInWindow.minY()) << "wholly above the input bar";
        EXPECT_TRUE(controlsClear(*h));
        shot(std::string("messages-feedback-answer-keyboard") + (c.text == longText ? "-long" : "") +
             (c.tall ? "-tall" : ""));

        // "编辑" ends the typing: the list grows down to the bar again, its rows with it.
        ASSERT_TRUE(h->tap(*h->findByName("m_button_Edit")));
        h->settle();
        ASSERT_FALSE(ui::Keyboard::isVisible(h->window()));
        // An offset equal to the largest allowed one means the list is scrolled exactly to its
        // end.
        const ui::ScrollView& scroller = chat().list()->tableView();
        EXPECT_EQ(scroller.verticalRange().max, scroller.contentOffset().y) << "no blank below the newest row";
        const ui::Rect barNow = bar.convertRect_toView(bar.bounds(), nullptr);
        EXPECT_EQ(h->window().bounds().maxY(), barNow.maxY());
        ASSERT_NE(nullptr, rowOf(answer));
        // The row view is looked up once more, since the list has been laid out again since the
        // last measurement.
        const ui::View& again = *rowOf(answer)->content()->viewWithTag(3);
        EXPECT_LE(again.convertRect_toView(again.bounds(), nullptr).maxY(), barNow.minY());
        // The second tap leaves edit mode, so the next round does not begin in it.
        ASSERT_TRUE(h->tap(*h->findByName("m_button_Edit")));
    }
}

TEST_F(FeedbackChatTest, ServerDownMarksTheMessageFailedAndLeavingDropsIt) {
    // With the sends dropped, the first message and its resend both end as failures.
    ASSERT_TRUE(screenserver::server().service("10070001", {{"fault", "drop"}, {"count", -1}}));
    // Set to 1 beforehand, so that the 0 read after leaving shows that the exit cleared it.
    UILib_UIDef::setNewOpinion(1);
    open("Cell_Set_Opinion");
    UIUserFeedBack& feedback = UIUserFeedBack::Instance();
    const int before = feedback.sendsDone();
    send("你好");
    // The counter also rises for a send that failed, so it tells only that the attempt is over;
    // ret tells how it ended.
    ASSERT_TRUE(waitMain([&] { return feedback.sendsDone() == before + 1; }));
    ASSERT_TRUE(waitMain([&] { return lastOwn("你好") && lastOwn("你好")->info.ret == 2; }));
    h->settle();
    EXPECT_EQ("反馈意见发送失败", toastText());
    ui::View* resend = h->findByText(Cell_Set_Opinion::kResendText);
    ASSERT_NE(nullptr, resend);
    EXPECT_TRUE(controlsClear(*h));
    shot("messages-feedback-failed");

    ASSERT_TRUE(h->tap(*resend));
    ASSERT_TRUE(waitMain([&] { return feedback.sendsDone() == before + 2; }));
    // The failed original stays in the list beside the resent copy, which makes two equal texts.
    int copies = 0;
    for (const auto& text : texts()) copies += text == "你好";
    EXPECT_EQ(2, copies) << "a resend adds a new message";

    // Outside edit mode this button leaves the chat; in edit mode it deletes the selection.
    ASSERT_TRUE(h->tap(*h->findByName("m_button_delete")));
    wait();
    EXPECT_EQ(1u, navi_->viewControllers().size());
    EXPECT_EQ(0, UILib_UIDef::getNewOpinion());
    // The chat screen is gone by now, so the store itself is asked.
    std::vector<FeedBackInfo> stored(UIUserFeedBack::kShown);
    int n = 0;
    ASSERT_TRUE(feedback.getFeedBackData_icnt(stored.data(), &n));
    for (int i = 0; i < n; ++i) EXPECT_NE(2, stored[i].ret) << stored[i].context;
    EXPECT_EQ(0, n) << "nothing but the failed sends was there, and they are gone";
}

TEST_F(FeedbackChatTest, InputIsCheckedBeforeAnythingIsStored) {
    struct Case {
        const char* name;
        std::string text;
        const char* toast;
        bool stored;
        bool inputKept;
    };
    // Built from the limit itself, 500 characters of three bytes. One more character, "x", makes
    // the first length that is refused.
    std::string longest;
    for (int i = 0; i < Cell_Set_Opinion::kMaxTextLength; ++i) longest += "路";
    const Case cases[] = {
        {"empty", "", "请填写发送内容", false, false},
        {"501 characters", longest + "x", "您发送的信息过长,请分条发送", false, true},
        {"500 characters", longest, "", true, false},
    };
    open("Cell_Set_Opinion");
    // Read once before the loop, because only one of the three texts may be sent: the total must
    // grow by exactly one.
    const int sends = UIUserFeedBack::Instance().sendsDone();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = ownStored();
        send(c.text);
        // The accepted text has no message of its own to expect, and one from the case before may
        // still be up, so the toast is not compared.
        if (*c.toast) {
            EXPECT_EQ(c.toast, toastText());
        }
        EXPECT_EQ(before + (c.stored ? 1 : 0), ownStored());
        // A text that is too long stays in the input so that the user can shorten it; an empty or
        // accepted one leaves the input empty.
        EXPECT_EQ(c.inputKept ? c.text : std::string(), chat().textView()->textValue());
    }
    EXPECT_TRUE(waitMain([&] { return UIUserFeedBack::Instance().sendsDone() == sends + 1; }));
    // 500 characters of three bytes each: stored cut on a character within 1023 bytes.
    EXPECT_NE(nullptr, lastOwn(longest.substr(0, 341 * 3)));
}

// A text of nothing but blanks, typed or given by the input method, is an empty one:
// "请填写发送内容", the input cleared, nothing stored and nothing reaches the server (so no
// reply quotes it), whether the send button or the return key sends it, on either height.
TEST_F(FeedbackChatTest, ABlankTextIsRefusedAndNothingIsSent) {
    UIUserFeedBack& feedback = UIUserFeedBack::Instance();
    // Counts the requests that reached the server, which is independent of what the client
    // believes it has sent.
    const auto arrived = [] { return screenserver::received(net::kServiceFeedbackSend).size(); };
    for (const bool tall : {false, true}) {
        SCOPED_TRACE(tall ? "568 high" : "480 high");
        // The height is chosen before the chat opens, so the screen is laid out for it from the
        // start.
        onHeight(tall);
        open("Cell_Set_Opinion");
        const int sends = feedback.sendsDone();
        const size_t before = arrived();
        const int stored = ownStored();
        ASSERT_TRUE(h->tap(*chat().textView()));
        h->settle();
        ASSERT_TRUE(h->type("   "));
        ASSERT_TRUE(h->tap(*h->findByName("m_sendBtn")));
        h->settle();
        EXPECT_EQ("请填写发送内容", toastText());
        EXPECT_EQ("", chat().textView()->textValue());
        ASSERT_TRUE(h->tap(*chat().textView()));
        // U+3000 is the full-width space that Chinese input methods give. It is not an ASCII
        // blank, so a check for ' ' alone would let it through.
        ASSERT_TRUE(h->compose("kongge", "\u3000\u3000"));
        ASSERT_TRUE(h->type("\n"));  // the return key sends
        EXPECT_EQ("请填写发送内容", toastText());
        EXPECT_EQ("", chat().textView()->textValue());
        EXPECT_EQ(stored, ownStored());
        EXPECT_EQ(nullptr, lastOwn("   "));
        shot(tall ? "messages-feedback-blank-568" : "messages-feedback-blank-480");

        // A text sent after them is the only one the server gets.
        send("路口");
        // The wait ends with the first finished send. The exact counts after it then show that
        // neither blank text was sent before this one.
        ASSERT_TRUE(waitMain([&] { return feedback.sendsDone() > sends; }));
        EXPECT_EQ(sends + 1, feedback.sendsDone());
        ASSERT_EQ(before + 1, arrived());
        EXPECT_NE(std::string::npos, screenserver::received(net::kServiceFeedbackSend).back().find("context="));
        EXPECT_EQ(stored + 1, ownStored());
    }
}

TEST_F(FeedbackChatTest, ReturnKeySendsWithoutALineBreak) {
    open("Cell_Set_Opinion");
    const int sends = UIUserFeedBack::Instance().sendsDone();
    ASSERT_TRUE(h->tap(*chat().textView()));
    h->settle();
    // The input bar stands on the keyboard, the list ends on the bar.
    const ui::View& bar = *h->findByName("m_msgView");
    // The keyboard must really take up room, or the two position checks below would also hold with
    // the bar at the bottom of the screen.
    ASSERT_GT(chat().keyboardHeight(), 0);
    // The container's height less the keyboard's is where the keyboard begins, and the bar's lower
    // edge must meet it.
    EXPECT_DOUBLE_EQ(h->findByName("m_containsView")->bounds().size.height - chat().keyboardHeight(),
                     bar.frame().maxY());
    EXPECT_DOUBLE_EQ(bar.frame().minY(), chat().list()->frame().maxY());
    ASSERT_TRUE(h->compose("lukou", "路口"));
    // The return key has to send here; a line break would leave the text in the input and fail the
    // empty check below.
    ASSERT_TRUE(h->pressReturn());
    h->settle();
    ASSERT_NE(nullptr, lastOwn("路口"));
    EXPECT_EQ("", chat().textView()->textValue());
    EXPECT_TRUE(waitMain([&] { return UIUserFeedBack::Instance().sendsDone() == sends + 1; }));
}

TEST_F(FeedbackChatTest, InputBoxGrowsToThreeLinesThenScrollsAndShrinksAfterSending) {
    open("Cell_Set_Opinion");
    const ui::View& bar = *h->findByName("m_msgView");
    // The height with an empty input is the base for the later sums: each further line adds one
    // line height of the font.
    const double oneLine = bar.frame().size.height;
    const double lineHeight = chat().textView()->font().lineHeight();
    ASSERT_TRUE(h->tap(*chat().textView()));
    std::string twoLines, fiveLines;
    // 18 characters wrap onto a second line. 70 need more than three, so they reach the limit
    // where the box stops growing.
    for (int i = 0; i < 18; ++i) twoLines += "路";
    for (int i = 0; i < 70; ++i) fiveLines += "路";
    ASSERT_TRUE(h->compose("lu", twoLines));
    EXPECT_EQ(2, chat().inputLines());
    EXPECT_DOUBLE_EQ(oneLine + lineHeight, bar.frame().size.height);
    // Scrolling stays off while the whole text fits, and is turned on once the box can grow no
    // further.
    EXPECT_FALSE(chat().textView()->isScrollEnabled());
    ASSERT_TRUE(h->compose("lu", fiveLines));
    EXPECT_EQ(3, chat().inputLines());
    // Three lines are the first one plus two more, however long the text is.
    EXPECT_DOUBLE_EQ(oneLine + 2 * lineHeight, bar.frame().size.height);
    EXPECT_TRUE(chat().textView()->isScrollEnabled());
    EXPECT_DOUBLE_EQ(bar.frame().minY(), chat().list()->frame().maxY());
    EXPECT_TRUE(controlsClear(*h));

    const int sends = UIUserFeedBack::Instance().sendsDone();
    ASSERT_TRUE(h->pressReturn());
    h->settle();
    EXPECT_EQ(1, chat().inputLines());
    EXPECT_DOUBLE_EQ(oneLine, bar.frame().size.height);
    EXPECT_TRUE(waitMain([&] { return UIUserFeedBack::Instance().sendsDone() == sends + 1; }));
}

TEST_F(FeedbackChatTest, NewestSixteenOldestFirstAndEditSelectionFollowsTheMessage) {
    // Of m0 to m19 the newest sixteen are m4 to m19. Each brings a time row with it, which makes
    // 32 rows.
    for (int i = 0; i < 20; ++i) store(i % 2, 1700000000.0 + i, "m" + std::to_string(i));
    open("Cell_Set_Opinion");
    ASSERT_EQ(32u, chat().rows().size());
    // Even indices are times and odd ones messages, so isMessage equals the index modulo 2.
    for (size_t i = 0; i < chat().rows().size(); ++i) EXPECT_EQ(static_cast<int>(i % 2), chat().rows()[i].isMessage);
    EXPECT_EQ("m4", texts().front());
    EXPECT_EQ("m19", texts().back());
    EXPECT_EQ((std::vector<int>{0, 2, 4}), std::vector<int>(chat().timeRows().begin(), chat().timeRows().begin() + 3));

    ASSERT_TRUE(h->tap(*h->findByName("m_button_Edit")));
    EXPECT_TRUE(chat().isEditing());
    EXPECT_EQ(messageui::kDeleteTitle, chat().leftButton()->currentTitle());
    // m10 is the seventh message shown, at row 13. After the two replies the list begins with m6
    // and m10 is the fifth, at row 9. A selection kept by row index would then mark m12.
    ASSERT_TRUE(tapRowOf("m10"));
    ASSERT_NE(nullptr, rowOf("m10"));
    EXPECT_TRUE(rowOf("m10")->getImageState());
    EXPECT_TRUE(controlsClear(*h));

    // Two replies arrive: every row moves up, the selection stays on "m10".
    const nlohmann::json replies = {{{"context", kStaffReply}, {"self", 0}, {"time", 1700000100.5}},
                                    {{"context", "该问题已在新版本中修复，请更新。"}, {"self", 0}, {"time", 1700000200.5}}};
    // The reply times lie after m19's 1700000019, so both replies join the end and push m4 and m5
    // out of the sixteen.
    ASSERT_TRUE(screenserver::server().service("10070002", {{"fault", "items"}, {"items", replies}}));
    const int fetches = UIUserFeedBack::Instance().fetchesDone();
    UIUserFeedBack::Instance().serverToClientMessage();
    ASSERT_TRUE(waitMain([&] { return UIUserFeedBack::Instance().fetchesDone() > fetches; }));
    // The finished fetch does not yet mean that the list shows it, so the new first row is awaited
    // as well.
    ASSERT_TRUE(waitMain([&] { return !texts().empty() && texts().front() == "m6"; }));
    h->settle();
    EXPECT_NE(texts().end(), std::find(texts().begin(), texts().end(), kStaffReply));
    ASSERT_NE(nullptr, rowOf("m10"));
    EXPECT_TRUE(rowOf("m10")->getImageState());
    // The neighbour is checked too: the mark must not spread to a row that was never tapped.
    EXPECT_FALSE(rowOf("m11")->getImageState());
    shot("messages-feedback-edit");

    ASSERT_TRUE(h->tap(*h->findByName("m_button_delete")));
    h->settle();
    EXPECT_FALSE(chat().isEditing());
    EXPECT_EQ(messageui::kEditTitle, chat().editButton()->title());
    const auto shown = texts();
    // Of 22 stored messages 21 are left without m10. The newest sixteen of them are the two
    // replies and m5 to m19 less m10.
    EXPECT_EQ(16u, shown.size());
    EXPECT_EQ(shown.end(), std::find(shown.begin(), shown.end(), "m10"));
    EXPECT_EQ("m5", shown.front()) << "the hidden message makes room for an older one";
}

TEST_F(FeedbackChatTest, DoneKeepsEveryMessageAndTimeRowsCannotBeSelected) {
    store(1, 1700000000, "一");
    store(0, 1700000100, "二");
    open("Cell_Set_Opinion");
    ASSERT_TRUE(h->tap(*h->findByName("m_button_Edit")));
    auto& table = chat().list()->tableView();
    // The result of the tap is not asserted: what matters is that row 0, a time row, stays
    // unmarked afterwards.
    h->tapRow(table, ui::IndexPath{0, 0});
    EXPECT_FALSE(chat().list()->rowView(0)->getImageState()) << "a time row is never selected";
    ASSERT_TRUE(tapRowOf("二"));
    // "二" is still selected when edit mode ends this way, and it must survive, since only the
    // delete button acts on the selection.
    ASSERT_TRUE(h->tap(*h->findByName("m_button_Edit")));
    h->settle();
    EXPECT_FALSE(chat().isEditing());
    EXPECT_EQ((std::vector<std::string>{"一", "二"}), texts());
    EXPECT_EQ("", chat().leftButton()->currentTitle());
    // Nothing selected: "删除" only leaves edit mode.
    ASSERT_TRUE(h->tap(*h->findByName("m_button_Edit")));
    // In edit mode with nothing selected the button must not leave the chat either, although
    // outside edit mode it does.
    ASSERT_TRUE(h->tap(*h->findByName("m_button_delete")));
    h->settle();
    EXPECT_EQ("Cell_Set_Opinion", top());
    EXPECT_EQ(2u, texts().size());
}

TEST_F(FeedbackChatTest, RowMenuCopiesAndResendsButNotWhileTyping) {
    store(0, 1700000000, "请提供路口名称");
    open("Cell_Set_Opinion");
    ASSERT_NE(nullptr, rowOf("请提供路口名称"));
    const ui::Point bubble = h->centerOf(*rowOf("请提供路口名称")->content()->viewWithTag(3));
    // A long press on a staff message offers a resend too, not only one on the user's own
    // messages.
    h->longPress(bubble);
    h->settle();
    EXPECT_EQ((std::vector<std::string>{"拷贝", "重新发送"}), h->menuItems());
    ASSERT_TRUE(h->chooseMenuItem("拷贝"));
    EXPECT_EQ("请提供路口名称", ui::Pasteboard::generalPasteboard().string());

    // With the input active the same long press must bring up no menu.
    ASSERT_TRUE(h->tap(*chat().textView()));
    h->longPress(bubble);
    h->settle();
    EXPECT_TRUE(h->menuItems().empty());
}

TEST(MessageTimeText, CalendarYearAndTwentyFourHourClock) {
    struct Case {
        int year, month, day, hour, minute, second;
        const char* text;
    };
    // A week-based year would give 2025 for the second date and 2020 for the third. A twelve-hour
    // clock would turn 15 into 03 and the hour 0 into 12.
    const Case cases[] = {
        {2026, 12, 31, 15, 0, 0, "2026-12-31  15:00:00"},
        {2024, 12, 31, 15, 0, 0, "2024-12-31  15:00:00"},  // already in the next year's first week
        {2021, 1, 1, 0, 5, 9, "2021-01-01  00:05:09"},      // still in the last year's last week
    };
    for (const Case& c : cases) {
        std::tm local{};
        // std::tm counts years from 1900 and months from 0: December 2024 is 124 and 11.
        local.tm_year = c.year - 1900;
        local.tm_mon = c.month - 1;
        local.tm_mday = c.day;
        local.tm_hour = c.hour;
        local.tm_min = c.minute;
        local.tm_sec = c.second;
        // -1 lets mktime find out whether summer time applies. It reads the fields as local time,
        // so the expected texts hold in whatever zone the test runs.
        local.tm_isdst = -1;
        EXPECT_EQ(c.text, messageui::timeText(static_cast<double>(std::mktime(&local)))) << c.text;
    }
}

}  // namespace
}  // namespace pellox::test
