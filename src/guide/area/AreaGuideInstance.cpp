// The process's area announcement and the screens' door to it.
#include <memory>
#include <mutex>

#include "engine/config/Config.h"
#include "guide/area/AreaGuide.h"
#include "matching/service/RoadMatchingService.h"
#include "platform/life/WayOut.h"

namespace {

struct Instances {
    std::mutex lock;
    std::unique_ptr<AreaGuide> guide;
};

// Never destroyed: the thread is joined by the way out (or at Release) first.
Instances& instances() {
    static Instances* all = new Instances;
    return *all;
}

}  // namespace

AreaGuide* AreaGuide::Instance() {
    Instances& all = instances();
    std::lock_guard<std::mutex> guard(all.lock);
    if (!all.guide) {
        // Not made anew once the way out released it.
        if (!pellox::life::servicesOpen()) return nullptr;
        const char* folder = UPF_Config_GetEDBPath();
        all.guide = std::make_unique<AreaGuide>(folder && *folder ? std::string(folder) + kFileName : std::string(),
                                                "AreauideEvent");
        RoadMatchingService::setLocationChangle(all.guide.get());
        pellox::life::atWayOut(pellox::life::Stage::kAreaGuide, "area announcement", &AreaGuide::Release);
    }
    return all.guide.get();
}

void AreaGuide::Release() {
    std::unique_ptr<AreaGuide> guide;
    {
        Instances& all = instances();
        std::lock_guard<std::mutex> guard(all.lock);
        guide = std::move(all.guide);
    }
    if (guide) RoadMatchingService::removeLocationChangle(guide.get());
}

void LocationService::LocationServiceStart() {
    if (AreaGuide* guide = AreaGuide::Instance()) guide->initDB();
}

void LocationService::LocationServicePause() {
    if (AreaGuide* guide = AreaGuide::Instance()) guide->setIsPauseState(true);
}

void LocationService::LocationServiceResume() {
    if (AreaGuide* guide = AreaGuide::Instance()) guide->setIsPauseState(false);
}

int LocationService::GetAreaInf(stAreaInfo_t* area) {
    // After the way out: no area known, as before the first fix.
    AreaGuide* guide = AreaGuide::Instance();
    return guide ? guide->getAreaInf(area) : 0;
}
