// A live receiver through gpsd, which speaks to the device (NMEA or the receiver's own
// protocol) and hands out fixes as JSON. Reports are read on the main run loop as they
// arrive; a lost daemon is reported as a failure and tried again every few seconds.
#pragma once

#include <memory>
#include <string>

#include "platform/location/LocationSource.h"

namespace pellox::location {

class GpsdSource : public LocationSource {
  public:
    static constexpr const char* kDefaultHost = "localhost";
    static constexpr const char* kDefaultPort = "2947";
    // Seconds between attempts to reach a daemon that is not there.
    static constexpr double kReconnectSeconds = 5.0;
    // Bytes taken from the daemon per wake-up of the run loop.
    static constexpr int kReadChunk = 1024;

    GpsdSource(std::string host, std::string port);
    ~GpsdSource() override;

    void start(Handlers handlers) override;
    void stop() override;
    std::string describe() const override;

    bool connected() const;
    // Reports with a fix that failed the sanity check.
    int skipped() const;

    struct Impl;

  private:
    void connect();
    void disconnect();
    void readReports();
    void lost();

    std::string host_, port_;
    Handlers handlers_;
    bool running_ = false;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pellox::location
