// Decides when compass headings are wanted: on the compass screen, and while the screen
// is on outside car matching. Its inputs may change on any thread; the location provider
// is started and stopped on the main thread.
#pragma once

#include <cstdint>
#include <mutex>

class LocationProvider;

class GyroManage {
  public:
    // The process's manager over the process's provider.
    static GyroManage& Instance();
    explicit GyroManage(LocationProvider& provider) : provider_(provider) {}

    // Each runs upDataGyroState when its input changes.
    void setCarModel(int matchType);
    void setScreenState(uint8_t on);
    void setCompassState(uint8_t shown);
    void upDataGyroState();
    // Hand the provider's heading start or stop to the main thread.
    void startGyro();
    void stopGyro();

    bool gyroState() const;

  private:
    LocationProvider& provider_;
    mutable std::mutex lock_;
    int curCarModle = 1;       // the MatchType last given
    uint8_t bScreenState = 1;  // 1: screen on
    uint8_t bGyroState = 1;    // 1: heading updates on (start-up starts them)
    uint8_t bIsCompass = 0;    // 1: the compass screen is shown
};
