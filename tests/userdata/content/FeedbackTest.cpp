// The feedback chat: sending, confirmation and failure, the staff's answers fetched on a
// push, and the table's numbering and listing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>

#include "ContentServerCase.h"
#include "edbfixture/Damage.h"
#include "engine/config/Config.h"
#include "engine/net/NetMiddleware.h"
#include "engine/net/ServiceCodes.h"
#include "engine/os/UserNotice.h"
#include "engine/settings/EDBSettingSlot.h"
#include "userdata/content/ContentService.h"
#include "userdata/content/UIUserFeedBack.h"
#include "userdata/content/UserRegister.h"
#include "wait/WaitFor.h"

namespace {

using contenttest::ContentCase;
using pellox::test::waitFor;

// Seconds since 1970 on the clock the server dates with.
double wallNow() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}
// The server's times reach the client through text: a little slack either side.
constexpr double kTextSlack = 0.001;

// The chat under test with the store and device ids it is built on. feedback_ is declared last, so
// it is destroyed before the objects it was given.
class FeedbackTest : public ContentCase {
  protected:
    void SetUp() override {
        ContentCase::SetUp();
        ids_ = std::make_unique<UserRegistEDB>(*settings_);
        store_ = std::make_unique<FeedBackEDB>(dataFile(FeedBackEDB::kFileName));
        feedback_ = std::make_unique<UIUserFeedBack>(*store_, *settings_, *ids_);
    }
    void TearDown() override {
        // The channel is shut down before the callback is removed. The callback holds a raw
        // pointer to feedback_, which lives until the members are destroyed after this method.
        ContentCase::TearDown();
        Net_SetEventCallback(nullptr, nullptr);
    }
    // The server's pushes of the feedback code reach the client, as the app hands them over.
    void listenForPushes() {
        Net_SetEventCallback(
            [](uint16_t id, void* fb) {
                if (id == pellox::net::kPushEventFeedback) static_cast<UIUserFeedBack*>(fb)->serverToClientMessage();
            },
            feedback_.get());
        ASSERT_EQ(0, Net_Listen("0123456789ABCDEF0123456789ABCDEF", UPF_Config_GetServiceKey(), "98"));
        // Net_Listen returning 0 does not yet mean that the server knows the client. Without
        // waiting for its SUBSCRIBE, a push sent right afterwards could be missed.
        ASSERT_TRUE(server_.waitFor("psp", "messages", 1, 10000, "SUBSCRIBE"));
    }
    double replyTime() { return settings_->edb_db_get_single_val_float(EDBSettingSlot::Float::FeedbackReplyTime); }
    std::vector<FeedBackInfo> shown() {
        // The caller provides room for kShown rows, the most the listing returns; the vector is
        // then shortened to the count reported.
        std::vector<FeedBackInfo> rows(UIUserFeedBack::kShown);
        int n = 0;
        EXPECT_TRUE(feedback_->getFeedBackData_icnt(rows.data(), &n));
        rows.resize(static_cast<size_t>(n));
        return rows;
    }
    void sendAndWait(const std::string& text) {
        // The counter is read before the send, so a send that finishes at once is still noticed.
        // It rises for failed sends as well, which lets the failure cases use this helper.
        const int before = feedback_->sendsDone();
        ASSERT_TRUE(feedback_->sendMessage(text));
        ASSERT_TRUE(waitFor([&] { return feedback_->sendsDone() > before; }));
    }
    FeedBackInfo row(int self, double time, int ret, const char* text) {
        FeedBackInfo info;
        info.self = self;
        info.time = time;
        info.ret = ret;
        // snprintf bounds the copy to the row's fixed buffer and always terminates it. The id is
        // left alone, since the insert assigns it.
        snprintf(info.context, sizeof info.context, "%s", text);
        return info;
    }

    std::unique_ptr<UserRegistEDB> ids_;
    std::unique_ptr<FeedBackEDB> store_;
    std::unique_ptr<UIUserFeedBack> feedback_;
};

TEST_F(FeedbackTest, ConfirmedMessageIsStoredAsConfirmedWithTheServersTime) {
    // The two local times bracket the send, so the time the server gives must lie between them,
    // apart from the slack.
    const double sentAt = wallNow();
    sendAndWait("导航把我带进了死胡同 \"东四\"");
    const double confirmedBy = wallNow();
    const auto sent = requests("10070001");
    ASSERT_EQ(1u, sent.size());
    DeviceRegisterInfo info;
    ASSERT_TRUE(ids_->EDB_getUserRegisterInfo(&info));  // made for the request and kept
    EXPECT_EQ(0u, sent[0].find(std::string("10070001key=") + UPF_Config_GetServiceKey() + "&uuid=" + info.uuid +
                               "&context="));
    EXPECT_NE(std::string::npos, sent[0].find("&version=98"));
    // The send fetched replies first on its own thread: a new device has none.
    ASSERT_EQ(1u, requests("10070002").size());

    auto rows = shown();
    ASSERT_EQ(1u, rows.size());
    // A ret of 3 marks a row the server has confirmed; the failure cases below end with 2 or 0.
    EXPECT_EQ(3, rows[0].ret);
    EXPECT_EQ(1, rows[0].self);
    EXPECT_STREQ("导航把我带进了死胡同 \"东四\"", rows[0].context);
    // The server's time of the send.
    EXPECT_GE(rows[0].time, sentAt - kTextSlack);
    EXPECT_LE(rows[0].time, confirmedBy + kTextSlack);
    // The confirmed time also becomes the stored reply time, so the next fetch asks only for what
    // came after this message.
    EXPECT_DOUBLE_EQ(rows[0].time, replyTime());
    EXPECT_EQ(1, events().count("bridge", EVENT_ID_FEEDBACK_SENT));

    // The staff's answer to it, a second later, its time kept to the fraction.
    EXPECT_TRUE(feedback_->receiveReplies());
    rows = shown();
    ASSERT_EQ(2u, rows.size());
    EXPECT_EQ(0, rows[1].self);
    EXPECT_NE(std::string::npos, std::string(rows[1].context).find("“导航把我带进了死胡同 \"东四\"”"));
    EXPECT_DOUBLE_EQ(rows[0].time + 1.0, rows[1].time);
    EXPECT_DOUBLE_EQ(rows[1].time, replyTime());
}

// The staff answers at once, and the server's push of the answer brings it to the chat
// without a fetch of the user's own.
TEST_F(FeedbackTest, ASentMessageIsAnsweredAndTheAnswerPushed) {
    // Listening has to start before the send, because the server answers and pushes at once.
    ASSERT_NO_FATAL_FAILURE(listenForPushes());
    sendAndWait("东四路口的限速牌被树挡住了");
    ASSERT_TRUE(waitFor([&] { return shown().size() == 2; }));
    const auto rows = shown();
    EXPECT_EQ(1, rows[0].self);
    EXPECT_EQ(0, rows[1].self);
    EXPECT_STREQ("您好，您反馈的“东四路口的限速牌被树挡住了”我们已收到，会尽快核实处理，感谢您的支持！", rows[1].context);
    EXPECT_EQ(2u, requests("10070002").size()) << "the send's own fetch, then the push's";
}

TEST_F(FeedbackTest, SendFailuresAreReportedToTheDelegates) {
    struct Case {
        const char* name;
        nlohmann::json knob;
        int ret;
    };
    // A ret of 2 means that no reply text came at all; 0 means that a reply came but did not
    // confirm the message. The count of -1 keeps a fault in force for every attempt, since the
    // channel repeats a failed request.
    const Case cases[] = {
        {"server down", {{"fault", "drop"}, {"count", -1}}, 2},
        {"empty reply", {{"fault", "body"}, {"text", ""}, {"count", -1}}, 2},
        {"refused", {{"fault", "items"}, {"items", {{"success", false}}}, {"count", -1}}, 0},
        {"garbage", {{"fault", "garbage"}, {"count", -1}}, 0},
    };
    // The event log is not cleared between the cases, so the expected count is a running total: 1
    // after the first, 4 after the last.
    int failures = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(knob("10070001", c.knob));
        sendAndWait(c.name);
        ++failures;
        // The failure reaches the delegates on the main thread, so the queue has to be settled
        // while waiting.
        ASSERT_TRUE(waitMain([&] { return events().count("rg", EVENT_ID_FEEDBACK_SEND_FAIL) == failures; }));
        const auto rows = shown();
        // Each case sends its own name as the message, which makes its row easy to find among
        // those of the earlier cases.
        auto it = std::find_if(rows.begin(), rows.end(), [&](const FeedBackInfo& r) { return c.name == std::string(r.context); });
        ASSERT_NE(rows.end(), it);
        EXPECT_EQ(c.ret, it->ret);
        ASSERT_TRUE(server_.clear());
    }
    EXPECT_EQ(0, events().count("bridge", EVENT_ID_FEEDBACK_SENT));
}

TEST_F(FeedbackTest, PushedStaffReplyReplacesFailedRowsAndTellsTheScreen) {
    sendAndWait("红绿灯坏了");  // answered on the server; no one listens for its push yet
    const double confirmed = replyTime();
    // Written straight into the store with ret 2, as an unanswered send would leave it. The next
    // fetch that brings replies is expected to drop it.
    FeedBackInfo failed = row(1, 100, 2, "failed one");
    store_->feedback_insert_data(&failed);
    ASSERT_NO_FATAL_FAILURE(listenForPushes());
    // The send's own fetch told the screen (on the main thread).
    EXPECT_EQ(1, feedback_->fetchesDone());
    // The event of the first fetch is awaited before the push, so that a count of 2 later on can
    // only come from the pushed fetch.
    ASSERT_TRUE(waitMain([&] { return events().count("bridge", EVENT_ID_FEEDBACK_CHAT_RECEIVED) == 1; }));
    ASSERT_EQ(1, server_.push("10070002"));
    ASSERT_TRUE(waitFor([&] { return feedback_->fetchesDone() == 2; }));

    const auto sent = requests("10070002");
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ(std::string::npos, sent[1].find("&start_time=0.000000")) << "after the newest time known";
    const auto rows = shown();
    ASSERT_EQ(2u, rows.size()) << "the failed row is dropped";
    EXPECT_STREQ("红绿灯坏了", rows[0].context);
    EXPECT_NE(std::string::npos, std::string(rows[1].context).find("红绿灯坏了"));
    EXPECT_EQ(0, rows[1].self);
    EXPECT_EQ(0, rows[1].ret);
    // The answer is dated exactly one second after the message, and the reply time moves on to it.
    EXPECT_DOUBLE_EQ(confirmed + 1.0, replyTime());
    EXPECT_TRUE(waitMain([&] { return events().count("bridge", EVENT_ID_FEEDBACK_CHAT_RECEIVED) == 2; }));

    // Nothing newer: no rows, yet the screen is told.
    ASSERT_TRUE(feedback_->receiveFeedDataIsSync(true));
    ASSERT_TRUE(waitFor([&] { return feedback_->fetchesDone() == 3; }));
    EXPECT_EQ(2u, shown().size());
    EXPECT_TRUE(waitMain([&] { return events().count("bridge", EVENT_ID_FEEDBACK_CHAT_RECEIVED) == 3; }));
}

TEST_F(FeedbackTest, ReplyWithoutAKeyIsSkippedAndAFailedFetchChangesNothing) {
    // The first reply lacks "self" and is passed over without refusing the rest of the list, so
    // one row remains and its time becomes the reply time.
    const nlohmann::json replies = {{{"context", "没有self的回复"}, {"time", 1765000000.5}},
                                    {{"context", "该问题已在新版本中修复，请更新。"}, {"self", 0}, {"time", 1765000100.5}}};
    ASSERT_TRUE(knob("10070002", {{"fault", "items"}, {"items", replies}}));
    EXPECT_TRUE(feedback_->receiveReplies());
    auto rows = shown();
    ASSERT_EQ(1u, rows.size());
    EXPECT_STREQ("该问题已在新版本中修复，请更新。", rows[0].context);
    EXPECT_DOUBLE_EQ(rows[0].time, replyTime());

    ASSERT_TRUE(knob("10070002", {{"fault", "drop"}, {"count", -1}}));
    settings_->edb_db_set_single_val_float_type(0, EDBSettingSlot::Float::FeedbackReplyTime);
    EXPECT_FALSE(feedback_->receiveReplies());
    EXPECT_EQ(1u, shown().size());
    // The single event belongs to the first fetch; the failed one raises none.
    EXPECT_EQ(1, events().count("bridge", EVENT_ID_FEEDBACK_CHAT_RECEIVED));
}

// Replies that arrive while the chat's file cannot be opened are not kept: the next fetch
// still starts before them, so they come once the file opens again.
TEST_F(FeedbackTest, RepliesTheStoreCannotKeepAreFetchedAgainOnceItCan) {
    const std::string file = dataFile(FeedBackEDB::kFileName);
    // The chat goes before the store it works on, and a new pair is then built on the same file.
    const auto reopen = [&] {
        feedback_.reset();
        store_ = std::make_unique<FeedBackEDB>(file);
        feedback_ = std::make_unique<UIUserFeedBack>(*store_, *settings_, *ids_);
    };
    // Both are closed before a folder takes the file's place, so the store meets the obstacle when
    // it opens.
    feedback_.reset();
    store_.reset();
    ASSERT_TRUE(edbfixture::obstruct(file, edbfixture::Obstacle::FolderInPlace));
    reopen();
    // The staff's two replies, served to both fetches.
    const nlohmann::json replies = {{{"context", "收到，我们会尽快处理。"}, {"self", 0}, {"time", 1765000000.5}},
                                    {{"context", "该问题已在新版本中修复，请更新。"}, {"self", 0}, {"time", 1765000100.5}}};
    ASSERT_TRUE(knob("10070002", {{"fault", "items"}, {"items", replies}, {"count", 2}}));
    // The fetch itself succeeds and returns true although nothing could be stored. What matters is
    // that the reply time stays 0: had it moved to the newest reply, the second fetch would start
    // after both and they would be lost.
    EXPECT_TRUE(feedback_->receiveReplies());
    EXPECT_EQ(0, store_->feedback_get_cnt(true));
    EXPECT_EQ(0.0, replyTime());

    feedback_.reset();
    store_.reset();
    ASSERT_TRUE(edbfixture::clear(file, edbfixture::Obstacle::FolderInPlace));
    reopen();
    EXPECT_TRUE(feedback_->receiveReplies());
    const auto rows = shown();
    ASSERT_EQ(2u, rows.size());
    EXPECT_DOUBLE_EQ(rows[1].time, replyTime());
    // Clears the recorded user notices, so that none left by the store that could not open reaches
    // a later case.
    pellox::notice::resetForTest();
}

TEST_F(FeedbackTest, IdsCountHiddenRowsAndTheNewestSixteenAreShownOldestFirst) {
    FeedBackInfo a = row(1, 1, 0, "a");
    store_->feedback_insert_data(&a);
    FeedBackInfo b = row(1, 2, 0, "b");
    store_->feedback_insert_data(&b);
    // The insert writes the new id back into the row it was given, counting from 0.
    EXPECT_EQ(0, a.id);
    EXPECT_EQ(1, b.id);
    // Deleting hides the row but keeps its number taken, so the next insert gets 2 and not 1
    // again.
    feedback_->deleteFailFeedBackOne(1);
    FeedBackInfo c = row(1, 3, 0, "c");
    store_->feedback_insert_data(&c);
    EXPECT_EQ(2, c.id);

    // These 17 rows get ids 3 to 19, the same as their texts, and later times than the first
    // three.
    for (int i = 3; i < 20; ++i) {
        FeedBackInfo r = row(1, 10 + i, 0, std::to_string(i).c_str());
        store_->feedback_insert_data(&r);
    }
    feedback_->deleteFailFeedBackOne(5);
    feedback_->deleteFailFeedBackOne(6);
    // 20 rows, 3 hidden: 17 shown, the newest 16 of them listed.
    EXPECT_EQ(17, store_->feedback_get_cnt(false));
    EXPECT_EQ(16, feedback_->getFeedCnt());
    const auto rows = shown();
    ASSERT_EQ(16u, rows.size());
    // Rows 1, 5 and 6 are hidden, which leaves 0, 2, 3, 4 and 7 to 19, 17 in all. The limit of 16
    // drops the oldest, "a", so the list runs from "c" to "19".
    EXPECT_STREQ("c", rows[0].context);
    EXPECT_STREQ("19", rows[15].context);
}

TEST_F(FeedbackTest, LongTextGoesWholeAndIsStoredCutOnACharacter) {
    std::string text;
    for (int i = 0; i < 600; ++i) text += "路";  // 1800 bytes
    // With the server dropping every request the send fails, yet the message must still be stored.
    ASSERT_TRUE(knob("10070001", {{"fault", "drop"}, {"count", -1}}));
    sendAndWait(text);
    const auto sent = requests("10070001");
    ASSERT_FALSE(sent.empty());
    // The request carries all 1800 bytes, encoded; only the stored copy is cut. The last request
    // is taken because a dropped one may be repeated.
    EXPECT_NE(std::string::npos, sent.back().find(pellox::content::enc(text)));
    FeedBackInfo stored;
    // The first row of a new store has id 0.
    ASSERT_TRUE(store_->feedback_getdatabyID_ID(&stored, 0));
    // The stored text ends at 1023 bytes, which is 341 whole characters, and the next check shows
    // it is an unchanged beginning of what was sent.
    EXPECT_EQ(1023u - 1023u % 3, strlen(stored.context));
    EXPECT_EQ(0, text.compare(0, strlen(stored.context), stored.context));
}

}  // namespace
