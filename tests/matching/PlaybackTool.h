// The playback server of tools/playback, started by a test on a free loopback port and
// ended with the test, however the test ends.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace playbacktest {

class PlaybackTool {
  public:
    // Serves the NMEA log once with the given options ("--rate", "5", ...).
    PlaybackTool(const std::string& log, const std::vector<std::string>& options);
    ~PlaybackTool();
    PlaybackTool(const PlaybackTool&) = delete;
    PlaybackTool& operator=(const PlaybackTool&) = delete;

    // 0 when it did not come up.
    uint16_t port() const { return port_; }
    int records() const { return records_; }
    // Whether the process has ended (it does after its one client).
    bool ended();
    pid_t pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
    bool reaped_ = false;
    uint16_t port_ = 0;
    int records_ = 0;
};

}  // namespace playbacktest
