// Notices: fetched once a day with the version check; whether the first one is shown now
// is judged by its level, code and frequency, and told to the screens as an event.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "userdata/content/ContentReplies.h"
#include "userdata/content/ContentService.h"

class EDBManger;

class QJCommendService {
  public:
    static constexpr int kTimeoutSeconds = 10;
    static constexpr int kLevelRepeated = 2;
    static constexpr int kLevelOnce = 28;

    static QJCommendService& Instance();
    explicit QJCommendService(EDBManger& settings);
    ~QJCommendService() { threads_.joinAll(); }

    static void requestCommendInf();
    static std::shared_ptr<const std::vector<QJCommendInf>> getCommendInf();
    static bool getCommendServiceFlag();

    // Starts a fetch thread unless one runs; true when one was started.
    bool requestCommendInfFromService();
    static std::shared_ptr<const std::vector<QJCommendInf>> parseData(std::string_view reply);
    void getCommendInfFromServiceMainTask();

    std::shared_ptr<const std::vector<QJCommendInf>> CommendInf() const;
    bool IsHasFlag() const { return isHasFlag_; }
    bool isRequesting() const { return isRequesting_; }
    void joinFetches() { threads_.joinAll(); }

  private:
    void judge(const QJCommendInf& first);

    EDBManger& settings_;
    std::atomic<bool> isHasFlag_{true};
    std::atomic<bool> isRequesting_{false};
    mutable std::mutex listLock_;
    std::shared_ptr<const std::vector<QJCommendInf>> commendInf_;
    pellox::content::ServiceThreads threads_;
};
