// Turns NMEA 0183 text, as receivers send and loggers record it, into fixes. The RMC,
// GGA and GST sentences of one time of day make one fix: RMC gives position, date, speed
// and course; GGA altitude and HDOP; GST the error deviations. Any talker is taken (GP,
// GN, GL, BD ...). A sentence that is too long, fails its checksum or has a field out of
// range is skipped and counted; what it would have added to its fix is lost, the rest stays.
// A fix without a date takes the last date read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/location/Location.h"

namespace pellox::location {

struct NmeaStats {
    int sentences = 0;    // well-formed sentences read
    int malformed = 0;    // skipped: checksum, length, syntax or a value out of range
    int ignored = 0;      // well-formed sentences of other kinds
    int fixes = 0;        // fixes made
    int noFix = 0;        // times of day at which the receiver had no fix
    int undated = 0;      // positions before any date was read, dated with the day of reading
};

class NmeaReader {
  public:
    // Longest sentence taken; the standard allows 82 characters, proprietary ones run longer.
    static constexpr size_t kMaxSentence = 256;
    // Without GST, HDOP times this many metres is the error deviation of each axis.
    static constexpr double kUereMetres = 5.0;

    using FixHandler = std::function<void(const Location&)>;
    explicit NmeaReader(FixHandler onFix) : onFix_(std::move(onFix)) {}

    // Any bytes, cut anywhere; lines end at LF (a CR before it is dropped).
    void feed(const char* data, size_t size);
    // One line without its line end.
    void feedLine(std::string_view line);
    // The end of the input: the last pending time of day makes its fix.
    void finish();

    const NmeaStats& stats() const { return stats_; }

  private:
    struct Epoch {
        std::optional<int64_t> msOfDay;
        bool rmcSeen = false, rmcValid = false;
        bool ggaSeen = false, ggaValid = false;
        double lat = 0, lon = 0;
        bool havePosition = false;
        std::optional<int64_t> day;  // days since 1970
        double speed = -1, course = -1;
        std::optional<double> altitude, hdop;
        std::optional<double> sigmaLat, sigmaLon, sigmaAlt;
    };

    bool parseRmc(const std::string_view* f, size_t n, int64_t ms);
    bool parseGga(const std::string_view* f, size_t n, int64_t ms);
    bool parseGst(const std::string_view* f, size_t n, int64_t ms);
    // Starts a new epoch when the time of day differs from the pending one.
    Epoch& epochAt(int64_t ms);
    void flush();

    FixHandler onFix_;
    NmeaStats stats_;
    Epoch epoch_;
    std::optional<int64_t> lastDay_;
    bool dayOfReading_ = false;  // lastDay_ is the day of reading, no date having been read
    std::optional<int64_t> lastMs_;  // time of day of the last epoch
    std::string line_;
    bool overlong_ = false;
};

}  // namespace pellox::location
