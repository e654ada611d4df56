// The device's identity and the usage reports: the device uuid kept in the settings
// store, the push subscription under it, the run record, and the "boot" and "active"
// reports posted to the usage-logging service.
#pragma once

#include <string>

#include "userdata/content/ContentService.h"

class EDBManger;
class AdvertisementManger;

struct DeviceRegisterInfo {
    int versionCode = 0;
    int reserved = 0;
    char uuid[64] = {};
    char deviceText[64] = {};
};

struct AppRunInfo {
    int iUser_time = 0;     // ms
    int iTraffic_down = 0;  // bytes received
    int iTraffic_up = 0;    // bytes sent
    double dStartTime = 0;  // seconds since 1970
};

class UserRegistEDB {
  public:
    static UserRegistEDB& Instance();
    explicit UserRegistEDB(EDBManger& settings) : settings_(settings) {}

    // The stored uuid into the record when it is exactly 32 characters long; else the
    // one last set in this run.
    bool EDB_getUserRegisterInfo(DeviceRegisterInfo* info);
    // Stores the uuid; kept for the run even when the store cannot take it, so that a
    // device whose data folder cannot be written keeps one identity per run.
    bool EDB_setUserRegisterInfo(const DeviceRegisterInfo& info);

    // The stored uuid; when none is, a new one stored first (or kept for the run).
    std::string ensureUuid();

  private:
    EDBManger& settings_;
    std::mutex makeLock_;  // two first users make one uuid
    std::mutex keptLock_;
    std::string kept_;
};

class UserRegister {
  public:
    // Made on first use on the process's settings store and advertisements.
    static UserRegister& Instance();
    UserRegister(EDBManger& settings, UserRegistEDB& ids, AdvertisementManger* ads);
    ~UserRegister();
    UserRegister(const UserRegister&) = delete;
    UserRegister& operator=(const UserRegister&) = delete;

    // Makes sure a uuid exists and starts the push subscription under it.
    void init();
    void saveUseTime();
    void sendAppRunInf(bool atStartUp);
    void sendAppRunInfToService();
    void doUpDataAdvFromService();
    void getAppRunInf(AppRunInfo* out) const;
    void UserRegisterBy(int kind);
    void UserLoginIn();
    void UserLoginOut();
    void UserRegisterDataByKind(int kind);
    void RegistProcByKind_ReginsterInf(int kind, const DeviceRegisterInfo& info);
    bool getIsReStart() const { return m_isReStart; }

    // The report bodies, as posted.
    std::string bootBody(const DeviceRegisterInfo& info) const;
    std::string activeBody(const std::string& uuid) const;

    // Waits for every report thread (shutdown; before the network goes).
    void joinReports() { threads_.joinAll(); }

  private:
    void post(const std::string& url, const std::string& body);

    EDBManger& settings_;
    UserRegistEDB& ids_;
    AdvertisementManger* ads_;
    mutable std::mutex runLock_;  // m_app_run_inf: written on the main thread, read by a report
    AppRunInfo m_app_run_inf;
    bool m_isReStart = false;
    pellox::content::ServiceThreads threads_;
};
