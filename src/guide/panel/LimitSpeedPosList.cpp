/*
 * Keeps points in order of arrival behind one mutex and hands out only copies, so no reader holds
 * a reference into a vector that another thread may change.
 */
#include "guide/panel/LimitSpeedPosList.h"

int LimitSpeedPosList::AddListSpeedPos(const LimitSpeedPosInfo& point) {
    std::lock_guard<std::mutex> g(lock_);
    points_.push_back(point);
    return 1;
}

bool LimitSpeedPosList::DeleteLimitSpeedPos(const LimitSpeedPosInfo& point) {
    std::lock_guard<std::mutex> g(lock_);
    // Only usType is compared, so entries with different limits go together.
    return std::erase_if(points_, [&](const LimitSpeedPosInfo& p) { return p.usType == point.usType; }) != 0;
}

std::optional<LimitSpeedPosInfo> LimitSpeedPosList::GetLimitSpeedPos() const {
    std::lock_guard<std::mutex> g(lock_);
    if (points_.empty()) return std::nullopt;
    return points_.front();
}

std::vector<LimitSpeedPosInfo> LimitSpeedPosList::snapshot() const {
    std::lock_guard<std::mutex> g(lock_);
    return points_;
}

void LimitSpeedPosList::clear() {
    std::lock_guard<std::mutex> g(lock_);
    points_.clear();
}
