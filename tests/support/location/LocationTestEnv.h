// What the location tests share: the event loop, the UI clock in manual mode, and a
// delegate that records what a manager tells it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/location/LocationManager.h"

namespace locationtest {

void ensureEventLoop();

class RecordingDelegate : public pellox::location::LocationManagerDelegate {
  public:
    void locationManager_didUpdateLocations(pellox::location::LocationManager&,
                                            const std::vector<pellox::location::Location>& f) override {
        fixes.insert(fixes.end(), f.begin(), f.end());
    }
    void locationManager_didUpdateHeading(pellox::location::LocationManager&,
                                          const pellox::location::Heading& h) override {
        headings.push_back(h);
    }
    void locationManager_didChangeAuthorizationStatus(pellox::location::LocationManager&, int status) override {
        statuses.push_back(status);
    }
    void locationManager_didFailWithError(pellox::location::LocationManager&, int error) override {
        errors.push_back(error);
    }

    std::vector<pellox::location::Location> fixes;
    std::vector<pellox::location::Heading> headings;
    std::vector<int> statuses;
    std::vector<int> errors;
};

// Manual clock from zero, no source; the source is dropped again at the end.
class LocationTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace locationtest
