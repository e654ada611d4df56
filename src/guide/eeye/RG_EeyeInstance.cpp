// The process's camera service on the cache of the configured data folder, and its
// links to map matching and drive guidance.
#include <cstdlib>
#include <memory>
#include <mutex>

#include "engine/config/Config.h"
#include "guide/control/DriveRouteControl.h"
#include "guide/eeye/RG_Eeye.h"
#include "guide/eeye/RG_EeyeDataManage.h"

namespace {

struct Instances {
    std::mutex lock;
    std::unique_ptr<RG_Eeye> service;
};

// Never destroyed: the download thread is joined at exit (or at Release) first.
Instances& instances() {
    static Instances* all = new Instances;
    return *all;
}

}  // namespace

RG_Eeye* RG_Eeye::Instance() {
    Instances& all = instances();
    std::lock_guard<std::mutex> guard(all.lock);
    if (!all.service) {
        // Nothing without a configured folder: no cache in the working folder.
        const char* folder = UPF_Config_GetEDBPath();
        all.service = std::make_unique<RG_Eeye>(
            folder && *folder ? std::string(folder) + RG_EeyeDataManage::kFileName : std::string());
        static std::once_flag registered;
        std::call_once(registered, [] { std::atexit([] { RG_Eeye::Release(); }); });
    }
    return all.service.get();
}

void RG_Eeye::Release() {
    std::unique_ptr<RG_Eeye> service;
    {
        Instances& all = instances();
        std::lock_guard<std::mutex> guard(all.lock);
        service = std::move(all.service);
    }
}

int RG_EeyeDataManage::clearRGEyeeData() {
    return RG_Eeye::Instance()->dataManage().clearData();
}

void RG_Eeye::receiveRect(const std::vector<GeoRect>& rects) {
    // Rectangles ahead are kept only while no route is guided.
    if (DriveRouteControl::Instance().getIsStartGuide()) return;
    std::lock_guard<std::mutex> guard(eeyeLock);
    prefetchRects_.insert(prefetchRects_.end(), rects.begin(), rects.end());
}

bool RG_Eeye::carMatching() {
    // Cameras are for drivers: a vehicle that map matching follows in another mode than
    // car (RoadMatchingService::getMathingModle) gets no warning unless the simulated
    // drive runs (SimulatorGuide::getSimulatorStatus); both are asked here once they exist.
    return true;
}
