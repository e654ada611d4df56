// The speed board of the map screens: the matched speed in km/h on a label. Positions
// arrive on the matching thread; the label changes on the main thread, and a change
// queued there does nothing once the board is gone.
#pragma once

#include <atomic>
#include <memory>

#include "matching/service/LocationChangeListener.h"

namespace pellox::ui {
class Label;
}

class MapSpeedBoard : public LocationChangeListener, public std::enable_shared_from_this<MapSpeedBoard> {
  public:
    // A board writing into the label (not held); it listens once attached.
    static std::shared_ptr<MapSpeedBoard> make(const std::shared_ptr<pellox::ui::Label>& label);
    ~MapSpeedBoard() override;
    MapSpeedBoard(const MapSpeedBoard&) = delete;
    MapSpeedBoard& operator=(const MapSpeedBoard&) = delete;

    // m/s to whole km/h, truncated toward zero (negative stays negative here).
    static int kmhOf(float metersPerSecond);

    void attach();
    // Returns once a callback that is running has finished.
    void detach();
    void onLocationChanged(const LocationOut& location) override;
    // Main thread: the label reads the last speed as "%dkm/h".
    void showTextSpeed();
    int curSpeed() const { return m_curSpeed.load(); }

  private:
    explicit MapSpeedBoard(const std::shared_ptr<pellox::ui::Label>& label) : label_(label) {}

    std::atomic<int> m_curSpeed{0};
    std::atomic<bool> attached_{false};
    std::weak_ptr<pellox::ui::Label> label_;
};
