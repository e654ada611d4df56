/*
 * Runs a local reference server in a temporary folder named after the process id, points the
 * client's configuration and network at it, and plans routes against it. Guidance events raise the
 * counters in events, and plan() learns its outcome by comparing them with values taken before the
 * request. Its waits run on the main thread, where those events are delivered.
 */
#include "BenchServer.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "RefServerControl.h"
#include "RefServerFixture.h"
#include "engine/config/Config.h"
#include "engine/net/NetMiddleware.h"
#include "guide/events/RGDelegate.h"
#include "guide/prompt/RG_SoundManage.h"
#include "guide/server/RGCalcRouteControl.h"
#include "guide/server/RGServer.h"
#include "platform/foundation/RunLoop.h"

namespace guidebench {

namespace fs = std::filesystem;

// folder_ is declared before fixture_, so the path exists when the fixture takes it.
Server::Server()
    : folder_(fs::temp_directory_path() / ("pellox-bench-route-" + std::to_string(getpid()))),
      fixture_(std::make_unique<RefServerFixture>(folder_.string(), PELLOX_BENCH_SAMPLECITY)) {
    if (!fixture_->started()) throw std::runtime_error("the reference server did not start");
    control_ = std::make_unique<RefServerControl>(folder_.string());
    const std::string res = folder_.string() + "/res";
    fs::create_directories(res);
    UPF_Config_Reset();
    UPF_Config_Load(control_->clientConfig().c_str(), res.c_str());
    Net_Init();
    Net_Enable();
    RGCalcRouteControl::Instance();
    RG_SoundManage::setSinkForTest([](const tagSM_SoundData_t&) { return 0; });
    RGDelegate::Instance().setRGDelegate(&events);
    std::ifstream in(std::string(PELLOX_BENCH_ROUTES) + "/requests.json");
    requests_ = nlohmann::json::parse(in);
}

Server::~Server() {
    // Unregistered first, because events is a member and dies with this object.
    RGDelegate::Instance().deallocRGDelegate(&events);
    Net_Shutdown();
    fixture_.reset();
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(folder_, ec);
}

RouteCalcInfo Server::request(const std::string& name) const {
    // An unknown name makes at() throw.
    const nlohmann::json& v = requests_.at(name);
    RouteCalcInfo r;
    r.iModel = kRouteModelDrive;
    r.stStartPoint = GeoLocation(v["start"][0].get<int32_t>(), v["start"][1].get<int32_t>());
    r.stDestPoint = GeoLocation(v["dest"][0].get<int32_t>(), v["dest"][1].get<int32_t>());
    r.iRCType = v["condition"].get<int32_t>();
    return r;
}

void Server::viasOf(const std::string& name) const {
    control_->command(
        {{"cmd", "service"}, {"code", "10040001"}, {"vias", requests_.at(name)["vias"]}, {"count", -1}});
}

void Server::clear() const {
    control_->clear();
}

bool Server::plan(const RouteCalcInfo& request, bool whole) {
    // Taken before the start: with 3 finished earlier, the fourth ends the wait. A failure or 30 s
    // without either event returns false.
    const int before = events.finished;
    const int failedBefore = events.failed;
    RGServer::RG_StartCalcRoute(request);
    const bool usable = pellox::foundation::waitOnMainUntil(
        [&] { return events.finished > before || events.failed > failedBefore; }, 30000);
    if (!usable || events.failed > failedBefore) return false;
    return !whole || idle();
}

Server& server() {
    // Started on the first call and shared by all later ones.
    static Server s;
    return s;
}

bool idle() {
    return pellox::foundation::waitOnMainUntil([] { return !RGCalcRouteControl::Instance().isCalculating(); },
                                               30000);
}

}  // namespace guidebench
