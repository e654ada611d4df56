#include "userdata/content/PushServerMessage.h"

#include <algorithm>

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

constexpr const char* kCreateMessages =
    "create table PushServerMessageEDB(creattime double PRIMARY KEY, time double, title TEXT, read integer, "
    "value blob);";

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
    pellox::content::openTable(db_, path, kCreateMessages, "消息", &replaced_);
}

int PushServerMessageEDB::db_insert_data(const PushServerMessageInfo& info) {
    std::lock_guard lock(lock_);
    if (!isOpen()) return 0;
    // A send time already stored is not written again.
    const int before = db_.getDataCountBySql("select count(*) from PushServerMessageEDB;");
    db_.execSql("insert or ignore into PushServerMessageEDB(creattime, time, title, read, value) values(?,?,?,?,?);",
                {info.creattime, info.time, info.titleInfo, info.read,
                 DBValue::blob(info.htmlInfo.data(), info.htmlInfo.size())});
    return db_.getDataCountBySql("select count(*) from PushServerMessageEDB;") - before;
}

bool PushServerMessageEDB::db_del_data(const PushServerMessageInfo& info) {
    std::lock_guard lock(lock_);
    return isOpen() && db_.execSql("delete from PushServerMessageEDB where creattime = ?;", {info.creattime}) == 0;
}

bool PushServerMessageEDB::db_Alldel_data() {
    std::lock_guard lock(lock_);
    return isOpen() && db_.execSql("delete from PushServerMessageEDB;") == 0;
}

bool PushServerMessageEDB::db_motify_readState(const PushServerMessageInfo& info) {
    std::lock_guard lock(lock_);
    if (!isOpen()) return false;
    if (db_.execSql("update PushServerMessageEDB set read = ? where creattime = ?;", {info.read, info.creattime}) != 0) {
        UPF_DebugLog("[EDB]insert table:%s\n", "PushServerMessageEDB");
        return false;
    }
    return true;
}

std::unique_ptr<std::string> PushServerMessageEDB::db_get_thml(const PushServerMessageInfo& info) {
    std::lock_guard lock(lock_);
    if (!isOpen()) return nullptr;
    auto rows = db_.getDataBySql("select value from PushServerMessageEDB where creattime = ?;", {info.creattime});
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
    auto rows = db_.getDataBySql("select creattime, time, title, read from PushServerMessageEDB order by time desc;");
    if (!rows) return out;
    for (const DBRow& row : *rows) {
        if (row.size() < 4) continue;
        PushServerMessageInfo info;
        info.creattime = row[0].data.toDouble();
        info.time = row[1].data.toDouble();
        info.titleInfo = row[2].data.toText();
        info.read = static_cast<int>(row[3].data.toInt64());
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

std::string PushServerMessageManger::requestText() {
    const double since = settings_.edb_db_get_single_val_float(EDBSettingSlot::Float::PushMessageTime);
    return std::string(pellox::net::kServicePushMessages) + pellox::content::enc(pellox::content::serviceKey()) +
           "/" + pellox::content::encInt(pellox::content::kVersionCode) + "?timestamp=" +
           pellox::content::enc(pellox::text::fixedText(since)) + "&limit=" + pellox::content::encInt(kFetchLimit);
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
    auto reply = pellox::content::serviceRequest(requestText(), kTimeoutSeconds);
    if (reply && !reply->empty()) {
        double last = 0;
        parsed = pariseServerPushMessage_lastTime(*reply, &last);
        if (parsed && last > settings_.edb_db_get_single_val_float(EDBSettingSlot::Float::PushMessageTime))
            settings_.edb_db_set_single_val_float_type(last, EDBSettingSlot::Float::PushMessageTime);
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
    auto read = pellox::content::readPushMessages(reply);
    if (!read) return false;
    std::vector<PushMessageItem>& items = read->items;
    // A reply of more than was asked keeps the oldest of them: the next fetch, from the
    // newest kept on, brings the rest, whatever order the reply had.
    if (items.size() > static_cast<size_t>(kFetchLimit)) {
        std::stable_sort(items.begin(), items.end(), [](const PushMessageItem& a, const PushMessageItem& b) {
            return a.sendTime < b.sendTime;
        });
        items.resize(static_cast<size_t>(kFetchLimit));
    }
    double largest = 0;
    int inserted = 0;
    for (const PushMessageItem& item : items) {
        PushServerMessageInfo info;
        info.creattime = item.sendTime;
        info.titleInfo = pellox::content::cutUtf8(item.title, kMaxTitleBytes);
        info.htmlInfo = pellox::content::cutUtf8(item.context, kMaxBodyBytes);
        info.time = pellox::content::now();
        largest = std::max(largest, item.sendTime);
        inserted += store_.db_insert_data(info);
    }
    if (!read->whole) return false;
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
