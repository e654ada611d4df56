// The manoeuvre panel's timing: in every guidance step, which panel entries of the panel
// window are active (next manoeuvre, highway exit, service area, speed limit ahead), the
// state and distance of each panel kind for the screens, and the guidance events that tell
// them something changed. A distance is re-sent only when its displayed value changes.
//
// Threads: the guidance thread only; the screens read the stored states after the events.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class EeyeGuideHost;
struct SimpleGuideBaseInfo;

// Where the panel's results go.
class SimpleGuideOutput {
  public:
    virtual ~SimpleGuideOutput() = default;
    virtual void setState(int kind, int state) = 0;
    virtual void setRestDist(int kind, int32_t distance) = 0;
    virtual void setManoeuvreCode(int code) = 0;
    virtual void addLimit(uint16_t type, uint16_t limit) = 0;
    virtual void deleteLimit(uint16_t type) = 0;
    virtual void sendEvent(uint16_t id) = 0;
};

// Guidance's own: the drive route control, the speed-limit list of the host that keeps it
// for the camera warnings too (the guide control) and the guidance delegates.
class GuidanceSimpleGuideOutput : public SimpleGuideOutput {
  public:
    explicit GuidanceSimpleGuideOutput(EeyeGuideHost& limits) : limits_(limits) {}
    void setState(int kind, int state) override;
    void setRestDist(int kind, int32_t distance) override;
    void setManoeuvreCode(int code) override;
    void addLimit(uint16_t type, uint16_t limit) override;
    void deleteLimit(uint16_t type) override;
    void sendEvent(uint16_t id) override;

  private:
    EeyeGuideHost& limits_;
};

class SimpleGuideTiming {
  public:
    static constexpr int kKinds = 6;
    // Item and panel states.
    static constexpr int kWaiting = 0;
    static constexpr int kActive = 1;
    static constexpr int kEnded = 2;

    // The guidance event of a panel kind.
    static uint16_t EventOfKind(int kind);
    // The speed-limit point of a speed-limit code (231 to 246).
    static uint16_t LimitTypeOfSimpleCode(int code);
    static uint16_t SpeedLimitOfSimpleCode(int code);
    // Whether two distances are shown differently on the panel.
    static bool IsDistanceTextChanged(uint32_t a, uint32_t b);
    // Stores and announces a kind's new distance when its shown value changed (kinds 0 to
    // 2; the other boxes show none). Whether it did.
    static bool UpdateSimpleGuideDist_lastDist_newDist(SimpleGuideOutput& out, int kind, int32_t last,
                                                       int32_t now);

    // One item of the panel window in one step. `status`, `restDist` and the kind's slot
    // of the window's current-entry list are the item's; `pointIndex` and `toStartDist`
    // are its guide point's.
    static void TimeItem(int& status, int kind, int32_t& restDist, const SimpleGuideBaseInfo& entry,
                         uint32_t pointIndex, uint32_t toStartDist, uint32_t vehicleDist,
                         int32_t& curIndexOfKind, SimpleGuideOutput& out);

    // The step over the window's items (each with iStatus, iType, lRestDist, ulIndex,
    // ulToStartDist and simpleGuideBaseData), in list order. 0 without items or without a
    // valid vehicle place, else 1.
    template <class Item>
    static int JudgeShowTiming(std::vector<Item>& items, std::array<int32_t, kKinds>& curSimpleGuideIndex,
                               bool placeValid, uint32_t vehicleDist, SimpleGuideOutput& out) {
        if (items.empty() || !placeValid) return 0;
        for (Item& item : items) {
            if (item.iType < 0 || item.iType >= kKinds) continue;
            TimeItem(item.iStatus, item.iType, item.lRestDist, item.simpleGuideBaseData, item.ulIndex,
                     item.ulToStartDist, vehicleDist, curSimpleGuideIndex[static_cast<size_t>(item.iType)],
                     out);
        }
        return 1;
    }
};
