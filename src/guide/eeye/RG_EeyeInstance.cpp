// The process's camera service on the cache of the configured data folder, and its
// links to map matching and drive guidance.
#include <atomic>

#include "engine/config/Config.h"
#include "guide/control/DriveRouteControl.h"
#include "guide/eeye/RG_Eeye.h"
#include "guide/eeye/RG_EeyeDataManage.h"
#include "guide/server/RGServer.h"
#include "matching/service/RoadMatchingService.h"
#include "matching/simulation/SimulatorGuide.h"
#include "platform/life/WayOut.h"
#include "userdata/store/UserDataEeyeCache.h"

namespace {

std::atomic<RG_Eeye*> g_made{nullptr};

}  // namespace

RG_Eeye* RG_Eeye::Instance() {
    // Made on first use and kept for the life of the process (map matching keeps it among
    // its listeners); the way out waits only for its download.
    static RG_Eeye* service = [] {
        const char* folder = UPF_Config_GetEDBPath();
        // Nothing without a configured folder: no cache in the working folder.
        auto* made = new RG_Eeye(folder && *folder ? std::string(folder) + RG_EeyeDataManage::kFileName
                                                   : std::string());
        RoadMatchingService::setdataDele(made);
        // The user-data store tells guidance when the user's cameras change.
        UserDataEeyeIF::setCamerasChangedListener([] { RGServer::updataUserEeyeData(); });
        pellox::life::atWayOut(pellox::life::Stage::kCameraDownload, "camera download", &JoinProcessDownload);
        g_made = made;
        return made;
    }();
    return service;
}

void RG_Eeye::JoinProcessDownload() {
    if (RG_Eeye* service = g_made.load()) service->joinDownload();
}

int RG_EeyeDataManage::clearRGEyeeData() {
    return RG_Eeye::Instance()->dataManage().clearData();
}

void RG_Eeye::receiveRect(const std::vector<GeoRect>& rects) {
    // Rectangles ahead are kept only while no route is guided.
    if (DriveRouteControl::Instance().getIsStartGuide()) return;
    std::lock_guard<std::mutex> guard(eeyeLock);
    prefetchRects_.insert(prefetchRects_.end(), rects.begin(), rects.end());
    // A drive without camera steps (another matching mode) never drops the passed ones.
    if (prefetchRects_.size() > kMaxPrefetchRects)
        prefetchRects_.erase(prefetchRects_.begin(),
                             prefetchRects_.end() - static_cast<std::ptrdiff_t>(kMaxPrefetchRects));
}

void RG_Eeye::routeChange(uint8_t /*hasRoute*/) {
    std::lock_guard<std::mutex> guard(eeyeLock);
    prefetchRects_.clear();
}

bool RG_Eeye::carMatching() const {
    // Cameras are for drivers: a vehicle that map matching follows in another mode than
    // car gets no warning, unless the simulated drive runs.
    if (SimulatorGuide::Instance().getSimulatorStatus() != SimulatorGuide::kStopped) return true;
    int mode = 0;
    if (matchMode_)
        mode = matchMode_();
    else
        RoadMatchingService::getMathingModle(&mode);
    return mode == 0;
}
