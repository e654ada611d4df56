/*
 * Registers itself with the matching service and posts each position it receives to the main
 * thread, where the handler runs.
 */
#include "screens/settings/MatchedFixRelay.h"

#include "matching/service/RoadMatchingService.h"
#include "platform/foundation/RunLoop.h"

std::shared_ptr<MatchedFixRelay> MatchedFixRelay::make(Handler onMain) {
    return std::shared_ptr<MatchedFixRelay>(new MatchedFixRelay(std::move(onMain)));
}

MatchedFixRelay::~MatchedFixRelay() { detach(); }

void MatchedFixRelay::attach() {
    // The exchange lets repeated or concurrent calls register just once; detach mirrors it, so the
    // destructor may call it again.
    if (attached_.exchange(true)) return;
    RoadMatchingService::setLocationChangle(this);
}

void MatchedFixRelay::detach() {
    if (!attached_.exchange(false)) return;
    RoadMatchingService::removeLocationChangle(this);
}

void MatchedFixRelay::onLocationChanged(const LocationOut& location) {
    // Needs shared ownership, hence make().
    std::weak_ptr<MatchedFixRelay> self = weak_from_this();
    pellox::foundation::performOnMainThread([self, location] {
        if (auto relay = self.lock()) relay->onMain_(location);
    });
}
