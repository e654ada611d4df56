// Pushed messages: the push starts one fetch, the rows and the badge, delivery to the
// screens, and the store's own operations.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "ContentServerCase.h"
#include "userdata/content/ContentService.h"
#include "edbfixture/Damage.h"
#include "engine/config/Config.h"
#include "engine/db/DataBaseTemplate.h"
#include "engine/db/StoreOpen.h"
#include "engine/os/UserNotice.h"
#include "engine/net/NetMiddleware.h"
#include "engine/net/ServiceCodes.h"
#include "engine/settings/EDBSettingSlot.h"
#include "platform/foundation/RunLoop.h"
#include "userdata/content/PushServerMessage.h"
#include "wait/WaitFor.h"

namespace {

using contenttest::ContentCase;
using pellox::test::waitFor;

// A map screen: records the count it was offered, answers as told.
class MapScreen : public PushServerMessageProtocol {
  public:
    MapScreen(std::string name, std::vector<std::string>* log, int answer = 1)
        : name_(std::move(name)), log_(log), answer_(answer) {}
    int dealPushSysMessage(int unread) override {
        log_->push_back(name_ + ":" + std::to_string(unread));
        return answer_;
    }

  private:
    std::string name_;
    std::vector<std::string>* log_;
    int answer_;
};

class PushMessageTest : public ContentCase {
  protected:
    void SetUp() override {
        ContentCase::SetUp();
        badge_.setBadgeHook([this](int n) { shown_ = n; });
        store_ = std::make_unique<PushServerMessageEDB>(dataFile(PushServerMessageEDB::kFileName));
        manager_ = std::make_unique<PushServerMessageManger>(*store_, *settings_, badge_);
    }
    void TearDown() override {
        ContentCase::TearDown();  // the job pool stops before the manager goes
        Net_SetEventCallback(nullptr, nullptr);
    }
    double lastSendTime() { return settings_->edb_db_get_single_val_float(EDBSettingSlot::Float::PushMessageTime); }
    void fetchAndWait() {
        const int before = manager_->fetchesDone();
        ASSERT_TRUE(manager_->reviceServerMessageDataInfo());
        ASSERT_TRUE(waitFor([&] { return manager_->fetchesDone() > before; }));
    }
    // The server's messages are these from now on (sent after "timestamp", at most "limit").
    bool serve(const nlohmann::json& messages) {
        return knob("10100001", {{"fault", "messages"}, {"items", messages}, {"count", -1}});
    }
    static nlohmann::json message(const std::string& title, double sendTime) {
        return {{"title", title}, {"send_time", sendTime}, {"context", "<p>" + title + "</p>"}};
    }
    std::multiset<std::string> titles() {
        std::multiset<std::string> out;
        for (const PushServerMessageInfo& row : store_->db_get_allInfo()) out.insert(row.titleInfo);
        return out;
    }

    IconBarNumManger badge_;
    std::atomic<int> shown_{-1};
    std::unique_ptr<PushServerMessageEDB> store_;
    std::unique_ptr<PushServerMessageManger> manager_;
};

// The app's hand-over of the pushed code, as start-up wires it.
void pushedEvent(uint16_t id, void* manager) {
    if (id == pellox::net::kPushEventMessage) static_cast<PushServerMessageManger*>(manager)->pushMessageSys();
}

TEST_F(PushMessageTest, PushedCodeFetchesStoresCountsAndTellsScreensNewestFirst) {
    std::vector<std::string> log;
    MapScreen older("main", &log), newer("overview", &log);
    manager_->setPushServerMessageDelegate(&older);
    manager_->setPushServerMessageDelegate(&newer);

    Net_SetEventCallback(pushedEvent, manager_.get());
    ASSERT_EQ(0, Net_Listen("0123456789ABCDEF0123456789ABCDEF", UPF_Config_GetServiceKey(), "98"));
    ASSERT_TRUE(server_.waitFor("psp", "messages", 1, 10000, "SUBSCRIBE"));
    ASSERT_EQ(1, server_.push("10100001"));
    ASSERT_TRUE(waitFor([&] { return manager_->fetchesDone() == 1; }));
    ASSERT_TRUE(waitMain([&] { return log.size() == 2; }));

    const auto sent = requests("10100001");
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(std::string("10100001") + UPF_Config_GetServiceKey() + "/98?timestamp=0.000000&limit=30", sent[0]);
    const auto rows = store_->db_get_allInfo();
    ASSERT_EQ(3u, rows.size());
    EXPECT_EQ(3, badge_.num());
    EXPECT_EQ(3, shown_.load());
    EXPECT_EQ((std::vector<std::string>{"overview:3", "main:3"}), log);
    EXPECT_DOUBLE_EQ(1765007200.75, lastSendTime());

    // The next fetch asks from the newest send time on and finds nothing new.
    fetchAndWait();
    const auto again = requests("10100001");
    ASSERT_EQ(2u, again.size());
    // From just below it, so that one sent later in the same second still comes, passing
    // over the one of that time received.
    EXPECT_NE(std::string::npos, again[1].find("timestamp=1765007200.749999&limit=31")) << again[1];
    EXPECT_EQ(3, badge_.num());
    manager_->deallocPushServerMessageDelegate(&older);
    manager_->deallocPushServerMessageDelegate(&newer);
}

TEST_F(PushMessageTest, ScreenAnsweringZeroEndsDelivery) {
    std::vector<std::string> log;
    MapScreen older("main", &log), stopper("stopper", &log, 0);
    manager_->setPushServerMessageDelegate(&older);
    manager_->setPushServerMessageDelegate(&stopper);
    manager_->doSendMessageToUI();
    EXPECT_EQ((std::vector<std::string>{"stopper:0"}), log);
}

TEST_F(PushMessageTest, PushDuringFetchSendsNothingMore) {
    ASSERT_TRUE(server_.hold(true));
    ASSERT_TRUE(manager_->reviceServerMessageDataInfo());
    ASSERT_TRUE(server_.waitFor("rrp", "held", 1, 10000));
    manager_->pushMessageSys();  // the other worker finds the fetch running
    ASSERT_TRUE(waitFor([&] { return manager_->fetchesDone() == 1; }));
    ASSERT_TRUE(server_.hold(false));
    ASSERT_TRUE(waitFor([&] { return manager_->fetchesDone() == 2; }));
    EXPECT_EQ(1u, requests("10100001").size());
    EXPECT_EQ(2, badge_.num());  // the newest message waits for its push
}

TEST_F(PushMessageTest, ItemWithoutContextKeepsTheFirstAndMovesNothing) {
    ASSERT_TRUE(knob("10100001", {{"fault", "omit"}, {"key", "context"}, {"index", 1}}));
    std::vector<std::string> log;
    MapScreen screen("main", &log);
    manager_->setPushServerMessageDelegate(&screen);
    fetchAndWait();
    pellox::foundation::settleMainQueue();  // what the fetch queued for the screens runs
    EXPECT_EQ(1u, store_->db_get_allInfo().size());
    EXPECT_EQ(0, badge_.num());
    EXPECT_EQ(0.0, lastSendTime());
    EXPECT_TRUE(log.empty());
    manager_->deallocPushServerMessageDelegate(&screen);
}

TEST_F(PushMessageTest, FailedFetchesChangeNothing) {
    // Every attempt: the channel tries a failed request again.
    const nlohmann::json faults[] = {{{"fault", "drop"}, {"count", -1}},
                                     {{"fault", "garbage"}, {"count", -1}},
                                     {{"fault", "cut"}, {"count", -1}},
                                     {{"reply_status", 500}, {"count", -1}}};
    for (const nlohmann::json& fault : faults) {
        SCOPED_TRACE(fault.dump());
        ASSERT_TRUE(knob("10100001", fault));
        fetchAndWait();
        EXPECT_TRUE(store_->db_get_allInfo().empty());
        EXPECT_EQ(0, badge_.num());
        EXPECT_EQ(0.0, lastSendTime());
        ASSERT_TRUE(server_.clear());
    }
}

TEST_F(PushMessageTest, BadgeRisesByRowsStoredAndStaysWithinBounds) {
    const std::string reply =
        R"([{"title":"a","send_time":10.5,"context":"x"},{"title":"b","send_time":11.5,"context":"y"}])";
    double last = 0;
    ASSERT_TRUE(manager_->pariseServerPushMessage_lastTime(reply, &last));
    EXPECT_EQ(11.5, last);
    EXPECT_EQ(2, badge_.num());
    // One of three already stored: one row, one more unread.
    const std::string overlap = R"([{"title":"b","send_time":11.5,"context":"y"},)"
                                R"({"title":"c","send_time":12.5,"context":"z"}])";
    ASSERT_TRUE(manager_->pariseServerPushMessage_lastTime(overlap, &last));
    EXPECT_EQ(3u, store_->db_get_allInfo().size());
    EXPECT_EQ(3, badge_.num());

    IconBarNumManger badge;
    badge.addIconNum(150);
    EXPECT_EQ(99, badge.num());
    badge.addIconNum(5);
    EXPECT_EQ(99, badge.num());
    badge.initVal();
    badge.subIconNum(0);
    EXPECT_EQ(0, badge.num());
}

TEST_F(PushMessageTest, UnreadCountIsCappedAndStartsTheBadge) {
    for (int i = 0; i < 150; ++i) {
        PushServerMessageInfo info;
        info.creattime = 1000.0 + i;
        info.time = i;
        ASSERT_EQ(1, store_->db_insert_data(info));
    }
    EXPECT_EQ(99, store_->db_getCnt_noReadInfo());
    manager_->initIconBarNum();
    EXPECT_EQ(99, shown_.load());
}

// Rows are found again by the row read back, also where two share a send time; a
// message stored already is not written twice.
TEST_F(PushMessageTest, RowsAreFoundByTheRowReadBack) {
    PushServerMessageInfo info;
    info.creattime = 1765000000.123456;
    info.time = 5;
    info.titleInfo = "标题 \"quoted\" 'single'; drop table x;";
    info.htmlInfo = "<p>正文</p>";
    ASSERT_EQ(1, store_->db_insert_data(info));
    ASSERT_EQ(0, store_->db_insert_data(info));
    PushServerMessageInfo twin = info;
    twin.time = 1;
    twin.titleInfo = "同一秒";
    twin.htmlInfo = "<p>另一条</p>";
    ASSERT_EQ(1, store_->db_insert_data(twin));

    auto rows = store_->db_get_allInfo();
    ASSERT_EQ(2u, rows.size());
    EXPECT_EQ(info.titleInfo, rows[0].titleInfo);  // newest first
    auto body = store_->db_get_thml(rows[0]);
    ASSERT_TRUE(body);
    EXPECT_EQ(info.htmlInfo, *body);
    body = store_->db_get_thml(rows[1]);
    ASSERT_TRUE(body);
    EXPECT_EQ(twin.htmlInfo, *body);

    badge_.addIconNum(2);
    rows[0].read = 1;
    EXPECT_TRUE(manager_->subNOReadNum(rows[0]));
    EXPECT_EQ(1, badge_.num());
    EXPECT_EQ(1, store_->db_getCnt_noReadInfo());
    EXPECT_TRUE(store_->db_del_data(rows[0]));
    const auto left = store_->db_get_allInfo();
    ASSERT_EQ(1u, left.size());
    EXPECT_EQ(twin.titleInfo, left[0].titleInfo);
    EXPECT_EQ(0, left[0].read);
    EXPECT_FALSE(store_->db_get_thml(rows[0]));
}

TEST_F(PushMessageTest, StoreThatCannotOpenFailsQuietly) {
    PushServerMessageEDB closed(folder_.file("no/such/folder/servermessage"));
    PushServerMessageInfo info;
    EXPECT_FALSE(closed.isOpen());
    EXPECT_EQ(0, closed.db_insert_data(info));
    EXPECT_EQ(0, closed.db_getCnt_noReadInfo());
    EXPECT_TRUE(closed.db_get_allInfo().empty());
    EXPECT_FALSE(closed.db_motify_readState(info));
}

// A server that sends more than was asked: 2,000 messages, the oldest with a body of
// 300 KB. The oldest 30 are kept, whatever the reply's order, each cut on a whole
// character; the next fetch asks from the newest kept on.
TEST_F(PushMessageTest, AReplyOfMoreThanWasAskedKeepsTheOldestAskedForEachCutToItsBound) {
    constexpr double kFirst = 1765000000.0;
    nlohmann::json items = nlohmann::json::array();
    for (int i = 1999; i >= 0; --i) {
        std::string body = i == 0 ? std::string() : "<p>" + std::string(100, 'x') + "</p>";
        std::string title = "消息 " + std::to_string(i);
        if (i == 0) {
            for (int k = 0; k < 100000; ++k) body += "正";
            for (int k = 0; k < 200; ++k) title += "长";
        }
        items.push_back({{"title", title}, {"send_time", kFirst + i}, {"context", body}});
    }
    ASSERT_TRUE(knob("10100001", {{"fault", "items"}, {"items", items}}));
    fetchAndWait();

    const auto rows = store_->db_get_allInfo();
    ASSERT_EQ(static_cast<size_t>(PushServerMessageManger::kFetchLimit), rows.size());
    for (const PushServerMessageInfo& row : rows) EXPECT_LT(row.creattime, kFirst + 30);
    EXPECT_EQ(PushServerMessageManger::kFetchLimit, badge_.num());
    EXPECT_DOUBLE_EQ(kFirst + 29, lastSendTime());

    const auto oldest = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.creattime == kFirst; });
    ASSERT_NE(rows.end(), oldest);
    const auto body = store_->db_get_thml(*oldest);
    ASSERT_TRUE(body);
    EXPECT_LE(body->size(), PushServerMessageManger::kMaxBodyBytes);
    EXPECT_GT(body->size(), PushServerMessageManger::kMaxBodyBytes - 3);
    EXPECT_EQ(0u, body->size() % 3) << "cut on a whole character";
    EXPECT_LE(oldest->titleInfo.size(), PushServerMessageManger::kMaxTitleBytes);
    EXPECT_EQ(0u, oldest->titleInfo.rfind("消息 0长", 0));
    EXPECT_LT(std::filesystem::file_size(dataFile(PushServerMessageEDB::kFileName)),
              PushServerMessageManger::kFetchLimit * 2048 + PushServerMessageManger::kMaxBodyBytes + 65536);

    fetchAndWait();
    const auto sent = requests("10100001");
    ASSERT_EQ(2u, sent.size());
    EXPECT_NE(std::string::npos, sent[1].find("timestamp=1765000028.999999&limit=31")) << sent[1];
}

// A damaged message store is set aside, the user told, and its messages asked for again
// from the first; what is stored after it is kept.
TEST_F(PushMessageTest, ADamagedStoreIsSetAsideAndItsMessagesAskedForAgain) {
    const std::string file = dataFile(PushServerMessageEDB::kFileName);
    for (const edbfixture::DamageCase& c : edbfixture::kDamages) {
        SCOPED_TRACE(c.name);
        pellox::notice::resetForTest();
        for (int i = 0; i < 20; ++i) {
            PushServerMessageInfo info;
            info.creattime = 1000.0 + i;
            info.htmlInfo = std::string(500, 'x');
            store_->db_insert_data(info);
        }
        ASSERT_TRUE(settings_->edb_db_set_single_val_float_type(1765007200.75, EDBSettingSlot::Float::PushMessageTime));
        pellox::foundation::settleMainQueue();
        manager_.reset();
        store_.reset();
        ASSERT_TRUE(edbfixture::damage(file, c.damage));

        store_ = std::make_unique<PushServerMessageEDB>(file);
        EXPECT_TRUE(store_->wasReplaced());
        manager_ = std::make_unique<PushServerMessageManger>(*store_, *settings_, badge_);
        EXPECT_EQ(0.0, lastSendTime());
        EXPECT_TRUE(store_->db_get_allInfo().empty());
        const std::string told = c.damage == edbfixture::Damage::CutToNothing ? "消息文件已被清空，已新建"
                                                                               : "消息文件已损坏，已另存备份并新建";
        EXPECT_EQ(std::vector<std::string>{told}, pellox::notice::said());

        fetchAndWait();
        EXPECT_EQ(2u, store_->db_get_allInfo().size()) << "the messages not pushed yet come again";
        pellox::foundation::settleMainQueue();  // the delivery the fetch queued, before its manager goes
        manager_.reset();
        store_ = std::make_unique<PushServerMessageEDB>(file);
        EXPECT_FALSE(store_->wasReplaced());
        manager_ = std::make_unique<PushServerMessageManger>(*store_, *settings_, badge_);
        EXPECT_EQ(2u, store_->db_get_allInfo().size());
        store_->db_Alldel_data();
    }
    pellox::notice::resetForTest();
}

// Messages that share a send time are each kept once. The next fetch asks from that time
// on again and passes over those received, so one sent later in the same second comes,
// none comes twice, and one the user deleted stays deleted.
TEST_F(PushMessageTest, MessagesSharingASendTimeAreEachKeptOnceAndNoneIsMissed) {
    constexpr double kSecond = 1765003600.0;
    nlohmann::json sent = nlohmann::json::array(
        {message("早", kSecond - 60), message("甲", kSecond), message("乙", kSecond), message("丙", kSecond)});
    ASSERT_TRUE(serve(sent));
    fetchAndWait();
    EXPECT_EQ((std::multiset<std::string>{"早", "甲", "乙", "丙"}), titles());
    EXPECT_EQ(4, badge_.num());
    EXPECT_EQ(kSecond, lastSendTime());

    fetchAndWait();
    EXPECT_EQ((std::multiset<std::string>{"早", "甲", "乙", "丙"}), titles()) << "none twice";
    EXPECT_EQ(4, badge_.num());

    sent.push_back(message("丁", kSecond));
    ASSERT_TRUE(serve(sent));
    fetchAndWait();
    EXPECT_EQ((std::multiset<std::string>{"早", "甲", "乙", "丙", "丁"}), titles()) << "sent later in the same second";
    EXPECT_EQ(5, badge_.num());

    for (const PushServerMessageInfo& row : store_->db_get_allInfo())
        if (row.titleInfo == "乙") ASSERT_TRUE(store_->db_del_data(row));
    sent.push_back(message("戊", kSecond + 1));
    ASSERT_TRUE(serve(sent));
    fetchAndWait();
    EXPECT_EQ((std::multiset<std::string>{"早", "甲", "丙", "丁", "戊"}), titles()) << "the deleted one stays deleted";
    EXPECT_EQ(kSecond + 1, lastSendTime());
    const auto asked = requests("10100001");
    ASSERT_EQ(4u, asked.size());
    EXPECT_NE(std::string::npos, asked[3].find("timestamp=1765003599.999999&limit=34")) << asked[3];
}

// 2,000 messages of one second: each page brings the limit's worth of new ones, until
// all are kept, each once.
TEST_F(PushMessageTest, TwoThousandMessagesOfOneSecondAreAllKept) {
    constexpr double kSecond = 1765003600.0;
    constexpr size_t kCount = 2000;
    constexpr size_t kLimit = PushServerMessageManger::kFetchLimit;
    nlohmann::json sent = nlohmann::json::array();
    for (size_t i = 0; i < kCount; ++i) sent.push_back(message("消息" + std::to_string(i), kSecond));
    ASSERT_TRUE(serve(sent));
    // Every reply is full: a fetch asks for the next page at once, up to its bound.
    constexpr size_t kFetched = kLimit * PushServerMessageManger::kMaxPagesPerFetch;
    size_t kept = 0;
    for (size_t fetch = 0; fetch < kCount / kFetched + 3; ++fetch) {
        fetchAndWait();
        const size_t now = store_->db_get_allInfo().size();
        if (now == kept) break;
        ASSERT_EQ(std::min(kept + kFetched, kCount), now);
        kept = now;
    }
    EXPECT_EQ(kCount, kept);
    const std::multiset<std::string> all = titles();
    EXPECT_EQ(kCount, std::set<std::string>(all.begin(), all.end()).size());
    EXPECT_NE(std::string::npos, requests("10100001").back().find("&limit=2030"));
}

// A file of the version that keyed messages on their send time: its rows are kept and
// found as before, and the messages of its newest second that it could not keep come
// again, the one it kept not twice.
TEST_F(PushMessageTest, AFileKeyedOnTheSendTimeKeepsItsRowsAndTakesTheMessagesSharingOne) {
    constexpr double kSecond = 1765003600.0;
    const std::string file = dataFile(PushServerMessageEDB::kFileName);
    manager_.reset();
    store_.reset();
    std::filesystem::remove(file);
    {
        DataBaseTemplate old;
        ASSERT_EQ(0, old.open_DB(file.c_str()));
        ASSERT_EQ(0, old.execSql("create table PushServerMessageEDB(creattime double PRIMARY KEY, time double, "
                                 "title TEXT, read integer, value blob);"));
        for (const auto& [title, sendTime, read] : {std::tuple{"早", kSecond - 60, 1}, std::tuple{"甲", kSecond, 0}}) {
            const std::string body = std::string("<p>") + title + "</p>";
            ASSERT_EQ(0, old.execSql("insert into PushServerMessageEDB values(?,?,?,?,?);",
                                     {sendTime, 100.0, title, read, DBValue::blob(body.data(), body.size())}));
        }
    }
    ASSERT_TRUE(settings_->edb_db_set_single_val_float_type(kSecond, EDBSettingSlot::Float::PushMessageTime));

    store_ = std::make_unique<PushServerMessageEDB>(file);
    manager_ = std::make_unique<PushServerMessageManger>(*store_, *settings_, badge_);
    const auto rows = store_->db_get_allInfo();
    ASSERT_EQ(2u, rows.size());
    for (const PushServerMessageInfo& row : rows) {
        EXPECT_EQ(row.titleInfo == "早" ? 1 : 0, row.read) << row.titleInfo;
        const auto body = store_->db_get_thml(row);
        ASSERT_TRUE(body);
        EXPECT_EQ("<p>" + row.titleInfo + "</p>", *body);
    }

    ASSERT_TRUE(serve({message("早", kSecond - 60), message("甲", kSecond), message("乙", kSecond),
                       message("丙", kSecond)}));
    fetchAndWait();
    EXPECT_EQ((std::multiset<std::string>{"早", "甲", "乙", "丙"}), titles());
    EXPECT_EQ(2, badge_.num());
    pellox::foundation::settleMainQueue();
    manager_.reset();
    store_ = std::make_unique<PushServerMessageEDB>(file);
    manager_ = std::make_unique<PushServerMessageManger>(*store_, *settings_, badge_);
    EXPECT_EQ((std::multiset<std::string>{"早", "甲", "乙", "丙"}), titles());
}

// One fetch of 45 messages sent an hour apart: a full first page brings the second at
// once, and the list, whose rows share their receipt time, reads newest sent first.
TEST_F(PushMessageTest, AFullReplyBringsTheNextPageAtOnceAndTheListReadsNewestSentFirst) {
    constexpr double kFirst = 1766500000.0;
    constexpr int kCount = 45;
    nlohmann::json sent = nlohmann::json::array();
    for (int i = 1; i <= kCount; ++i) sent.push_back(message(std::to_string(i), kFirst + 3600.0 * i));
    ASSERT_TRUE(serve(sent));
    pellox::content::setClockForTest([] { return 1766700000.0; });
    fetchAndWait();
    pellox::content::setClockForTest(nullptr);

    const auto asked = requests("10100001");
    ASSERT_EQ(2u, asked.size());
    EXPECT_NE(std::string::npos, asked[0].find("timestamp=0.000000&limit=30")) << asked[0];
    EXPECT_NE(std::string::npos, asked[1].find("&limit=31")) << asked[1];
    std::vector<std::string> order;
    for (const PushServerMessageInfo& row : store_->db_get_allInfo()) order.push_back(row.titleInfo);
    std::vector<std::string> newestFirst;
    for (int i = kCount; i >= 1; --i) newestFirst.push_back(std::to_string(i));
    EXPECT_EQ(newestFirst, order);
    EXPECT_EQ(kCount, badge_.num());
    EXPECT_DOUBLE_EQ(kFirst + 3600.0 * kCount, lastSendTime());
}

}  // namespace
