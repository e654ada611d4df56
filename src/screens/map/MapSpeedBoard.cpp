#include "screens/map/MapSpeedBoard.h"

#include <cstdio>

#include "matching/service/RoadMatchingService.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Label.h"

std::shared_ptr<MapSpeedBoard> MapSpeedBoard::make(const std::shared_ptr<pellox::ui::Label>& label) {
    return std::shared_ptr<MapSpeedBoard>(new MapSpeedBoard(label));
}

MapSpeedBoard::~MapSpeedBoard() { detach(); }

int MapSpeedBoard::kmhOf(float metersPerSecond) {
    return static_cast<int>(static_cast<double>(metersPerSecond) / 1000.0 * 3600.0);
}

void MapSpeedBoard::attach() {
    if (attached_.exchange(true)) return;
    RoadMatchingService::setLocationChangle(this);
}

void MapSpeedBoard::detach() {
    if (!attached_.exchange(false)) return;
    RoadMatchingService::removeLocationChangle(this);
}

void MapSpeedBoard::onLocationChanged(const LocationOut& location) {
    const int kmh = kmhOf(location.speed);
    if (kmh == m_curSpeed.load()) return;
    m_curSpeed.store(kmh < 0 ? 0 : kmh);
    std::weak_ptr<MapSpeedBoard> self = weak_from_this();
    pellox::foundation::performOnMainThread([self] {
        if (auto board = self.lock()) board->showTextSpeed();
    });
}

void MapSpeedBoard::showTextSpeed() {
    auto label = label_.lock();
    if (!label) return;
    char text[32];
    std::snprintf(text, sizeof text, "%dkm/h", m_curSpeed.load());
    label->setText(text);
}
