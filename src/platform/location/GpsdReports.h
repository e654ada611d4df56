// The daemon's stream cut into reports: whole lines only, each parsed once, and a fix
// handed on only for a position report that was just read. Stands apart from the socket
// and the run loop so that a fuzzer can drive it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "platform/location/Location.h"

namespace pellox::location {

class GpsdReports {
  public:
    // The daemon's reports stay far below this; a longer line is not one of them.
    static constexpr size_t kMaxLine = 16 * 1024;

    // Returns false to stop at once (the source was stopped from inside).
    using FixHandler = std::function<bool(const Location&)>;

    // Takes what one read brought; calls the handler for each position report completed.
    void feed(const char* data, size_t size, const FixHandler& handler);
    void reset();

    int skipped() const { return skipped_; }  // position reports with an implausible fix
    int dropped() const { return dropped_; }  // lines too long to be reports

  private:
    bool take(const std::string& line, const FixHandler& handler);

    std::string partial_;
    bool discarding_ = false;  // inside a line that passed kMaxLine
    int skipped_ = 0;
    int dropped_ = 0;
};

}  // namespace pellox::location
