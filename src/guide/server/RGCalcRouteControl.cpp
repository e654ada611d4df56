/*
 * Runs route requests one at a time on a thread that lives only while there is work.
 * startCalcRoute numbers and queues a request; calcRouteByThread takes the oldest, hands it to the
 * calculator of its travel mode and repeats until the queue is empty. routeLock guards the queue,
 * the request in progress, the calculator table and the thread flag, and is released while a
 * calculator works, so new requests and cancels still get in. pointLock separately guards the
 * start and end points.
 */
#include "guide/server/RGCalcRouteControl.h"

#include <system_error>
#include <utility>

#include "engine/os/UPF.h"
#include "guide/control/DriveRouteControl.h"
#include "guide/guidance/GuideControl.h"
#include "guide/request/RouteRequestIds.h"
#include "guide/server/RouteModeCalculator.h"
#include "guide/walkbus/BusRouteControl.h"
#include "guide/walkbus/WalkRouteControl.h"
#include "platform/life/Threads.h"
#include "platform/life/WayOut.h"

namespace {

// The three adapters hold no state, so one static object of each can serve every request of its
// mode.
class DriveCalculator : public RouteModeCalculator {
  public:
    void calcRoute(const RouteCalcInfo& request) override { DriveRouteControl::Instance().calcDriveRoute(request); }
    void cancelRouteCalc() override { DriveRouteControl::Instance().CancelRouteCalc(); }
};

class WalkCalculator : public RouteModeCalculator {
  public:
    void calcRoute(const RouteCalcInfo& request) override { WalkRouteControl::Instance().calcWalkRoute(request); }
    void cancelRouteCalc() override { WalkRouteControl::Instance().cancelWalkRouteCalc(); }
};

class BusCalculator : public RouteModeCalculator {
  public:
    void calcRoute(const RouteCalcInfo& request) override { BusRouteControl::Instance().calcBusRoute(request); }
    void cancelRouteCalc() override { BusRouteControl::Instance().cancelBusRouteCalc(); }
};

}  // namespace

namespace {
// Lets the exit path find the instance without making one: while it is null, StopIfMade does
// nothing.
std::atomic<RGCalcRouteControl*> g_made{nullptr};
}

RGCalcRouteControl& RGCalcRouteControl::Instance() {
    // Left alive at exit: the way out stops its thread, but a worker of another module may
    // still ask for it.
    static RGCalcRouteControl* control = [] {
        auto* made = new RGCalcRouteControl;
        // Set before the exit step is registered, so that StopIfMade finds the instance whenever
        // it runs.
        g_made = made;
        pellox::life::atWayOut(pellox::life::Stage::kRouteCalc, "route calculation", &StopIfMade);
        return made;
    }();
    return *control;
}

void RGCalcRouteControl::StopIfMade() {
    if (RGCalcRouteControl* control = g_made.load()) control->stop();
}

RGCalcRouteControl::RGCalcRouteControl() {
    static BusCalculator bus;
    static DriveCalculator drive;
    static WalkCalculator walk;
    calculators[kRouteModelBus] = &bus;
    calculators[kRouteModelDrive] = &drive;
    calculators[kRouteModelWalk] = &walk;
    DriveRouteControl::Instance().setDriveRoutedele(this);
    GuideControl::Instance();
}

void RGCalcRouteControl::startCalcRoute(RouteCalcInfo request) {
    std::lock_guard<std::mutex> lock(routeLock);
    usCurRequestID = NextRouteRequestId(usCurRequestID);
    request.usReqID = usCurRequestID;
    routeList.push_back(std::move(request));
    // The loop clears this flag in the same locked stretch in which it finds the queue empty, so
    // while it is true the loop will look at the queue again.
    if (threadRunning) return;  // the running loop takes it
    // A thread that ended has left its loop and takes the lock no more.
    if (routeThread.joinable()) routeThread.join();
    try {
        routeThread = pellox::life::startThread("routecalc", [this] { calcRouteByThread(); });
        // The new thread first waits for routeLock, held here, so it cannot clear the flag before
        // it is set. A failed start leaves it false, and the next request tries again.
        threadRunning = true;
    } catch (const std::system_error&) {
        UPF_DebugLog("[RG] no route calculation thread; the request waits for the next one\n");
    }
}

void RGCalcRouteControl::calcRouteByThread() {
    std::unique_lock<std::mutex> lock(routeLock);
    while (!routeList.empty()) {
        // Kept as the request in progress so that a cancel can find it; the copy below is what the
        // calculation reads without the lock.
        cruCalcInfo = std::move(routeList.front());
        routeList.pop_front();
        const RouteCalcInfo request = *cruCalcInfo;
        RouteModeCalculator* calculator = calculatorFor(request.iModel);
        // routeLock is not recursive: holding it through the calculation would block every cancel
        // and new request until the end.
        lock.unlock();
        {
            std::lock_guard<std::mutex> points(pointLock);
            routeStartPoint = request.stStartPoint;
            routeEndPoint = request.stDestPoint;
        }
        if (calculator) calculator->calcRoute(request);
        lock.lock();
        cruCalcInfo.reset();
    }
    threadRunning = false;
}

// With request 7 being calculated and 8 and 9 waiting, this removes 9 only; a second call then
// finds nothing. cancelRouteCalc runs with routeLock held, so a calculator must not call back into
// the queue from it.
void RGCalcRouteControl::cancleCalcRoute() {
    std::lock_guard<std::mutex> lock(routeLock);
    if (cruCalcInfo && cruCalcInfo->usReqID == usCurRequestID) {
        if (RouteModeCalculator* calculator = calculatorFor(cruCalcInfo->iModel)) calculator->cancelRouteCalc();
        return;
    }
    for (auto waiting = routeList.begin(); waiting != routeList.end(); ++waiting) {
        if (waiting->usReqID == usCurRequestID) {
            routeList.erase(waiting);
            return;
        }
    }
}

void RGCalcRouteControl::stop() {
    std::thread ending;
    {
        std::lock_guard<std::mutex> lock(routeLock);
        routeList.clear();
        if (cruCalcInfo)
            if (RouteModeCalculator* calculator = calculatorFor(cruCalcInfo->iModel)) calculator->cancelRouteCalc();
        // Moved out so that the join happens without routeLock, which the loop needs in order to
        // finish.
        ending = std::move(routeThread);
    }
    if (ending.joinable()) ending.join();
}

// If the cancelled request is already being calculated, the new one waits until that calculator
// returns.
void RGCalcRouteControl::ReRoute(const RouteCalcInfo& request) {
    cancleCalcRoute();
    startCalcRoute(request);
}

void RGCalcRouteControl::setRouteStartLocation(const GeoLocation& location) {
    std::lock_guard<std::mutex> lock(pointLock);
    routeStartPoint = location;
}

void RGCalcRouteControl::setRouteDestLocation(const GeoLocation& location) {
    std::lock_guard<std::mutex> lock(pointLock);
    routeEndPoint = location;
}

GeoLocation RGCalcRouteControl::getRouteStartPoint() const {
    std::lock_guard<std::mutex> lock(pointLock);
    return routeStartPoint;
}

GeoLocation RGCalcRouteControl::getRouteEndPoint() const {
    std::lock_guard<std::mutex> lock(pointLock);
    return routeEndPoint;
}

// The loop uses the pointer it looked up after releasing the lock, so a replaced calculator must
// outlive a calculation still running in it. An unknown mode changes nothing and gives null.
RouteModeCalculator* RGCalcRouteControl::setModeCalculator(int model, RouteModeCalculator* calculator) {
    if (model < 0 || model >= kModelCount) return nullptr;
    std::lock_guard<std::mutex> lock(routeLock);
    return std::exchange(calculators[static_cast<size_t>(model)], calculator);
}

// Takes no lock itself; callers hold routeLock.
RouteModeCalculator* RGCalcRouteControl::calculatorFor(int model) const {
    return model >= 0 && model < kModelCount ? calculators[static_cast<size_t>(model)] : nullptr;
}

uint16_t RGCalcRouteControl::getCurRequestID() const {
    std::lock_guard<std::mutex> lock(routeLock);
    return usCurRequestID;
}

size_t RGCalcRouteControl::waitingCount() const {
    std::lock_guard<std::mutex> lock(routeLock);
    return routeList.size();
}

bool RGCalcRouteControl::isCalculating() const {
    std::lock_guard<std::mutex> lock(routeLock);
    return threadRunning;
}

void RGCalcRouteControl::setCurRequestIDForTest(uint16_t id) {
    std::lock_guard<std::mutex> lock(routeLock);
    usCurRequestID = id;
}
