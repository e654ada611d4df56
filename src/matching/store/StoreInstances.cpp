// The process's pool, cache and downloader. The downloader stops before the cache it
// writes is closed; the pool lives for the process (matching may hold its roads).
#include <memory>
#include <mutex>
#include <string>

#include "engine/config/Config.h"
#include "matching/store/MemoryData.h"
#include "matching/store/NetWork.h"
#include "matching/store/SqlitePool.h"
#include "platform/life/WayOut.h"

namespace {

struct Instances {
    std::recursive_mutex lock;
    std::unique_ptr<SqlitePool> cache;
    std::unique_ptr<NetWork> download;
};

// Never destroyed: the download thread stops on the way out (or at Release) first.
Instances& instances() {
    static Instances* all = new Instances;
    return *all;
}

void stopThreadOnTheWayOut() {
    pellox::life::atWayOut(pellox::life::Stage::kRoadNetwork, "road network download", &NetWork::Release);
}

}  // namespace

SqlitePool* SqlitePool::Instance() {
    Instances& all = instances();
    std::lock_guard<std::recursive_mutex> guard(all.lock);
    if (!all.cache) {
        // Nothing without a configured folder: no cache in the working folder.
        const char* folder = UPF_Config_GetEDBPath();
        all.cache =
            std::make_unique<SqlitePool>(folder && *folder ? std::string(folder) + kFileName : std::string());
    }
    return all.cache.get();
}

NetWork* NetWork::Instance() {
    Instances& all = instances();
    std::lock_guard<std::recursive_mutex> guard(all.lock);
    if (!all.download) {
        all.download.reset(
            new NetWork(*MemoryData::Instance(), *SqlitePool::Instance(), true, "MMnetDataEvent"));
        stopThreadOnTheWayOut();
    }
    return all.download.get();
}

void NetWork::Release() {
    Instances& all = instances();
    std::unique_ptr<NetWork> download;
    std::unique_ptr<SqlitePool> cache;
    {
        std::lock_guard<std::recursive_mutex> guard(all.lock);
        download = std::move(all.download);
        cache = std::move(all.cache);
    }
    download.reset();
}
