// The single instances of the block supply. They are made together, in the order they
// depend on each other, and released in the reverse order: the parse thread stops
// before the download it feeds, and both before the stores and pools they use.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "engine/config/Config.h"
#include "map/data/BMKMapDataMng.h"
#include "map/data/MapViewDataParseControl.h"
#include "map/data/MemoryDataPool.h"
#include "map/data/NetDataControl.h"
#include "map/data/SqliteDataPool.h"
#include "platform/life/WayOut.h"

namespace {

struct Instances {
    std::recursive_mutex lock;
    std::unique_ptr<SqliteDataPool> stores;
    std::unique_ptr<MemoryDataPool> memory;
    std::unique_ptr<NetDataControl> download;
    std::unique_ptr<MapViewDataParseControl> parse;
    std::unique_ptr<BMKMapDataMng> manager;
    std::atomic<BMKMapDataMng*> ready{nullptr};
};

// Never destroyed: the threads stop on the way out (or at Release) before the OS layer's
// registries that they wait on go away.
Instances& instances() {
    static Instances* all = new Instances;
    return *all;
}

// Registered once a thread exists: the way out stops them.
void stopThreadsOnTheWayOut() {
    pellox::life::atWayOut(pellox::life::Stage::kMapBlocks, "map block workers", &BMKMapDataMng::Release);
}

// Nothing without a configured folder: no store is opened in the working folder.
std::string inFolder(const char* folder, const char* file) {
    return folder && *folder ? std::string(folder) + file : std::string();
}

}  // namespace

SqliteDataPool* SqliteDataPool::Instance() {
    Instances& all = instances();
    std::lock_guard<std::recursive_mutex> guard(all.lock);
    if (!all.stores) {
        all.stores = std::make_unique<SqliteDataPool>(inFolder(UPF_Config_GetResPath(), "mapview"),
                                                      inFolder(UPF_Config_GetEDBPath(), "mapview"));
    }
    return all.stores.get();
}

MemoryDataPool* MemoryDataPool::Instance() {
    Instances& all = instances();
    std::lock_guard<std::recursive_mutex> guard(all.lock);
    if (!all.memory) all.memory = std::make_unique<MemoryDataPool>();
    return all.memory.get();
}

NetDataControl* NetDataControl::Instance() {
    Instances& all = instances();
    std::lock_guard<std::recursive_mutex> guard(all.lock);
    if (!all.download) {
        all.download.reset(
            new NetDataControl(*SqliteDataPool::Instance(), true, MemoryDataPool::Instance(), "netDataEvent"));
        stopThreadsOnTheWayOut();
    }
    return all.download.get();
}

MapViewDataParseControl* MapViewDataParseControl::Instance() {
    Instances& all = instances();
    std::lock_guard<std::recursive_mutex> guard(all.lock);
    if (!all.parse) {
        all.parse.reset(new MapViewDataParseControl(*SqliteDataPool::Instance(), *MemoryDataPool::Instance(),
                                                    *NetDataControl::Instance(), true, "ParseDataCondition"));
        stopThreadsOnTheWayOut();
    }
    return all.parse.get();
}

BMKMapDataMng* BMKMapDataMng::Instance() {
    Instances& all = instances();
    if (BMKMapDataMng* manager = all.ready.load()) return manager;
    std::lock_guard<std::recursive_mutex> guard(all.lock);
    if (!all.manager) {
        all.manager = std::make_unique<BMKMapDataMng>(*SqliteDataPool::Instance(), *MemoryDataPool::Instance(),
                                                      *NetDataControl::Instance(),
                                                      *MapViewDataParseControl::Instance());
        all.ready.store(all.manager.get());
    }
    return all.manager.get();
}

void BMKMapDataMng::Release() {
    Instances& all = instances();
    std::lock_guard<std::recursive_mutex> guard(all.lock);
    all.ready.store(nullptr);
    all.manager.reset();
    all.parse.reset();
    all.download.reset();
    all.memory.reset();
    all.stores.reset();
}
