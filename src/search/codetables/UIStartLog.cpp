/*
 * Fetches the start-up picture the server offers, stores it with its display window, and picks the
 * picture to show at a given moment. dealStartLog drives the update: it compares versions, makes
 * the user copy if there is none, and has getLogData fetch the description, download the picture
 * and replace the table row. The version is written only after all of that, so a step that fails
 * leaves the old version in place and the next check starts again. getCurShowPicture is the
 * reading side and touches no network: it compares the versions of both databases, reads the row
 * and checks its window against the clock.
 */
#include "search/codetables/UIStartLog.h"

#include <chrono>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/config/Config.h"
#include "engine/db/DataBaseTemplate.h"
#include "engine/net/ChunkStruct.h"
#include "engine/net/ServiceCodes.h"
#include "engine/net/UINetDeal.h"
#include "engine/net/URLEnCode.h"
#include "engine/os/UPF.h"
#include "platform/foundation/WholeFile.h"
#include "platform/graphics/Image.h"
#include "search/codetables/CodeTableImport.h"
#include "search/codetables/CodeTableJson.h"
#include "search/codetables/CodeTableStore.h"

namespace {

constexpr double kStatusBarPoints = 20.0;

bool isWebAddress(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

}  // namespace

UIStartLog::UIStartLog(CodeTableStore& store) : UIVersionCodeBase(store, kVersionKeyStartPicture) {}

// A function-local static is initialised once even when several threads make the first call
// together.
UIStartLog* UIStartLog::Instance() {
    static UIStartLog* table = [] {
        auto* t = new UIStartLog(CodeTableStore::Instance());  // lives for the process
        t->init();
        return t;
    }();
    return table;
}

void UIStartLog::init() {
    UIVersionCodeBase::init();
    if (userCopyExists()) cache_create_startlog_tbl();
}

void UIStartLog::setClock(Clock clock) { clock_ = std::move(clock); }

void UIStartLog::setScreenMode(int pixelWidth, int pixelHeight, double scale) {
    pixelWidth_ = pixelWidth;
    pixelHeight_ = pixelHeight;
    scale_ = scale;
}

double UIStartLog::now() const {
    if (clock_) return clock_();
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The result is -1 only when there is no user database. The statement has no "if not exists", so
// on a table that is already there it fails, is logged and still gives 0; init relies on this when
// it runs against an existing copy.
int UIStartLog::cache_create_startlog_tbl() {
    DataBaseTemplate* db = getEDBSqliteHandle();
    if (!db) return -1;
    if (db->execSql("create table startloginf(key integer PRIMARY KEY, version integer, begintime float, "
                    "endtime float, showtime integer, name TEXT);") != 0)
        UPF_DebugLog("[EDB]create table:%s\n", kTableName);
    return 0;
}

// The key is the primary key, so a second row with the same ID is refused until the first is
// deleted. The stored name is the fixed local file name, not anything from the server.
bool UIStartLog::insert_data(const StartLog_Info& info) {
    std::lock_guard<std::recursive_mutex> guard(store_.userLock());
    DataBaseTemplate* db = getEDBSqliteHandle();
    // The window is kept at full precision (a float column holds doubles).
    return db && db->execSql("insert into startloginf (key, version, begintime, endtime, showtime, name) "
                             "values (?, ?, ?, ?, ?, ?);",
                             {info.ID, info.iVersionCode, info.beginTime, info.finishTime, info.showTime,
                              kPictureName}) == 0;
}

// Without a row the result is 0 and the record keeps what it held, so pass a fresh one: its zero
// window then fails checkIsUseNewLog.
int UIStartLog::getStartLogInf(StartLogRecord* record) {
    const std::optional<DBRows> rows = readRows("select * from startloginf where key = 0;");
    if (!rows) return -1;
    if (!rows->empty() && record) {
        const DBRow& row = rows->front();
        // By position: key, version, begintime, endtime, showtime, name.
        if (row.size() < 6) return -1;
        record->key = static_cast<int32_t>(row[0].data.toInt64());
        record->version = static_cast<int32_t>(row[1].data.toInt64());
        record->begintime = row[2].data.toDouble();
        record->endtime = row[3].data.toDouble();
        record->showtime = static_cast<int32_t>(row[4].data.toInt64());
        codeTableCopyText(record->name, sizeof record->name, row[5].data.toText());
    }
    return 0;
}

int UIStartLog::getStartLogInfCnt() { return readCount("select count(*) from startloginf;"); }

int UIStartLog::deleteStartLogTable() { return runOnUser("delete from startloginf;"); }

bool UIStartLog::parseLogData_info(const char* text, size_t length, StartLog_Info* info) {
    return parseStartPictureAnswer(text, length, info);
}

bool UIStartLog::sendURLGetData_info(const char* request, StartLog_Info* info) {
    ChunkStruct reply;
    if (UINetDeal::Instance()->getServiceData_chunkStruct_outTime(request, &reply, kCodeTableFetchTimeoutSeconds) != 0) return false;
    // An answer that does not read changes nothing; the next check asks again.
    return reply.data && reply.length > 0 && parseLogData_info(reply.data, static_cast<size_t>(reply.length), info);
}

bool UIStartLog::getPicturData(const StartLog_Info& info) {
    // The address is checked before any request is sent, so the picture already on disk stays as
    // it is when the address is empty or has another scheme.
    if (!isWebAddress(info.iconUrl)) return false;
    std::string data;
    if (!UINetDeal::Instance()->sendRequestByURL_body_returnData(info.iconUrl.c_str(), nullptr, &data) ||
        data.empty() || data.size() > kMaxPictureBytes)
        return false;
    // Decoded first, so that a broken download never replaces the picture shown; then
    // written whole or not at all.
    if (pellox::gfx::Image::fromEncoded(data).isNull()) return false;
    return pellox::foundation::writeFileWhole(store_.dataFolder() + kPictureName, data);
}

std::string UIStartLog::makeRequest() const {
    // The height asked for leaves out the status bar, which is converted from points to pixels
    // first. With the defaults, 960 - 20 * 2.0 gives 920, and the request ends in 640 and 920.
    const int height = static_cast<int>(pixelHeight_ - kStatusBarPoints * scale_);
    return std::string(pellox::net::kServiceStartPicture) + URLEnCode::url_encode_NSString(UPF_Config_GetServiceKey()) +
           "/" + URLEnCode::url_encode_int(pixelWidth_) + "/" + URLEnCode::url_encode_int(height);
}

// Delete and insert share one transaction, so a failed insert or commit brings the old row back.
// insert_data and deleteStartLogTable take the user lock again inside this one, which works
// because the mutex is recursive.
bool UIStartLog::replaceRow(const StartLog_Info* info) {
    std::lock_guard<std::recursive_mutex> guard(store_.userLock());
    DataBaseTemplate* db = getEDBSqliteHandle();
    if (!db || db->begin_transaction() != 0) return false;
    if (deleteStartLogTable() == 0 && (!info || insert_data(*info)) && db->commit_transaction() == 0) return true;
    db->rollback_rollback();
    return false;
}

bool UIStartLog::getLogData(int version) {
    StartLog_Info info;
    info.iVersionCode = version;
    // getStartLogInf looks for key 0, so the single row has to be stored under it.
    info.ID = 0;
    if (!sendURLGetData_info(makeRequest().c_str(), &info)) return false;
    // No picture on offer is a valid answer: the row is removed and the call succeeds, so
    // dealStartLog still records the version and does not ask again for it.
    if (info.iconUrl.empty() || info.iconUrl == "default") return replaceRow(nullptr);
    // A failed download keeps the version, so the next check fetches again.
    return getPicturData(info) && replaceRow(&info);
}

bool UIStartLog::dealStartLog(int serverVersion) {
    // The versions are compared for inequality, so a lower server version starts a fetch too; 0
    // does not.
    if (serverVersion == 0 || serverVersion == currentVersion()) return false;
    if (!userCopyExists()) {
        creatVersionTable();
        cache_create_startlog_tbl();
    }
    if (!getLogData(serverVersion)) return false;
    updata_version_data_version(kVersionKeyStartPicture, serverVersion);
    // The stored version has changed, so the database that reads go to is chosen again.
    comparVersionInfo();
    return true;
}

// Both ends belong to the window: for 100 to 200, a time of 200 is inside and 200.5 is outside.
bool UIStartLog::checkIsUseNewLog(const StartLogRecord& record) {
    const double t = now();
    return record.begintime <= t && t <= record.endtime;
}

std::optional<std::string> UIStartLog::getCurShowPicture(StartLogRecord* record) {
    VersionCityRow pak, edb;
    get_version_data_data(kVersionKeyStartPicture, &pak);
    get_version_dataOfEDB_data(kVersionKeyStartPicture, &edb);
    // Downloaded rows exist only in the user copy, so it must be strictly newer; with equal
    // versions reads go to the packaged database and there is no picture to show.
    if (pak.version >= edb.version) return std::nullopt;
    StartLogRecord local;
    StartLogRecord* r = record ? record : &local;
    if (getStartLogInf(r) != 0 || !checkIsUseNewLog(*r)) return std::nullopt;
    return store_.dataFolder() + r->name;
}
