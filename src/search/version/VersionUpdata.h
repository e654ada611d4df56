// The data-version check: asks the version service for the current version of each data
// component, clears the caches whose version changed, updates the code tables and the
// start picture, and tells the screens whether to offer an application update. At engine
// start it compares the packaged version file with the last saved answer.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "search/version/VersionInfoRecord.h"

class EDBManger;
class UICityCode;
class UITpyeCode;
class UIStartLog;

// What the check does to caches of other subsystems; each is filled by the start-up when
// that subsystem is up, and an empty one leaves its step out.
struct VersionCheckHooks {
    std::function<void()> clearViewData;        // MapInterface::clearViewData
    std::function<void()> clearMMData;          // RoadMatchingService::ckearMMData
    std::function<void()> clearEyeData;         // RGServer::clearDownRGEyeeData
    std::function<void()> setIsNotUserAppData;  // MapInterface::setIsNotUserAppData
    std::function<void()> requestNotices;       // QJCommendService::requestCommendInf
    std::function<void()> askStoreLock;         // UIAppStoreManger::sendqjStoreIsLockURL
    // DataCompatiblSerivce::checkDataCompatibl, with the data folder.
    std::function<void(const std::string&)> checkDataCompatibl;
};

class VersionUpdata {
public:
    using Clock = std::function<double()>;  // seconds since 1970

    struct Parts {
        EDBManger* settings;
        UICityCode* regions;
        UITpyeCode* categories;
        UIStartLog* startLog;
        std::string resourceFolder;  // with a trailing "/"
        std::string dataFolder;
    };

    explicit VersionUpdata(Parts parts);
    ~VersionUpdata();
    VersionUpdata(const VersionUpdata&) = delete;
    VersionUpdata& operator=(const VersionUpdata&) = delete;

    static VersionUpdata* Instance();

    void setClock(Clock clock);
    void setHooks(VersionCheckHooks hooks);

    // Starts a check on a thread of its own unless an automatic one ran today; always true.
    bool checkVersionFromServiceSync(bool automatic);
    void checkVersionFromService(bool automatic);
    int dealsend_isAuto(const std::string& request, bool automatic);
    void checkLocalDataByCurVersion_ServiceVersion(const VersionInfoRecord& current, const VersionInfoRecord& server,
                                                   bool automatic);
    bool checkVersionFromAppAndLocation();
    void initCheckVersionFromVersionTime();
    // The application's version text (the packaged version file's), also kept in the
    // user defaults under "version_preference".
    std::string GetVersionName();
    // An immutable copy of the last answer that parsed, safe to read on any thread.
    std::shared_ptr<const VersionInfoRecord> getVersionInf() const;
    int getVersionUpdataFlag() const { return m_IsHasVersionUpdataFlag.load(); }
    std::string makeRequest(bool automatic);

    // Waits for every check thread started so far (shutdown and tests).
    void waitForChecks();

private:
    double now() const;
    int64_t today() const;
    int64_t hourNow() const;
    void promptOptional(bool automatic, int tipFrequency);
    void joinFinished(bool all);

    Parts parts_;
    Clock clock_;
    VersionCheckHooks hooks_;
    mutable std::mutex hooksLock_;

    std::shared_ptr<const VersionInfoRecord> m_stServiceVersion;
    mutable std::mutex answerLock_;
    std::mutex m_versionLock;  // "versiong lock"
    int m_isCheckVersionInf = 0;
    std::atomic<int> m_IsHasVersionUpdataFlag{1};

    struct CheckThread {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::mutex threadsLock_;
    std::vector<CheckThread> threads_;
};
