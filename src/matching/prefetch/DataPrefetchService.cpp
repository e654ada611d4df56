/*
 * Hands car states to a worker thread and runs one prefetch pass per wake-up. setGPSInfo stores
 * the state and signals the worker, whose maintask does the pass on its own thread. Instance and
 * Release share one holder under a lock, so at most one process-wide service is held there at a
 * time.
 */
#include "matching/prefetch/DataPrefetchService.h"

#include <memory>
#include <mutex>

#include "matching/prefetch/DataPrefetch.h"
#include "matching/store/NetWork.h"
#include "platform/life/WayOut.h"

namespace {

struct Instances {
    std::mutex lock;
    std::unique_ptr<DataPrefetchService> service;
};

// Never destroyed: the thread stops on the way out (or at Release) first.
Instances& instances() {
    static Instances* all = new Instances;
    return *all;
}

}  // namespace

DataPrefetchService::DataPrefetchService(DataPrefetch& prefetch, bool startThread)
    : DataPrefetchService(prefetch, startThread, EventWorker::ownEventName("prefetc")) {}

DataPrefetchService::DataPrefetchService(DataPrefetch& prefetch, bool startThread,
                                         const std::string& eventName)
    : prefetch_(prefetch), worker_(eventName, [this] { maintask(); }) {
    // Started in the body, when all members are built, since the thread calls maintask on this
    // object.
    if (startThread) worker_.start();
}

DataPrefetchService* DataPrefetchService::Instance() {
    Instances& all = instances();
    std::lock_guard<std::mutex> guard(all.lock);
    // Not made anew once the way out released it.
    if (!all.service && pellox::life::servicesOpen()) {
        NetWork::Instance();
        all.service.reset(new DataPrefetchService(*DataPrefetch::instance(), true, "dataprefetch Evebt"));
        pellox::life::atWayOut(pellox::life::Stage::kPrefetch, "road network prefetch", &DataPrefetchService::Release);
    }
    return all.service.get();
}

void DataPrefetchService::Release() {
    Instances& all = instances();
    std::unique_ptr<DataPrefetchService> service;
    {
        std::lock_guard<std::mutex> guard(all.lock);
        service = std::move(all.service);
    }
    // Destroyed outside the lock, because this waits for the thread to end and callers of Instance
    // should not be held up meanwhile.
    service.reset();
}

void DataPrefetchService::setResetPrefetch() {
    DataPrefetch::instance()->setResetPrefetch();
}

void DataPrefetchService::setGPSInfo(const CarInfo& car) {
    // The state is stored before the signal, so the woken thread finds it.
    prefetch_.addPos(car);
    worker_.sendEvent(EventWorker::kWorkBit);
}

void DataPrefetchService::maintask() {
    prefetch_.dataPrefetchRun();
    runs_.fetch_add(1);
}
