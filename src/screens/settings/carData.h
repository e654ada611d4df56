// The distance driven in this run: every accepted matched position adds its great-circle
// distance from the one before and is announced to the screens (EVENT_ID_GPS_CHANGED).
// Simulated positions and anything during a simulated drive never count. Positions
// arrive on the matching thread; the screens read and clear the sum on the main thread.
#pragma once

#include <cstdint>
#include <mutex>

#include "matching/service/LocationChangeListener.h"

class carData : public LocationChangeListener {
  public:
    // The process's one object, listening to matched positions from the first call on.
    static carData& Instance();

    carData() = default;
    carData(const carData&) = delete;
    carData& operator=(const carData&) = delete;

    void onLocationChanged(const LocationOut& location) override;
    void pushPoint(int32_t longitude, int32_t latitude);
    // Whole metres.
    int32_t getTotalDistance();
    // The last position stays: the next fix measures from it.
    void clearTotalDistance();
    void lock() { m_DataLock.lock(); }
    void unlock() { m_DataLock.unlock(); }

  private:
    std::mutex m_DataLock;  // "carDataLock"
    int32_t lastLongitude_ = 0;
    int32_t lastLatitude_ = 0;
    double m_fTotalDistance = 0;
};
