// The process's area announcement and the screens' door to it.
#include <cstdlib>
#include <memory>
#include <mutex>

#include "engine/config/Config.h"
#include "guide/area/AreaGuide.h"
#include "matching/service/RoadMatchingService.h"

namespace {

struct Instances {
    std::mutex lock;
    std::unique_ptr<AreaGuide> guide;
};

// Never destroyed: the thread is joined at exit (or at Release) first.
Instances& instances() {
    static Instances* all = new Instances;
    return *all;
}

}  // namespace

AreaGuide* AreaGuide::Instance() {
    Instances& all = instances();
    std::lock_guard<std::mutex> guard(all.lock);
    if (!all.guide) {
        const char* folder = UPF_Config_GetEDBPath();
        all.guide = std::make_unique<AreaGuide>(folder && *folder ? std::string(folder) + kFileName : std::string(),
                                                "AreauideEvent");
        RoadMatchingService::setLocationChangle(all.guide.get());
        static std::once_flag registered;
        std::call_once(registered, [] { std::atexit([] { AreaGuide::Release(); }); });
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
    AreaGuide::Instance()->initDB();
}

void LocationService::LocationServicePause() {
    AreaGuide::Instance()->setIsPauseState(true);
}

void LocationService::LocationServiceResume() {
    AreaGuide::Instance()->setIsPauseState(false);
}

int LocationService::GetAreaInf(stAreaInfo_t* area) {
    return AreaGuide::Instance()->getAreaInf(area);
}
