#include "userdata/content/PushServerMessage.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/net/ServiceCodes.h"
#include "engine/os/THP.h"
#include "engine/os/UPF.h"
#include "engine/settings/EDBManger.h"
#include "engine/settings/EDBSettingSlot.h"
#include "engine/text/NumberText.h"
#include "platform/foundation/RunLoop.h"
#include "userdata/content/ContentReplies.h"
#include "userdata/content/ContentService.h"

namespace {

// Messages may share a send time, so a row is found by its own id; one already stored is
// known by its send time, title and body together.
constexpr const char* kCreateMessages =
    "create table PushServerMessageEDB(id integer PRIMARY KEY, creattime double, time double, title TEXT, "
    "read integer, value blob);";
constexpr const char* kCreateBeside =
    "create index if not exists PushServerMessageSent on PushServerMessageEDB(creattime);"
    "create table if not exists PushServerMessageMark(creattime double, received integer);";
constexpr const char* kInsertMessage =
    "insert or ignore into PushServerMessageEDB(creattime, time, title, read, value) select ?,?,?,?,? "
    "where not exists (select 1 from PushServerMessageEDB "
    "where creattime = ? and title is ? and value is ?);";
constexpr const char* kCountMessages = "select count(*) from PushServerMessageEDB;";

// The request's "timestamp": the server sends the messages sent after it, so it stands
// just below the newest send time kept (as "%f" writes it), and the messages of that time
// come again.
std::string sinceText(double newest) {
    if (std::isfinite(newest) && newest > 0) {
        for (double step = 1e-6; step < newest; step *= 2) {
            std::string text = pellox::text::fixedText(newest - step);
            const auto read = pellox::text::readNumber(text);
            if (read && *read < newest) return text;
        }
    }
    return pellox::text::fixedText(newest);
}

void pushFetchJob(void* manager) {
    static_cast<PushServerMessageManger*>(manager)->fetch();
}

}  // namespace

IconBarNumManger& IconBarNumManger::Instance() {
    static IconBarNumManger instance;
    return instance;
}

void IconBarNumManger::initVal() {
    std::lock_guard lock(IconBarNumLock);
    m_num = 0;
}

void IconBarNumManger::addIconNum(int n) {
    int shown;
    {
        std::lock_guard lock(IconBarNumLock);
        m_num = std::clamp(m_num + std::max(n, 0), 0, kMax);
        shown = m_num;
    }
    showBadge(shown);
}

void IconBarNumManger::subIconNum(int /*ignored*/) {
    int shown;
    {
        std::lock_guard lock(IconBarNumLock);
        m_num = std::clamp(m_num - 1, 0, kMax);
        shown = m_num;
    }
    showBadge(shown);
}

int IconBarNumManger::num() {
    std::lock_guard lock(IconBarNumLock);
    return m_num;
}

void IconBarNumManger::setBadgeHook(std::function<void(int)> hook) {
    std::lock_guard lock(IconBarNumLock);
    badgeHook_ = std::move(hook);
}

void IconBarNumManger::showBadge(int n) {
    std::function<void(int)> hook;
    {
        std::lock_guard lock(IconBarNumLock);
        hook = badgeHook_;
    }
    if (hook) hook(n);
}

PushServerMessageEDB& PushServerMessageEDB::Instance() {
    static PushServerMessageEDB instance(pellox::content::dataFile(kFileName));
    return instance;
}

PushServerMessageEDB::PushServerMessageEDB(const std::string& path) {
    if (!pellox::content::openTable(db_, path, kCreateMessages, "消息", &replaced_)) return;
    migrateKeyedTable();
    db_.execSql(kCreateBeside);
}

// A file of an earlier version keys the table on the send time, which keeps one message
// of each time. Its rows move into the table of today's form in one transaction; until
// that succeeds the old table stays as it was, read as before.
void PushServerMessageEDB::migrateKeyedTable() {
    auto columns = db_.getDataBySql("select name from pragma_table_info('PushServerMessageEDB');");
    if (!columns || columns->empty()) return;
    for (const DBRow& column : *columns)
        if (!column.empty() && column[0].data.toText() == "id") return;
    if (db_.begin_transaction() != 0) return;
    const bool moved =
        db_.execSql("alter table PushServerMessageEDB rename to PushServerMessageKeyed;") == 0 &&
        db_.execSql(kCreateMessages) == 0 &&
        db_.execSql(
            "insert into PushServerMessageEDB(creattime, time, title, read, value) "
            "select creattime, time, title, read, value from PushServerMessageKeyed "
            "order by rowid;") == 0 &&
        db_.execSql("drop table PushServerMessageKeyed;") == 0;
    if (moved && db_.commit_transaction() == 0) return;
    db_.rollback_rollback();
    UPF_DebugLog("[EDB]insert table:%s\n", "PushServerMessageEDB");
}

int PushServerMessageEDB::insertLocked(const PushServerMessageInfo& info) {
    const DBValue body = DBValue::blob(info.htmlInfo.data(), info.htmlInfo.size());
    const int before = db_.getDataCountBySql(kCountMessages);
    if (db_.execSql(kInsertMessage, {info.creattime, info.time, info.titleInfo, info.read, body,
                                     info.creattime, info.titleInfo, body}) != 0)
        return -1;
    return db_.getDataCountBySql(kCountMessages) - before;
}

int PushServerMessageEDB::db_insert_data(const PushServerMessageInfo& info) {
    std::lock_guard lock(lock_);
    if (!isOpen()) return 0;
    return std::max(insertLocked(info), 0);
}

int PushServerMessageEDB::db_insert_fetched(const std::vector<PushServerMessageInfo>& infos,
                                            const PushServerMessageMark* mark) {
    std::lock_guard lock(lock_);
    if (!isOpen() || db_.begin_transaction() != 0) return -1;
    int written = 0;
    bool ok = true;
    for (const PushServerMessageInfo& info : infos) {
        const int n = insertLocked(info);
        ok = ok && n >= 0;
        written += std::max(n, 0);
    }
    if (mark)
        ok = ok && db_.execSql("delete from PushServerMessageMark;") == 0 &&
             db_.execSql("insert into PushServerMessageMark(creattime, received) values(?,?);",
                         {mark->sendTime, mark->received}) == 0;
    if (ok && db_.commit_transaction() == 0) return written;
    db_.rollback_rollback();
    return -1;
}

PushServerMessageMark PushServerMessageEDB::db_get_mark() {
    std::lock_guard lock(lock_);
    PushServerMessageMark mark;
    if (!isOpen()) return mark;
    auto rows = db_.getDataBySql("select creattime, received from PushServerMessageMark limit 1;");
    if (rows && !rows->empty() && rows->front().size() == 2) {
        mark.sendTime = rows->front()[0].data.toDouble();
        mark.received = std::clamp<int64_t>(rows->front()[1].data.toInt64(), 0, INT32_MAX);
    }
    return mark;
}

bool PushServerMessageEDB::db_del_data(const PushServerMessageInfo& info) {
    std::lock_guard lock(lock_);
    return isOpen() && db_.execSql("delete from PushServerMessageEDB where rowid = ?;", {info.rowId}) == 0;
}

bool PushServerMessageEDB::db_Alldel_data() {
    std::lock_guard lock(lock_);
    return isOpen() && db_.execSql("delete from PushServerMessageEDB;") == 0;
}

bool PushServerMessageEDB::db_motify_readState(const PushServerMessageInfo& info) {
    std::lock_guard lock(lock_);
    if (!isOpen()) return false;
    const DBParams row{info.read, info.rowId};
    if (db_.execSql("update PushServerMessageEDB set read = ? where rowid = ?;", row) != 0) {
        UPF_DebugLog("[EDB]insert table:%s\n", "PushServerMessageEDB");
        return false;
    }
    return true;
}

std::unique_ptr<std::string> PushServerMessageEDB::db_get_thml(const PushServerMessageInfo& info) {
    std::lock_guard lock(lock_);
    if (!isOpen()) return nullptr;
    auto rows = db_.getDataBySql("select value from PushServerMessageEDB where rowid = ?;", {info.rowId});
    if (!rows || rows->empty() || rows->front().empty()) return nullptr;
    const DBValue& v = rows->front()[0].data;
    if (const auto* bytes = v.bytes()) return std::make_unique<std::string>(bytes->begin(), bytes->end());
    return std::make_unique<std::string>(v.toText());
}

int PushServerMessageEDB::db_getCnt_noReadInfo() {
    std::lock_guard lock(lock_);
    if (!isOpen()) return 0;
    auto rows = db_.getDataBySql("select count(*) from PushServerMessageEDB where read = 0;");
    if (!rows || rows->empty() || rows->front().empty()) {
        UPF_DebugLog("[EDB]get data:%s\n", "PushServerMessageEDB");
        return 0;
    }
    return static_cast<int>(std::min<int64_t>(rows->front()[0].data.toInt64(), IconBarNumManger::kMax));
}

std::vector<PushServerMessageInfo> PushServerMessageEDB::db_get_allInfo() {
    std::lock_guard lock(lock_);
    std::vector<PushServerMessageInfo> out;
    if (!isOpen()) return out;
    auto rows = db_.getDataBySql(
        // One fetch stores its messages with one receipt time: the server's send time
        // orders them, newest first, and a shared send time by the order they came.
        "select creattime, time, title, read, rowid from PushServerMessageEDB "
        "order by time desc, creattime desc, rowid desc;");
    if (!rows) return out;
    for (const DBRow& row : *rows) {
        if (row.size() < 5) continue;
        PushServerMessageInfo info;
        info.creattime = row[0].data.toDouble();
        info.time = row[1].data.toDouble();
        info.titleInfo = row[2].data.toText();
        info.read = static_cast<int>(row[3].data.toInt64());
        info.rowId = row[4].data.toInt64();
        out.push_back(std::move(info));
    }
    return out;
}

PushServerMessageManger& PushServerMessageManger::Instance() {
    static PushServerMessageManger* instance = [] {
        auto* m = new PushServerMessageManger(PushServerMessageEDB::Instance(), EDBManger::Instance(),
                                              IconBarNumManger::Instance());
        m->initIconBarNum();
        return m;
    }();
    return *instance;
}

PushServerMessageManger::PushServerMessageManger(PushServerMessageEDB& store, EDBManger& settings,
                                                 IconBarNumManger& badge)
    : store_(store), settings_(settings), badge_(badge) {
    // The messages of a damaged store are asked for again, from the first.
    if (store_.wasReplaced())
        settings_.edb_db_set_single_val_float_type(0, EDBSettingSlot::Float::PushMessageTime);
}

void PushServerMessageManger::initIconBarNum() {
    badge_.addIconNum(store_.db_getCnt_noReadInfo());
}

void PushServerMessageManger::pushMessageSys() {
    reviceServerMessageDataInfo();
}

bool PushServerMessageManger::reviceServerMessageDataInfo() {
    return THP_PostJob(pushFetchJob, this, THP_WAKE_BIT, 1) == 0;
}

PushServerMessageMark PushServerMessageManger::boundary() {
    PushServerMessageMark mark = store_.db_get_mark();
    const double newest = settings_.edb_db_get_single_val_float(EDBSettingSlot::Float::PushMessageTime);
    // A mark of another time than the newest kept (a settings store made anew) counts nothing.
    if (mark.sendTime != newest) mark.received = 0;
    mark.sendTime = newest;
    return mark;
}

std::string PushServerMessageManger::requestText() {
    const PushServerMessageMark mark = boundary();
    return std::string(pellox::net::kServicePushMessages) +
           pellox::content::enc(pellox::content::serviceKey()) + "/" +
           pellox::content::encInt(pellox::content::kVersionCode) +
           "?timestamp=" + pellox::content::enc(sinceText(mark.sendTime)) +
           "&limit=" + pellox::content::enc(std::to_string(kFetchLimit + mark.received));
}

void PushServerMessageManger::fetch() {
    {
        std::lock_guard lock(PushServerLock);
        if (fetchRunning_) {
            ++fetchesDone_;
            return;
        }
        fetchRunning_ = true;
    }
    bool parsed = false;
    std::string asked;
    for (int page = 0; page < kMaxPagesPerFetch; ++page) {
        // A page that would ask the same again brings nothing new.
        std::string request = requestText();
        if (request == asked) break;
        asked = std::move(request);
        auto reply = pellox::content::serviceRequest(asked, kTimeoutSeconds);
        if (!reply || reply->empty()) break;
        double last = 0;
        const bool stored = pariseServerPushMessage_lastTime(*reply, &last);
        if (stored && last > settings_.edb_db_get_single_val_float(EDBSettingSlot::Float::PushMessageTime))
            settings_.edb_db_set_single_val_float_type(last, EDBSettingSlot::Float::PushMessageTime);
        parsed = parsed || stored;
        if (!stored || !replyFull_) break;
    }
    {
        std::lock_guard lock(PushServerLock);
        fetchRunning_ = false;
    }
    if (parsed) doMessage();
    ++fetchesDone_;
}

bool PushServerMessageManger::pariseServerPushMessage_lastTime(const std::string& reply, double* lastTime) {
    if (lastTime) *lastTime = 0;
    replyFull_ = false;
    auto read = pellox::content::readPushMessages(reply);
    if (!read) return false;
    std::vector<PushMessageItem>& items = read->items;
    const PushServerMessageMark asked = boundary();
    const size_t limit = static_cast<size_t>(kFetchLimit + asked.received);
    replyFull_ = items.size() == limit;
    // A reply of more than was asked keeps the oldest of them: the next fetch, from the
    // newest kept on, brings the rest, whatever order the reply had.
    if (items.size() > limit) {
        std::stable_sort(items.begin(), items.end(), [](const PushMessageItem& a, const PushMessageItem& b) {
            return a.sendTime < b.sendTime;
        });
        items.resize(limit);
    }
    double largest = 0;
    for (const PushMessageItem& item : items) largest = std::max(largest, item.sendTime);
    // The messages of the asked-from time come again, in the server's order: those the
    // fetches before received are passed over.
    PushServerMessageMark mark{std::max(asked.sendTime, largest), 0};
    int64_t atAsked = 0;
    std::vector<PushServerMessageInfo> fresh;
    for (const PushMessageItem& item : items) {
        if (item.sendTime == mark.sendTime) ++mark.received;
        if (item.sendTime == asked.sendTime && atAsked++ < asked.received) continue;
        PushServerMessageInfo info;
        info.creattime = item.sendTime;
        info.titleInfo = pellox::content::cutUtf8(item.title, kMaxTitleBytes);
        info.htmlInfo = pellox::content::cutUtf8(item.context, kMaxBodyBytes);
        info.time = pellox::content::now();
        fresh.push_back(std::move(info));
    }
    if (mark.sendTime == asked.sendTime) mark.received = std::max(mark.received, asked.received);
    // A reply cut short keeps what it held; the mark and the newest time stay, so the next
    // fetch asks for the same again.
    const int inserted = store_.db_insert_fetched(fresh, read->whole ? &mark : nullptr);
    if (!read->whole || inserted < 0) return false;
    // Counted by the rows stored: a message already stored is not unread twice.
    badge_.addIconNum(inserted);
    if (lastTime) *lastTime = largest;
    return true;
}

void PushServerMessageManger::doMessage() {
    pellox::foundation::performOnMainThread([this] { doSendMessageToUI(); });
}

void PushServerMessageManger::doSendMessageToUI() {
    const int unread = store_.db_getCnt_noReadInfo();
    std::vector<PushServerMessageProtocol*> delegates;
    {
        std::lock_guard lock(PushServerLock);
        delegates = m_delegateArray;
    }
    for (auto it = delegates.rbegin(); it != delegates.rend(); ++it) {
        if (*it && (*it)->dealPushSysMessage(unread) == 0) break;
    }
}

bool PushServerMessageManger::subNOReadNum(PushServerMessageInfo& info) {
    const bool stored = store_.db_motify_readState(info);
    if (stored) badge_.subIconNum(0);
    return stored;
}

void PushServerMessageManger::setPushServerMessageDelegate(PushServerMessageProtocol* delegate) {
    std::lock_guard lock(PushServerLock);
    m_delegateArray.push_back(delegate);
}

void PushServerMessageManger::deallocPushServerMessageDelegate(PushServerMessageProtocol* delegate) {
    std::lock_guard lock(PushServerLock);
    std::erase(m_delegateArray, delegate);
}
