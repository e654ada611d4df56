/*
 * Keeps the feedback chat in a table, sends the user's messages and fetches the server's replies.
 * A message is stored first and then sent by a pool job, which writes the outcome to the row's
 * ret: 0 as inserted, 2 failed, 3 confirmed, while 1 hides a row from the shown list. Fetches and
 * confirmations share one setting, FeedbackReplyTime, which they only move forward and from which
 * the next fetch starts. sqliteLock guards the store's queries; FeedBackLock guards the flag that
 * keeps two fetches from running side by side.
 */
#include "userdata/content/UIUserFeedBack.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/net/ServiceCodes.h"
#include "engine/os/THP.h"
#include "engine/os/UPF.h"
#include "engine/settings/EDBManger.h"
#include "engine/settings/EDBSettingSlot.h"
#include "engine/text/NumberText.h"
#include "guide/events/GuideEventIds.h"
#include "guide/events/RGDelegate.h"
#include "userdata/content/ContentReplies.h"
#include "userdata/content/ContentService.h"
#include "userdata/content/UserRegister.h"

namespace {

// id has no unique constraint; feedback_insert_data keeps ids apart by numbering under the lock.
// Its insert doesn't fill localtime and value1, which stay null.
constexpr const char* kCreateFeedback =
    "create table feedback(id integer, self integer, time double, ret integer, context TEXT, localtime double, "
    "value1 integer);";

// Carries a send through the pool's void pointer with its own copy of the request, as the caller's
// string may be gone when the job runs. feedbackSendJob frees it, or sendToServer_ID when the post
// is refused.
struct FeedbackSendJobArg {
    UIUserFeedBack* owner;
    std::string request;
    int id;
};

void feedbackSendJob(void* arg) {
    std::unique_ptr<FeedbackSendJobArg> job(static_cast<FeedbackSendJobArg*>(arg));
    job->owner->sendNow(job->request, job->id);
}

void feedbackReceiveJob(void* owner) {
    static_cast<UIUserFeedBack*>(owner)->receiveReplies();
}

// Reads by position, so the row must hold the five columns in the order of kFeedbackColumns;
// callers check the size first.
void fillInfo(const DBRow& row, FeedBackInfo* out) {
    *out = FeedBackInfo{};
    out->id = static_cast<int>(row[0].data.toInt64());
    out->self = static_cast<int>(row[1].data.toInt64());
    out->time = row[2].data.toDouble();
    out->ret = static_cast<int>(row[3].data.toInt64());
    // Cut here first, since snprintf counts bytes at the buffer's end and could split a multi-byte
    // character.
    const std::string text = pellox::content::cutUtf8(row[4].data.toText(), pellox::content::kFeedbackTextMax);
    snprintf(out->context, sizeof out->context, "%s", text.c_str());
}

constexpr const char* kFeedbackColumns = "select id, self, time, ret, context from feedback ";

}  // namespace

FeedBackEDB& FeedBackEDB::Instance() {
    static FeedBackEDB instance(pellox::content::dataFile(kFileName));
    return instance;
}

FeedBackEDB::FeedBackEDB(const std::string& path) {
    if (pellox::content::openTable(db_, path, kCreateFeedback, "意见反馈记录")) return;
    UPF_DebugLog("[EDB]create table:%s\n", path.c_str());
}

bool FeedBackEDB::feedback_insert_data(FeedBackInfo* info) {
    std::lock_guard lock(sqliteLock);
    if (!info || !isOpen()) return false;
    // The max of an empty table is null, so the count tells the first row apart: no rows give id
    // 0, while ids 0, 1 and 4 give 5. The lock is held through the insert, so two callers can't
    // draw the same number.
    auto rows = db_.getDataBySql("select count(*), max(id) from feedback;");
    info->id = rows && !rows->empty() && rows->front()[0].data.toInt64() > 0
                   ? static_cast<int>(rows->front()[1].data.toInt64()) + 1
                   : 0;
    // strnlen stops at the end of the array, so a context without a terminating zero isn't read
    // past it.
    const std::string text(info->context, strnlen(info->context, sizeof info->context));
    if (db_.execSql("insert into feedback(id, self, time, ret, context) values(?,?,?,?,?);",
                    {info->id, info->self, info->time, info->ret, text}) == 0)
        return true;
    UPF_DebugLog("[EDB]insert table:%s\n", "feedback");
    return false;
}

int FeedBackEDB::feedback_get_cnt(bool all) {
    std::lock_guard lock(sqliteLock);
    if (!isOpen()) return 0;
    return db_.getDataCountBySql(all ? "select count(*) from feedback;"
                                     : "select count(*) from feedback where ret != 1;");
}

int FeedBackEDB::feedback_getmaxdata_needSucess(int* maxId, bool confirmedOnly) {
    std::lock_guard lock(sqliteLock);
    if (!isOpen()) return -1;
    auto rows = db_.getDataBySql(confirmedOnly ? "select max(id) from feedback where ret = 3;"
                                               : "select max(id) from feedback;");
    if (!rows) return -1;
    if (maxId) *maxId = rows->empty() ? 0 : static_cast<int>(rows->front()[0].data.toInt64());
    return 0;
}

// out needs room for limit entries. *count is cleared first and so is 0 on every failure. Rows of
// equal time are ordered by id, which gives the offset a fixed order to count in.
int FeedBackEDB::feedback_getdata_start_total_cnt(FeedBackInfo* out, int offset, int limit, int* count) {
    std::lock_guard lock(sqliteLock);
    if (count) *count = 0;
    if (!isOpen() || !out || limit <= 0) return -1;
    auto rows = db_.getDataBySql(
        (std::string(kFeedbackColumns) + "where ret != 1 order by time asc, id asc limit ? offset ?;").c_str(),
        {limit, offset < 0 ? 0 : offset});
    if (!rows) return -1;
    int n = 0;
    for (const DBRow& row : *rows) {
        if (row.size() < 5 || n >= limit) continue;
        fillInfo(row, &out[n++]);
    }
    if (count) *count = n;
    return 0;
}

bool FeedBackEDB::feedback_getdatabyID_ID(FeedBackInfo* out, int id) {
    std::lock_guard lock(sqliteLock);
    if (!isOpen() || !out) return false;
    auto rows = db_.getDataBySql((std::string(kFeedbackColumns) + "where id = ? and ret != 1;").c_str(), {id});
    if (!rows || rows->empty() || rows->front().size() < 5) return false;
    fillInfo(rows->front(), out);
    return true;
}

// True with a count of 0 means that the query ran but found no confirmed message; out is then
// untouched.
bool FeedBackEDB::feedback_getdata_success_cnt(FeedBackInfo* out, int* count) {
    std::lock_guard lock(sqliteLock);
    if (count) *count = 0;
    if (!isOpen() || !out) return false;
    auto rows =
        db_.getDataBySql((std::string(kFeedbackColumns) + "where ret = 3 order by time desc limit 1;").c_str());
    if (!rows) return false;
    if (!rows->empty() && rows->front().size() >= 5) {
        fillInfo(rows->front(), out);
        if (count) *count = 1;
    }
    return true;
}

bool FeedBackEDB::feedback_delete_failure(int state) {
    std::lock_guard lock(sqliteLock);
    return isOpen() && db_.execSql("delete from feedback where ret = ?;", {state}) == 0;
}

bool FeedBackEDB::feedback_motify_ret_iId(int state, int id) {
    std::lock_guard lock(sqliteLock);
    return isOpen() && db_.execSql("update feedback set ret = ? where id = ?;", {state, id}) == 0;
}

bool FeedBackEDB::feedback_motify_time_iId(double time, int id) {
    std::lock_guard lock(sqliteLock);
    return isOpen() && db_.execSql("update feedback set time = ? where id = ?;", {time, id}) == 0;
}

UIUserFeedBack& UIUserFeedBack::Instance() {
    static UIUserFeedBack instance(FeedBackEDB::Instance(), EDBManger::Instance(), UserRegistEDB::Instance());
    return instance;
}

UIUserFeedBack::UIUserFeedBack(FeedBackEDB& store, EDBManger& settings, UserRegistEDB& ids)
    : store_(store), settings_(settings), ids_(ids) {}

std::string UIUserFeedBack::uuid() {
    return ids_.ensureUuid();
}

void UIUserFeedBack::serverToClientMessage() {
    receiveFeedDataIsSync(true);
}

bool UIUserFeedBack::receiveFeedDataIsSync(bool onJobPool) {
    if (onJobPool) return THP_PostJob(feedbackReceiveJob, this, THP_WAKE_BIT, 1) == 0;
    receiveReplies();
    return false;
}

bool UIUserFeedBack::sendMessage(const std::string& text) {
    using pellox::content::enc;
    const std::string request = std::string(pellox::net::kServiceFeedbackSend) + "key=" +
                                enc(pellox::content::serviceKey()) + "&uuid=" + enc(uuid()) + "&context=" +
                                enc(text) + "&version=" + pellox::content::encInt(pellox::content::kVersionCode);
    FeedBackInfo info;
    info.self = 1;
    info.time = pellox::content::now();
    info.ret = 0;
    const std::string stored = pellox::content::cutUtf8(text, pellox::content::kFeedbackTextMax);
    snprintf(info.context, sizeof info.context, "%s", stored.c_str());
    // Stored before the send so that the job has a row id to mark. The stored copy is cut to fit,
    // while the request carries the whole text.
    store_.feedback_insert_data(&info);
    return sendToServer_ID(request, info.id);
}

bool UIUserFeedBack::sendToServer_ID(const std::string& request, int id) {
    auto* job = new FeedbackSendJobArg{this, request, id};
    // Once posted, the job owns its argument and may already have freed it, so it must not be
    // touched here after success.
    if (THP_PostJob(feedbackSendJob, job, THP_WAKE_BIT, 1) == 0) return true;
    delete job;
    return false;
}

bool UIUserFeedBack::sendNow(const std::string& request, int id) {
    // Replies come first: a confirmation can raise FeedbackReplyTime, and replies older than that
    // would be left out of later fetches.
    receiveFeedDataIsSync(false);
    auto reply = pellox::content::serviceRequest(request, kTimeoutSeconds);
    bool ok = false;
    if (!reply || reply->empty()) {
        store_.feedback_motify_ret_iId(2, id);
    } else if (auto time = pellox::content::readFeedbackConfirmation(*reply)) {
        store_.feedback_motify_time_iId(*time, id);
        store_.feedback_motify_ret_iId(3, id);
        // With 500 saved, a confirmation of 480 changes nothing, so the next fetch doesn't go back
        // over older replies.
        if (*time > settings_.edb_db_get_single_val_float(EDBSettingSlot::Float::FeedbackReplyTime))
            settings_.edb_db_set_single_val_float_type(*time, EDBSettingSlot::Float::FeedbackReplyTime);
        ok = true;
    }
    if (ok)
        pellox::content::fireBridgeEvent(EVENT_ID_FEEDBACK_SENT);
    else
        RGDelegate::Instance().sendEventMessage_type(kRGEventChatRecondFail, kEventKindGuide);
    ++sendsDone_;
    return ok;
}

std::string UIUserFeedBack::fetchRequestText() {
    using pellox::content::enc;
    const double since = settings_.edb_db_get_single_val_float(EDBSettingSlot::Float::FeedbackReplyTime);
    return std::string(pellox::net::kServiceFeedbackFetch) + "key=" + enc(pellox::content::serviceKey()) +
           "&uuid=" + enc(uuid()) + "&start_time=" + enc(pellox::text::fixedText(since));
}

bool UIUserFeedBack::receiveReplies() {
    {
        std::lock_guard lock(FeedBackLock);
        if (fetchRunning_) {
            ++fetchesDone_;
            return false;
        }
        fetchRunning_ = true;
    }
    // Asked outside the lock, so a second caller is turned away at once instead of waiting for the
    // server.
    auto reply = pellox::content::serviceRequest(fetchRequestText(), kTimeoutSeconds);
    const bool answered = reply && !reply->empty();
    if (answered) {
        auto replies = pellox::content::readFeedbackReplies(*reply);
        if (replies && !replies->empty()) {
            store_.feedback_delete_failure(2);
            // Walked from the back, so with times 30, 20, 10 in the list 10 is stored first. If
            // storing 30 fails, the saved time stays at 20 and the next fetch still covers 30.
            for (auto it = replies->rbegin(); it != replies->rend(); ++it) {
                FeedBackInfo info;
                info.self = it->self;
                info.time = it->time;
                info.ret = 0;
                snprintf(info.context, sizeof info.context, "%s", it->context.c_str());
                // The next fetch starts after the newest reply kept: what the store could
                // not take is fetched again once it can.
                if (!store_.feedback_insert_data(&info)) break;
                if (it->time > settings_.edb_db_get_single_val_float(EDBSettingSlot::Float::FeedbackReplyTime))
                    settings_.edb_db_set_single_val_float_type(it->time, EDBSettingSlot::Float::FeedbackReplyTime);
            }
        }
    }
    {
        std::lock_guard lock(FeedBackLock);
        fetchRunning_ = false;
    }
    // The running flag is down by now, so a handler can start a new fetch. The event follows any
    // non-empty answer, even one without replies.
    if (answered) pellox::content::fireBridgeEvent(EVENT_ID_FEEDBACK_CHAT_RECEIVED);
    ++fetchesDone_;
    return answered;
}

int UIUserFeedBack::getFeedCnt() {
    const int n = store_.feedback_get_cnt(false);
    return n > kShown ? kShown : n;
}

bool UIUserFeedBack::getFeedBackData_icnt(FeedBackInfo* out, int* count) {
    const int shown = store_.feedback_get_cnt(false);
    // Skips the oldest rows: if kShown were 20, 23 rows would give offset 3 and so the newest 20.
    // This needs the count and the list to use the same ret filter. out must hold kShown entries.
    const int offset = shown > kShown ? shown - kShown : 0;
    return store_.feedback_getdata_start_total_cnt(out, offset, kShown, count) == 0;
}

void UIUserFeedBack::deleteFailFeedBack() {
    store_.feedback_delete_failure(2);
}

void UIUserFeedBack::deleteFailFeedBackOne(int id) {
    // State 1 takes the row out of the shown list and its count, while it stays in the table and
    // still counts for the highest id.
    store_.feedback_motify_ret_iId(1, id);
}
