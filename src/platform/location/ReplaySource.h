// A receiver that replays an NMEA log on the UI clock: the first fix comes when updates
// start, each later one after the time that separated them in the log. Stopping does not
// halt the drive: after a restart the replay goes on at the fix that is due by then.
// The log is read as it plays, a piece at a time, so a long log costs neither the memory
// of all its fixes nor a wait before the first one. Reading never blocks: a pipe or a
// device is read as far as it has something to give.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Timer.h"
#include "platform/location/LocationSource.h"
#include "platform/location/NmeaReader.h"

namespace pellox::location {

class ReplaySource : public LocationSource {
  public:
    // A forward jump in the log's time longer than this (a receiver's date reset, logs
    // joined end to end) restarts the log's clock: the next fix comes a second later.
    static constexpr double kLongestGapSeconds = 86400.0;
    // Bytes read at a time, and at most per pass of the main loop while no fix is found.
    static constexpr size_t kReadPiece = 16384;
    static constexpr size_t kMostPerPass = 64 * kReadPiece;
    // A log whose first fix is not within this many bytes gives no fix: an endless stream
    // without one (a device, a pipe) is not read for ever.
    static constexpr size_t kMostBeforeFirstFix = 4 * kMostPerPass;
    // A stream that has nothing to read yet (a pipe whose writer is silent) is asked again
    // this much later.
    static constexpr double kStreamRetrySeconds = 0.25;

    // Reads the log up to its first fix, at most kMostBeforeFirstFix bytes of it; null with
    // a reason when the file cannot be read or gives no fix by then (a pipe with nothing
    // in it yet gives none).
    static std::unique_ptr<ReplaySource> open(const std::string& path, std::string* error);
    // The fixes of NMEA text, for tests and tools.
    static std::unique_ptr<ReplaySource> fromText(const std::string& nmea);
    ~ReplaySource() override;

    void start(Handlers handlers) override;
    void stop() override;
    std::string describe() const override;

    // Every fix of the log, read again in a pass of its own (tests and tools).
    std::vector<Location> fixes() const;
    // What the reader made of the log so far.
    const NmeaStats& stats() const { return reader_.stats(); }
    // Fixes handed out so far, the last of them, and bytes of the log read so far.
    size_t delivered() const { return delivered_; }
    const std::optional<Location>& lastDelivered() const { return last_; }
    uint64_t bytesRead() const { return bytesRead_; }
    // The log has ended and its last fix is handed out (or passed over).
    bool finished() const { return anyFix_ && atEnd_ && ahead_.empty(); }

  private:
    struct Ahead {
        Location fix;
        int64_t offsetMs;  // from the first fix on the replay's clock
    };

    // What a read of the log gives besides a count of bytes (0 at its end).
    static constexpr long kNothingYet = -1;  // a stream with nothing to read now
    static constexpr long kReadFailed = -2;

    ReplaySource();
    void taken(const Location& fix);
    // Up to `size` bytes of the log, or one of the values above.
    long readLog(char* into, size_t size);
    // Reads until a fix is ahead, the log ends, a stream has nothing more now or `most`
    // bytes are read.
    void readAhead(size_t most);
    int64_t dueMs(const Ahead& a) const { return startMs_ + a.offsetMs; }
    void scheduleNext();

    std::string name_;
    std::string path_;  // empty for text
    std::string text_;  // the text of fromText
    size_t textAt_ = 0;
    int fd_ = -1;  // the log's file, read without blocking
    NmeaReader reader_;
    std::deque<Ahead> ahead_;
    bool atEnd_ = false;
    bool failed_ = false;   // the log ended on a read error
    bool waiting_ = false;  // the last read found nothing yet
    bool anyFix_ = false;
    uint64_t bytesRead_ = 0;
    double lastTimestamp_ = 0;
    double offset_ = 0;
    Handlers handlers_;
    bool started_ = false;  // the replay's start time is set
    int64_t startMs_ = 0;
    size_t delivered_ = 0;
    std::optional<Location> last_;
    foundation::Timer timer_;
};

}  // namespace pellox::location
