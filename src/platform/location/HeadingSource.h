// A receiver with a compass for a host that has none: the fixes of another receiver
// (or none) and a heading given by hand, fixed or changed step by step by a script.
#pragma once

#include <memory>
#include <string>

#include "platform/location/LocationSource.h"

namespace pellox::location {

class HeadingSource : public LocationSource {
  public:
    HeadingSource(std::unique_ptr<LocationSource> fixes, double degrees);

    void start(Handlers handlers) override;
    void stop() override;
    bool hasCompass() const override { return true; }
    std::string describe() const override;

    // Main thread: the new heading goes out at once while the receiver runs.
    void setHeading(double degrees);
    double heading() const { return degrees_; }

  private:
    void sendHeading() const;

    std::unique_ptr<LocationSource> fixes_;
    double degrees_;
    Handlers handlers_;
    bool running_ = false;
};

}  // namespace pellox::location
