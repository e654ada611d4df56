/*
 * Records what the camera warnings give out, so that a test can compare it afterwards. Prompts and
 * map events arrive through two static hooks set in the constructor, speed points and icon
 * removals through the host overrides. One mutex guards all four records, and the readers return
 * copies taken under it.
 */
#include "EeyeDrive.h"

#include "engine/sound/SoundManager.h"
#include "guide/events/SendEvent.h"
#include "guide/prompt/RG_SoundManage.h"

namespace eeyetest {

WarningLog::WarningLog() {
    RG_SoundManage::setSinkForTest([this](const tagSM_SoundData_t& request) {
        std::lock_guard<std::mutex> guard(lock_);
        prompts_.emplace_back(request.acText);
        return 0;
    });
    SendEvent::setEventBridge([this](uint16_t id) {
        std::lock_guard<std::mutex> guard(lock_);
        events_.push_back(id);
    });
}

WarningLog::~WarningLog() {
    // The hooked lambdas capture this, so they are unhooked before the members they write to are
    // destroyed.
    RG_SoundManage::setSinkForTest(nullptr);
    SendEvent::setEventBridge(nullptr);
}

int WarningLog::AddListSpeedPos(const LimitSpeedPosInfo& info) {
    std::lock_guard<std::mutex> guard(lock_);
    points_.push_back(info);
    return 1;
}

bool WarningLog::DeleteLimitSpeedPos(const LimitSpeedPosInfo& info) {
    std::lock_guard<std::mutex> guard(lock_);
    // Matches on usType alone: with stored types 4, 4 and 5, deleting a 4 leaves just the 5.
    return std::erase_if(points_, [&](const LimitSpeedPosInfo& p) { return p.usType == info.usType; }) > 0;
}

void WarningLog::removeFirstDrawEEyeData() {
    std::lock_guard<std::mutex> guard(lock_);
    ++removed_;
}

std::vector<std::string> WarningLog::prompts() {
    std::lock_guard<std::mutex> guard(lock_);
    return prompts_;
}

std::vector<uint16_t> WarningLog::mapEvents() {
    std::lock_guard<std::mutex> guard(lock_);
    return events_;
}

std::vector<LimitSpeedPosInfo> WarningLog::speedPoints() {
    std::lock_guard<std::mutex> guard(lock_);
    return points_;
}

int WarningLog::iconsRemoved() {
    std::lock_guard<std::mutex> guard(lock_);
    return removed_;
}

}  // namespace eeyetest
