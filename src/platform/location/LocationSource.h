// A receiver behind the location service: a replayed log or a live receiver. The service
// has at most one; it starts it while some manager wants updates and stops it after.
#pragma once

#include <functional>
#include <string>

#include "platform/location/Location.h"

namespace pellox::location {

class LocationSource {
  public:
    struct Handlers {
        std::function<void(const Location&)> fix;
        std::function<void(const Heading&)> heading;
        std::function<void(int error)> failure;  // a LocationError code
    };

    virtual ~LocationSource() = default;

    // Main thread. Handlers are called on the main thread until stop().
    virtual void start(Handlers handlers) = 0;
    virtual void stop() = 0;
    // A desktop receiver has no compass: the cursor then turns by the course of the fixes.
    virtual bool hasCompass() const { return false; }
    // For logs and the demo: what this source reads.
    virtual std::string describe() const = 0;
};

}  // namespace pellox::location
