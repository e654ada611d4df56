/*
 * Runs the data-version check: a thread fetches the service's answer, compares it with the current
 * version file, has changed caches cleared, passes codes to the tables and saves the answer as the
 * next check's baseline. The settings store holds the day of the last check and the hour of the
 * last prompt, which limit how often automatic checks run and optional updates are offered.
 * Separate locks guard the hooks and clock, the last answer, the running mark and the thread list.
 * Hooks are copied under their lock and called after its release, so a slow hook does not hold it.
 */
#include "search/version/VersionUpdata.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/config/Config.h"
#include "engine/net/ChunkStruct.h"
#include "engine/net/ServiceCodes.h"
#include "engine/net/UINetDeal.h"
#include "engine/net/URLEnCode.h"
#include "engine/settings/EDBManger.h"
#include "engine/settings/EDBSettingSlot.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/WholeFile.h"
#include "platform/life/Threads.h"
#include "platform/life/WayOut.h"
#include "search/codetables/CodeTableEvents.h"
#include "search/codetables/UICityCode.h"
#include "search/codetables/UIStartLog.h"
#include "search/codetables/UITpyeCode.h"
#include "search/version/VersionFiles.h"

namespace {

constexpr const char* kVersionPreference = "version_preference";

void removeFile(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);  // a failed deletion is ignored
}

}  // namespace

// The settings pointer is used without a null test, so it must be set and outlive the check
// threads; the three table pointers may be null.
VersionUpdata::VersionUpdata(Parts parts) : parts_(std::move(parts)) {}

// The check threads use this object, and destroying a std::thread that is still joinable ends the
// process, so they are joined before the members go.
VersionUpdata::~VersionUpdata() { waitForChecks(); }

VersionUpdata* VersionUpdata::Instance() {
    static VersionUpdata* check = [] {
        auto* made = new VersionUpdata(Parts{&EDBManger::Instance(), UICityCode::Instance(), UITpyeCode::Instance(),
                                             UIStartLog::Instance(), UPF_Config_GetResPath(), UPF_Config_GetEDBPath()});
        // The process's check outlives main: the way out joins its check threads, before
        // the stores they write close.
        pellox::life::atWayOut(pellox::life::Stage::kVersionCheck, "data-version check",
                               [made] { made->waitForChecks(); });
        return made;
    }();
    return check;
}

void VersionUpdata::setClock(Clock clock) {
    std::lock_guard<std::mutex> guard(hooksLock_);
    clock_ = std::move(clock);
}

void VersionUpdata::setHooks(VersionCheckHooks hooks) {
    std::lock_guard<std::mutex> guard(hooksLock_);
    hooks_ = std::move(hooks);
}

// The clock runs with hooksLock_ held. It must not call setClock or setHooks, and no caller may
// hold that lock, because std::mutex is not recursive.
double VersionUpdata::now() const {
    std::lock_guard<std::mutex> guard(hooksLock_);
    if (clock_) return clock_();
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Whole days since 1970, so with the system clock the day changes at midnight UTC, not local time:
// 1,000,000 seconds give 11.57, hence day 11.
int64_t VersionUpdata::today() const { return static_cast<int64_t>(std::floor(now() / 86400.0)); }

int64_t VersionUpdata::hourNow() const { return static_cast<int64_t>(std::floor(now() / 3600.0)); }

bool VersionUpdata::checkVersionFromServiceSync(bool automatic) {
    if (automatic) {
        const int last = parts_.settings->edb_db_get_single_val(EDBSettingSlot::Int::VersionCheckDay);
        // With day 20000 stored, an automatic check on day 20000 stops here and one on day 20001
        // goes on. A manual check skips this test.
        if (today() - last < 1) return true;
        // Raised before the thread starts, so it cannot overwrite the 0 the check stores when
        // there is nothing to offer or no usable answer.
        m_IsHasVersionUpdataFlag.store(1);
    }
    // Clears out threads that have ended, so the list does not grow with each check; running ones
    // are left alone, as joining them would make the caller wait for the network.
    joinFinished(false);
    // Shared by the thread and its list entry. It is set as the thread's last step, so once it
    // reads true a join has almost nothing left to wait for.
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread thread = pellox::life::startThread("version", [this, automatic, done] {
        checkVersionFromService(automatic);
        done->store(true);
    });
    {
        std::lock_guard<std::mutex> guard(threadsLock_);
        threads_.push_back(CheckThread{std::move(thread), std::move(done)});
    }
    if (automatic) {
        std::function<void()> requestNotices;
        {
            std::lock_guard<std::mutex> guard(hooksLock_);
            requestNotices = hooks_.requestNotices;
        }
        if (requestNotices) requestNotices();
    }
    return true;
}

void VersionUpdata::checkVersionFromService(bool automatic) {
    std::function<void()> askStoreLock;
    {
        std::lock_guard<std::mutex> guard(hooksLock_);
        askStoreLock = hooks_.askStoreLock;
    }
    // Called before the running test, so this request goes out even when the check itself is given
    // up because another is under way.
    if (askStoreLock) askStoreLock();
    {
        std::lock_guard<std::mutex> guard(m_versionLock);
        // The lock covers only the mark, not the fetch, so an overlapping call returns at once
        // instead of queueing behind the network. It also leaves the stored check day alone.
        if (m_isCheckVersionInf == 1) return;
        m_isCheckVersionInf = 1;
    }
    dealsend_isAuto(makeRequest(automatic), automatic);
    {
        std::lock_guard<std::mutex> guard(m_versionLock);
        m_isCheckVersionInf = 0;
    }
    // Stored whatever the result was, so a failed or manual check also counts as today's for the
    // automatic limit.
    parts_.settings->edb_db_set_single_val_type(static_cast<int>(today()), EDBSettingSlot::Int::VersionCheckDay);
}

// Has a side effect: GetVersionName reads the packaged file again and rewrites the user default.
std::string VersionUpdata::makeRequest(bool automatic) {
    return std::string(pellox::net::kServiceVersionCheck) + URLEnCode::url_encode_NSString(UPF_Config_GetServiceKey()) +
           "/" + URLEnCode::url_encode_NSString(GetVersionName()) + "?updater_type=" + (automatic ? "0" : "1");
}

// Returns 0 or -1. A manual check succeeds only if the fetch reported success and the answer was
// compared with a current file; otherwise the error event fires. An automatic check fires no error
// event and also returns 0 when the fetch succeeded but the answer or the current file could not
// be read.
int VersionUpdata::dealsend_isAuto(const std::string& request, bool automatic) {
    ChunkStruct reply;
    const bool ok = UINetDeal::Instance()->getServiceData_chunkStruct_outTime(request.c_str(), &reply,
                                                                          kCodeTableFetchTimeoutSeconds) == 0;
    bool success = false;
    bool keepOk = false;  // an automatic check that got an answer keeps the request's result
    // The body decides whether parsing is tried, not the fetch result, which counts only towards
    // the return value.
    if (!reply.data || reply.length <= 0) {
        m_IsHasVersionUpdataFlag.store(0);
    } else {
        auto answer = std::make_shared<VersionInfoRecord>();
        VersionInfoRecord current;
        if (parseServerVersionJson(reply.data, static_cast<size_t>(reply.length), answer.get()) != 0) {
            m_IsHasVersionUpdataFlag.store(0);
            keepOk = true;
        } else {
            {
                std::lock_guard<std::mutex> guard(answerLock_);
                // Published before the comparison, because that step fires events whose listeners
                // can then already get this answer from getVersionInf.
                m_stServiceVersion = answer;
            }
            if (readCurrentVersionFile(parts_.resourceFolder, parts_.dataFolder, &current) != 0) {
                m_IsHasVersionUpdataFlag.store(0);
                keepOk = true;
            } else {
                // Must come before the write below: the saved file is what the next check reads as
                // current, and a failure between the two leaves the old baseline, so the
                // differences are found again.
                checkLocalDataByCurVersion_ServiceVersion(current, *answer, automatic);
                // Whole or not at all: a reader never finds half an answer.
                pellox::foundation::writeFileWhole(parts_.dataFolder + kVersionFileName,
                                                   std::string_view(reply.data, static_cast<size_t>(reply.length)));
                success = ok;
            }
        }
    }
    // The write above still reads the reply's bytes, so they are released only here.
    reply.clear();
    if (automatic) {
        CodeTableEvents::fire(EVENT_ID_APPRAISE_PROMPT);
        return (success || (keepOk && ok)) ? 0 : -1;
    }
    if (success) return 0;
    CodeTableEvents::fire(EVENT_ID_UPDATE_FORCE_ERROR);
    return -1;
}

// Offers an optional update. Only an automatic check respects the interval, but a manual prompt
// also stores its hour and so delays the next automatic one.
void VersionUpdata::promptOptional(bool automatic, int tipFrequency) {
    const int64_t hours = hourNow();
    int64_t last = parts_.settings->edb_db_get_single_val(EDBSettingSlot::Int::UpdatePromptHour);
    // With 480000 stored and 479990 now, the difference of -10 would keep automatic prompts silent
    // until the clock caught up; starting from 0 lets the prompt through.
    if (hours - last < 0) {  // the clock went back
        parts_.settings->edb_db_set_single_val_type(0, EDBSettingSlot::Int::UpdatePromptHour);
        last = 0;
    }
    // With a frequency of 24 and a prompt at hour 480000, hour 480023 stays silent and hour 480024
    // prompts. A frequency of 0 prompts on each check.
    if (automatic && hours - last < tipFrequency) {
        m_IsHasVersionUpdataFlag.store(0);
        return;
    }
    CodeTableEvents::fire(EVENT_ID_UPDATE_FORCE);
    parts_.settings->edb_db_set_single_val_type(static_cast<int>(hours), EDBSettingSlot::Int::UpdatePromptHour);
}

void VersionUpdata::checkLocalDataByCurVersion_ServiceVersion(const VersionInfoRecord& current,
                                                              const VersionInfoRecord& server, bool automatic) {
    VersionCheckHooks hooks;
    {
        std::lock_guard<std::mutex> guard(hooksLock_);
        hooks = hooks_;
    }
    const VersionInfoRecord::Components& cur = current.stComponents;
    const VersionInfoRecord::Components& srv = server.stComponents;
    // Any difference clears, whether the server's code is higher or lower. A component missing
    // from the answer counts as code 0, so it differs from any other current code.
    if (srv.iViewDataCode != cur.iViewDataCode && hooks.clearViewData) hooks.clearViewData();
    if (srv.iMMDataCode != cur.iMMDataCode && hooks.clearMMData) hooks.clearMMData();
    if (srv.iEyeDataCode != cur.iEyeDataCode && hooks.clearEyeData) hooks.clearEyeData();

    const int level = server.stUpdater.iUpdatelevel;
    if (level == kUpdateLevelOptional) {
        promptOptional(automatic, server.stUpdater.iTip_frequency);
    } else if (level == kUpdateLevelRequired) {
        // A required update ignores the interval, even for automatic checks.
        CodeTableEvents::fire(EVENT_ID_UPDATE_FORCE);
        parts_.settings->edb_db_set_single_val_type(static_cast<int>(hourNow()), EDBSettingSlot::Int::UpdatePromptHour);
    } else if (level == kUpdateLevelNone) {
        if (!automatic) CodeTableEvents::fire(EVENT_ID_UPDATE_FORCE_NO);
        // Forgetting the prompt hour means the next optional update is offered without waiting out
        // an old interval.
        parts_.settings->edb_db_set_single_val_type(0, EDBSettingSlot::Int::UpdatePromptHour);
        m_IsHasVersionUpdataFlag.store(0);
    } else {
        // An unknown level, such as 5, offers nothing and leaves the stored prompt hour as it is.
        m_IsHasVersionUpdataFlag.store(0);
    }

    // The codes are handed over without a comparison here, whatever the update level was.
    if (parts_.startLog) parts_.startLog->dealStartLog(srv.iStartLog);
    if (parts_.regions) parts_.regions->upDataAdrCode(srv.iAdrCode);
    if (parts_.categories) parts_.categories->upDataTypeCode(srv.iPoiType);
}

// Compares the saved answer with the packaged file without using the network, and only if both can
// be read. The compatibility hook runs in either case, after any deletions, so it sees the folder
// as they left it.
bool VersionUpdata::checkVersionFromAppAndLocation() {
    VersionInfoRecord local, packaged;
    if (readLocalVersionFile(parts_.dataFolder, &local) == 0 &&
        readPackagedVersionFile(parts_.resourceFolder, &packaged) == 0) {
        const VersionInfoRecord::Components& l = local.stComponents;
        const VersionInfoRecord::Components& p = packaged.stComponents;
        // This hook reacts to a difference in either direction, while the deletions below need the
        // saved code to be lower: saved 3 against packaged 5 removes the data, saved 5 against
        // packaged 3 keeps it.
        if (l.iViewDataCode != p.iViewDataCode) {
            std::function<void()> hook;
            {
                std::lock_guard<std::mutex> guard(hooksLock_);
                hook = hooks_.setIsNotUserAppData;
            }
            if (hook) hook();
        }
        if (l.iViewDataCode < p.iViewDataCode) removeFile(parts_.dataFolder + "mapview");
        if (l.iMMDataCode < p.iMMDataCode) removeFile(parts_.dataFolder + "mm");
        if (l.iEyeDataCode < p.iEyeDataCode) removeFile(parts_.dataFolder + "eeye");
    }
    std::function<void(const std::string&)> migrate;
    {
        std::lock_guard<std::mutex> guard(hooksLock_);
        migrate = hooks_.checkDataCompatibl;
    }
    if (migrate) migrate(parts_.dataFolder);
    return true;
}

// Day 0 lies far enough back that the next automatic check passes the once-a-day test.
void VersionUpdata::initCheckVersionFromVersionTime() {
    parts_.settings->edb_db_set_single_val_type(0, EDBSettingSlot::Int::VersionCheckDay);
}

// If the packaged file cannot be read, the name is empty, and that empty text replaces the stored
// preference too.
std::string VersionUpdata::GetVersionName() {
    VersionInfoRecord packaged;
    std::string name;
    if (readPackagedVersionFile(parts_.resourceFolder, &packaged) == 0) name = packaged.stComponents.cVersionName;
    pellox::foundation::UserDefaults::standard().setString(kVersionPreference, name);
    return name;
}

// Never null: before the first parsed answer the caller gets a record of defaults. A later answer
// replaces the pointer, not the record, so one already handed out stays valid and unchanged.
std::shared_ptr<const VersionInfoRecord> VersionUpdata::getVersionInf() const {
    std::lock_guard<std::mutex> guard(answerLock_);
    return m_stServiceVersion ? m_stServiceVersion : std::make_shared<const VersionInfoRecord>();
}

// Moves the chosen entries out under the lock and joins them after releasing it, so other callers
// can add a new thread while a long join is waiting.
void VersionUpdata::joinFinished(bool all) {
    std::vector<CheckThread> ending;
    {
        std::lock_guard<std::mutex> guard(threadsLock_);
        for (auto it = threads_.begin(); it != threads_.end();) {
            if (all || it->done->load()) {
                ending.push_back(std::move(*it));
                it = threads_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (CheckThread& t : ending)
        if (t.thread.joinable()) t.thread.join();
}

// Must not be called from a check thread, for instance inside a hook, since that thread would then
// try to join itself.
void VersionUpdata::waitForChecks() { joinFinished(true); }
