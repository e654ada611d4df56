// Fixes fed into the process's matching service from a thread of their own, each waited
// through its matching step, as a receiver feeds them while the screens come and go.
#pragma once

#include <atomic>
#include <thread>
#include <vector>

#include "matching/records/LocationInt.h"
#include "matching/service/RoadMatching.h"
#include "matching/service/RoadMatchingService.h"
#include "wait/WaitFor.h"

namespace pellox::test {

class MatchingThreadDrive {
  public:
    explicit MatchingThreadDrive(std::vector<LocationInt> fixes) : fixes_(std::move(fixes)) {
        thread_ = std::thread([this] {
            RoadMatchingService* service = RoadMatchingService::Instance();
            for (const LocationInt& fix : fixes_) {
                if (stop_) break;
                LocationOut queued;
                static_cast<LocationInt&>(queued) = fix;
                service->engine().addPos(queued);
                service->setEvent();
                waitFor([&] { return service->engine().waitingFixes() == 0; });
                ++fed_;
            }
        });
    }
    ~MatchingThreadDrive() { stop(); }
    MatchingThreadDrive(const MatchingThreadDrive&) = delete;
    MatchingThreadDrive& operator=(const MatchingThreadDrive&) = delete;

    int fed() const { return fed_.load(); }
    bool allFed() const { return fed() == static_cast<int>(fixes_.size()); }
    // The fixes after the one being fed are dropped.
    void stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }

  private:
    const std::vector<LocationInt> fixes_;
    std::atomic<bool> stop_{false};
    std::atomic<int> fed_{0};
    std::thread thread_;
};

}  // namespace pellox::test
