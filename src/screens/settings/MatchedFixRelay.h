// Hands matched positions from the matching thread to a main-thread handler, by copy.
// A position still queued when the relay is gone is dropped, and once detach() returns
// no call from the matching thread is running or comes again.
#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include "matching/records/LocationInt.h"
#include "matching/service/LocationChangeListener.h"

class MatchedFixRelay : public LocationChangeListener, public std::enable_shared_from_this<MatchedFixRelay> {
  public:
    using Handler = std::function<void(const LocationOut&)>;

    static std::shared_ptr<MatchedFixRelay> make(Handler onMain);
    ~MatchedFixRelay() override;
    MatchedFixRelay(const MatchedFixRelay&) = delete;
    MatchedFixRelay& operator=(const MatchedFixRelay&) = delete;

    void attach();
    void detach();
    void onLocationChanged(const LocationOut& location) override;

  private:
    explicit MatchedFixRelay(Handler onMain) : onMain_(std::move(onMain)) {}

    Handler onMain_;
    std::atomic<bool> attached_{false};
};
