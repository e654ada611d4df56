// A receiver that replays an NMEA log on the UI clock: the first fix comes when updates
// start, each later one after the time that separated them in the log. Stopping does not
// halt the drive: after a restart the replay goes on at the fix that is due by then.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Timer.h"
#include "platform/location/LocationSource.h"
#include "platform/location/NmeaReader.h"

namespace pellox::location {

class ReplaySource : public LocationSource {
  public:
    // Reads the whole log; null with a reason when the file cannot be read or holds no fix.
    // A forward jump in the log's time longer than this (a receiver's date reset, logs
    // joined end to end) restarts the log's clock: the next fix comes a second later.
    static constexpr double kLongestGapSeconds = 86400.0;

    static std::unique_ptr<ReplaySource> open(const std::string& path, std::string* error);
    // The fixes of NMEA text, for tests and tools.
    static std::unique_ptr<ReplaySource> fromText(const std::string& nmea);

    void start(Handlers handlers) override;
    void stop() override;
    std::string describe() const override;

    const std::vector<Location>& fixes() const { return fixes_; }
    const NmeaStats& stats() const { return stats_; }
    // Fixes handed out so far.
    size_t delivered() const { return delivered_; }
    bool finished() const { return !fixes_.empty() && next_ >= fixes_.size(); }

  private:
    ReplaySource() = default;
    // Offsets of the fixes from the first one on the replay's clock.
    void index();
    int64_t dueMs(size_t i) const { return startMs_ + offsetMs_[i]; }
    void scheduleNext();

    std::string name_;
    std::vector<Location> fixes_;
    std::vector<int64_t> offsetMs_;
    NmeaStats stats_;
    Handlers handlers_;
    bool started_ = false;  // the replay's start time is set
    int64_t startMs_ = 0;
    size_t next_ = 0;
    size_t delivered_ = 0;
    foundation::Timer timer_;
};

}  // namespace pellox::location
