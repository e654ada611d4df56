// What the camera warnings change in drive guidance: the list of speed-limit points
// ahead and the camera icons drawn for the camera service. The guidance control
// registers itself (RG_Eeye::setGuideHost) and does both under its own lock. The
// manoeuvre panel's speed-limit entries go on the same list.
#pragma once

struct LimitSpeedPosInfo;

class EeyeGuideHost {
  public:
    virtual ~EeyeGuideHost() = default;
    // Appends the point: 1.
    virtual int AddListSpeedPos(const LimitSpeedPosInfo& info) = 0;
    // Removes every point of the argument's type: whether one was removed.
    virtual bool DeleteLimitSpeedPos(const LimitSpeedPosInfo& info) = 0;
    // Removes the first drawn camera icon, when there is one.
    virtual void removeFirstDrawEEyeData() = 0;
};
