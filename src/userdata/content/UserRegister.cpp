/*
 * Keeps one device uuid and posts the "boot" and "active" reports under it. The uuid comes from
 * the settings store, or from a copy held for the run, and also names the push subscription.
 * saveUseTime writes the record of a run to the settings and raises UseRecordWaiting; a later
 * sendAppRunInf loads it into m_app_run_inf, hands it to a report thread and lowers the flag. The
 * posts run on threads_, which use this object and so must be joined before it goes. runLock_
 * guards the run record that those threads read.
 */
#include "userdata/content/UserRegister.h"

#include <sys/utsname.h>

#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/common/QJ_Lib_Common.h"
#include "engine/config/Config.h"
#include "engine/net/NetMiddleware.h"
#include "engine/net/UINetDeal.h"
#include "engine/os/UPF.h"
#include "engine/settings/EDBManger.h"
#include "engine/settings/EDBSettingSlot.h"
#include "engine/text/NumberText.h"
#include "platform/life/WayOut.h"
#include "userdata/content/Advertisement.h"

namespace Slot = EDBSettingSlot;
using pellox::content::kVersionCode;

namespace {

// A text of another length counts as no uuid, whether it comes from the store or from kept_. 32
// characters and the terminator fit the 64 bytes of DeviceRegisterInfo::uuid.
constexpr size_t kUuidLength = 32;

// The result carries its own quotes, so callers join it in bare. The replace handler turns invalid
// UTF-8 into replacement characters, where the default handler would throw out of a report thread.
std::string jsonText(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string formattedInt(int value) {
    return std::to_string(value);
}

// snprintf cuts a text longer than 63 characters and still terminates it. An empty uuid is
// allowed: UserRegisterDataByKind fills it in afterwards.
DeviceRegisterInfo newRecord(const std::string& uuid) {
    DeviceRegisterInfo info;
    info.versionCode = kVersionCode;
    snprintf(info.uuid, sizeof info.uuid, "%s", uuid.c_str());
    snprintf(info.deviceText, sizeof info.deviceText, "%s", "Test");
    return info;
}

}  // namespace

UserRegistEDB& UserRegistEDB::Instance() {
    static UserRegistEDB instance(EDBManger::Instance());
    return instance;
}

// The store wins over the copy kept for the run, which is tried only when the stored text is
// missing or has the wrong length. Only info->uuid is written, so the caller's other fields stay
// as they were; on false nothing is written.
bool UserRegistEDB::EDB_getUserRegisterInfo(DeviceRegisterInfo* info) {
    if (!info) return false;
    auto uuid = settings_.edb_db_get_single_val_str(Slot::Str::UserRegisterRecord);
    if (!uuid || uuid->size() != kUuidLength) {
        std::lock_guard lock(keptLock_);
        if (kept_.size() != kUuidLength) return false;
        uuid = kept_;
    }
    snprintf(info->uuid, sizeof info->uuid, "%s", uuid->c_str());
    return true;
}

bool UserRegistEDB::EDB_setUserRegisterInfo(const DeviceRegisterInfo& info) {
    const std::string uuid(info.uuid, strnlen(info.uuid, sizeof info.uuid));
    {
        // The copy is set before the store is tried, so it is there whatever the store answers.
        // The lock ends with this block and is not held during the store's write.
        std::lock_guard lock(keptLock_);
        kept_ = uuid;
    }
    return settings_.edb_db_set_single_str_val_type(uuid, Slot::Str::UserRegisterRecord) == 0;
}

// makeLock_ stays held from the lookup to the store, or two threads could both find nothing and
// make different uuids. keptLock_ is taken inside it, so code holding keptLock_ must not call
// this.
std::string UserRegistEDB::ensureUuid() {
    std::lock_guard lock(makeLock_);
    DeviceRegisterInfo info;
    if (EDB_getUserRegisterInfo(&info)) return info.uuid;
    info = newRecord(QJ_Lib_Common::createUUId());
    EDB_setUserRegisterInfo(info);
    return info.uuid;
}

UserRegister& UserRegister::Instance() {
    static UserRegister instance(EDBManger::Instance(), UserRegistEDB::Instance(), &AdvertisementManger::Instance());
    // Being a static, this registers the way-out step once, after the instance is built. The step
    // joins the report threads while the instance still exists.
    [[maybe_unused]] static const bool joined =
        (pellox::life::atWayOut(pellox::life::Stage::kContent, "usage reports", [] { instance.joinReports(); }), true);
    return instance;
}

UserRegister::UserRegister(EDBManger& settings, UserRegistEDB& ids, AdvertisementManger* ads)
    : settings_(settings), ids_(ids), ads_(ads) {}

// The threads run on `this`, so they have to end before the members are destroyed.
UserRegister::~UserRegister() {
    threads_.joinAll();
}

// The uuid must exist before Net_Listen, which takes it as its first argument.
void UserRegister::init() {
    const std::string uuid = ids_.ensureUuid();
    Net_Listen(uuid.c_str(), pellox::content::serviceKey().c_str(), std::to_string(kVersionCode).c_str());
}

void UserRegister::saveUseTime() {
    // A record still waiting to be reported is not overwritten; the call then changes nothing, and
    // the traffic counters run on.
    if (settings_.edb_db_get_single_val(Slot::Int::UseRecordWaiting) != 0) return;
    UINetDeal* net = UINetDeal::Instance();
    // Both counters are read before initNetFlow is called, so that the record gets this run's
    // figures.
    const int received = net->getRecFlow();
    const int sent = net->getSendFlow();
    net->initNetFlow();
    const double start = settings_.edb_db_get_single_val_float(Slot::Float::RunStartTime);
    // Seconds become milliseconds: a start at 1000.0 and a present time of 1090.5 store 90500.
    settings_.edb_db_set_single_val_float_type((pellox::content::now() - start) * 1000.0,
                                              Slot::Float::LastRunUseTimeMs);
    settings_.edb_db_set_single_val_float_type(received, Slot::Float::LastRunBytesReceived);
    settings_.edb_db_set_single_val_float_type(sent, Slot::Float::LastRunBytesSent);
    // Raised last, so that a set flag stands for a record whose time and traffic are already
    // written.
    settings_.edb_db_set_single_val_type(1, Slot::Int::UseRecordWaiting);
}

// With a record waiting, this reports it and opens a new run, at start-up or later. With none
// waiting, only the start-up call does anything more than clear m_isReStart: it sends the boot
// report, refreshes the advertisements and opens the run.
void UserRegister::sendAppRunInf(bool atStartUp) {
    const auto bumpRuns = [this] {
        settings_.edb_db_set_single_val_type(settings_.edb_db_get_single_val(Slot::Int::LaunchCount) + 1,
                                             Slot::Int::LaunchCount);
    };
    if (settings_.edb_db_get_single_val(Slot::Int::UseRecordWaiting) != 0) {
        if (atStartUp) threads_.start([this] { doUpDataAdvFromService(); });
        UserRegisterBy(1);
        {
            // The record is filled before the thread below starts, because activeBody reads it
            // there. It also has to be copied before RunStartTime is overwritten with the new
            // run's start.
            std::lock_guard lock(runLock_);
            m_isReStart = true;
            m_app_run_inf.dStartTime = settings_.edb_db_get_single_val_float(Slot::Float::RunStartTime);
            m_app_run_inf.iUser_time =
                static_cast<int>(settings_.edb_db_get_single_val_float(Slot::Float::LastRunUseTimeMs));
            m_app_run_inf.iTraffic_down =
                static_cast<int>(settings_.edb_db_get_single_val_float(Slot::Float::LastRunBytesReceived));
            m_app_run_inf.iTraffic_up =
                static_cast<int>(settings_.edb_db_get_single_val_float(Slot::Float::LastRunBytesSent));
        }
        threads_.start([this] { sendAppRunInfToService(); });
        // Lowered as soon as the report is handed over, whatever the post gives, which lets the
        // next saveUseTime write its record.
        settings_.edb_db_set_single_val_type(0, Slot::Int::UseRecordWaiting);
        settings_.edb_db_set_single_val_float_type(pellox::content::now(), Slot::Float::RunStartTime);
        bumpRuns();
        if (!atStartUp) pellox::content::fireEngineEvent(EVENT_ID_APPRAISE_PROMPT);
        return;
    }
    {
        std::lock_guard lock(runLock_);
        m_isReStart = false;
    }
    if (!atStartUp) return;
    UserRegisterBy(1);
    settings_.edb_db_set_single_val_float_type(pellox::content::now(), Slot::Float::RunStartTime);
    threads_.start([this] { doUpDataAdvFromService(); });
    bumpRuns();
}

// Runs on a report thread, one step after the other, so the "active" report goes out after the
// boot post has returned. UserLoginIn sets a uuid when there is none, so the lookup normally finds
// it; the fallback uuid serves this one report and is not stored.
void UserRegister::sendAppRunInfToService() {
    doUpDataAdvFromService();
    UserLoginIn();
    DeviceRegisterInfo info;
    const std::string uuid = ids_.EDB_getUserRegisterInfo(&info) ? info.uuid : QJ_Lib_Common::createUUId();
    const char* base = UPF_Config_GetRegisterURL();
    post(std::string(base ? base : "") + "log/mobile/client", activeBody(uuid));
}

void UserRegister::doUpDataAdvFromService() {
    if (!ads_) return;
    ads_->postToServerAdvCount();
    ads_->getAdvList();
}

// Copies the whole record under the lock, so a reader doesn't see the start time of one run with
// the traffic of another.
void UserRegister::getAppRunInf(AppRunInfo* out) const {
    if (!out) return;
    std::lock_guard lock(runLock_);
    *out = m_app_run_inf;
}

// Each call starts a thread of its own and returns at once; a kind other than 1 or 2 does nothing.
void UserRegister::UserRegisterBy(int kind) {
    if (kind == 1) threads_.start([this] { UserLoginIn(); });
    if (kind == 2) threads_.start([this] { UserLoginOut(); });
}

void UserRegister::UserLoginIn() {
    UserRegisterDataByKind(1);
}

void UserRegister::UserLoginOut() {
    UserRegisterDataByKind(2);
}

void UserRegister::UserRegisterDataByKind(int kind) {
    // The lookup fills in only the uuid, so the version code and device text have to be set here
    // first.
    DeviceRegisterInfo info = newRecord("");
    if (!ids_.EDB_getUserRegisterInfo(&info)) {
        info = newRecord(QJ_Lib_Common::createUUId());
        ids_.EDB_setUserRegisterInfo(info);
        kind = 3;
    }
    RegistProcByKind_ReginsterInf(kind, info);
}

// The service key and uuid go into the path as well as the body. Nothing is put between base and
// path, so the configured base has to end in a slash; a null base counts as empty. The kind has no
// effect on the request.
void UserRegister::RegistProcByKind_ReginsterInf(int /*kind*/, const DeviceRegisterInfo& info) {
    const char* base = UPF_Config_GetRegisterURL();
    const std::string uuid(info.uuid, strnlen(info.uuid, sizeof info.uuid));
    post(std::string(base ? base : "") + "log/mobile/client/" + pellox::content::serviceKey() + "/" + uuid,
         bootBody(info));
}

std::string UserRegister::bootBody(const DeviceRegisterInfo& info) const {
    const pellox::content::ContentLinks links = pellox::content::contentLinks();
    int32_t lon = 0, lat = 0;
    // Both are reset on failure, so a half-written position is not sent; without a position the
    // report carries 0 and 0.
    if (links.matchedPosition && !links.matchedPosition(&lon, &lat)) lon = lat = 0;
    const std::string uuid(info.uuid, strnlen(info.uuid, sizeof info.uuid));
    std::string b = "{\"type\":\"boot\",\"key\":" + jsonText(pellox::content::serviceKey()) +
                    ",\"channel\":\"" + pellox::content::kChannel + "\",\"uuid\":" + jsonText(uuid) +
                    ",\"lon\":" + formattedInt(lon) + ",\"lat\":" + formattedInt(lat) +
                    ",\"soft_version_code\":" + formattedInt(kVersionCode) +
                    ",\"soft_version\":" + jsonText(links.versionName) + ",\"resolution\":\"" +
                    formattedInt(links.screenWidthPx) + "*" + formattedInt(links.screenHeightPx) + "\"";
    std::string carrier, connectType, country;
    // The three network fields go in together or not at all, so the service has to accept a body
    // without them.
    if (links.carrier && links.carrier(&carrier, &connectType, &country)) {
        b += ",\"carrier\":" + jsonText(carrier) + ",\"connect_type\":" + jsonText(connectType) +
             ",\"sys_country\":" + jsonText(country);
    }
    // Zeroed first, so a failing uname leaves empty texts and not stray memory.
    struct utsname names {};
    uname(&names);
    // No jailbreak exists here.
    b += ",\"prison\":false,\"os_version\":" + jsonText(names.release) +
         ",\"device_model\":" + jsonText(names.machine) + "}";
    return b;
}

// Works on a copy of the run record, so the lock is not held while the text is built. The channel
// is joined in unescaped and so must hold no quotes or backslashes.
std::string UserRegister::activeBody(const std::string& uuid) const {
    AppRunInfo run;
    getAppRunInf(&run);
    return "{\"type\":\"active\",\"key\":" + jsonText(pellox::content::serviceKey()) + ",\"channel\":\"" +
           pellox::content::kChannel + "\",\"uuid\":" + jsonText(uuid) +
           ",\"start_time\":" + pellox::text::fixedText(run.dStartTime) + ",\"use_time\":" + formattedInt(run.iUser_time) +
           ",\"traffics_down\":" + formattedInt(run.iTraffic_down) +
           ",\"traffics_up\":" + formattedInt(run.iTraffic_up) + "}";
}

void UserRegister::post(const std::string& url, const std::string& body) {
    std::string answer;
    const bool ok = UINetDeal::Instance()->sendRequestByPostJsonRpc_body_returnData(url.c_str(), &body, &answer);
    // The 200 or 0 only mirrors the success flag; it is not the status the server sent. The
    // answer's text is dropped.
    UPF_DebugLog("Response: %d\n", ok ? 200 : 0);
}
