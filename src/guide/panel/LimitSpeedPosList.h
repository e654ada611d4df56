// The speed-limit and camera points announced ahead, newest last. The manoeuvre panel and
// the camera warnings add and remove entries on the guidance thread; the screens read the
// first one on the main thread.
#pragma once

#include <mutex>
#include <optional>
#include <vector>

#include "guide/eeye/EeyeRecords.h"

class LimitSpeedPosList {
  public:
    // Appends the point. 1.
    int AddListSpeedPos(const LimitSpeedPosInfo& point);
    // Removes every point of the argument's type: whether one was removed.
    bool DeleteLimitSpeedPos(const LimitSpeedPosInfo& point);
    // The first point, if any.
    std::optional<LimitSpeedPosInfo> GetLimitSpeedPos() const;
    std::vector<LimitSpeedPosInfo> snapshot() const;
    void clear();

  private:
    mutable std::mutex lock_;
    std::vector<LimitSpeedPosInfo> points_;
};
