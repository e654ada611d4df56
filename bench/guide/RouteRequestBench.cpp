// From a drive request to the route-usable event, over loopback against the reference
// server on the sample city: its city route of about 15 km (the city has none nearer
// 10 km) and one of about 53 km. The server plans a request once and keeps its reply; an
// untimed first round lets it plan, so the figure is the client's: sending, receiving
// the first part, parsing it and delivering the event.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "RefServerControl.h"
#include "engine/config/Config.h"
#include "engine/net/NetMiddleware.h"
#include "guide/control/DriveRouteControl.h"
#include "guide/events/RGDelegate.h"
#include "guide/events/RGProtocol.h"
#include "guide/prompt/RG_SoundManage.h"
#include "guide/server/RGCalcRouteControl.h"
#include "guide/server/RGServer.h"
#include "platform/foundation/RunLoop.h"

namespace {

namespace fs = std::filesystem;

struct Events : RGProtocol {
    int finished = 0;
    int failed = 0;
    int dealCalcRouteFinish() override { return ++finished, 1; }
    int dealCalcRouteFail() override { return ++failed, 1; }
    int dealCalcRouteNetFail() override { return ++failed, 1; }
};

// One reference server for the program, on free ports in a folder of its own.
class Server {
  public:
    Server() : folder_(fs::temp_directory_path() / ("pellox-bench-route-" + std::to_string(getpid()))) {
        const std::string start = "PELLOX_SAMPLECITY=" PELLOX_BENCH_SAMPLECITY " PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 " +
                                  std::string(PELLOX_BENCH_REFSERVER) + "/fixture.py start --dir " + folder_.string() +
                                  " > /dev/null";
        if (std::system(start.c_str()) != 0) throw std::runtime_error("the reference server did not start");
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
    ~Server() {
        RGDelegate::Instance().deallocRGDelegate(&events);
        Net_Shutdown();
        const std::string stop = "/usr/bin/python3 " + std::string(PELLOX_BENCH_REFSERVER) + "/fixture.py stop --dir " +
                                 folder_.string() + " > /dev/null";
        if (std::system(stop.c_str()) != 0) return;
        fs::remove_all(folder_);
    }

    RouteCalcInfo request(const std::string& name) const {
        const nlohmann::json& v = requests_.at(name);
        RouteCalcInfo r;
        r.iModel = kRouteModelDrive;
        r.stStartPoint = GeoLocation(v["start"][0].get<int32_t>(), v["start"][1].get<int32_t>());
        r.stDestPoint = GeoLocation(v["dest"][0].get<int32_t>(), v["dest"][1].get<int32_t>());
        r.iRCType = v["condition"].get<int32_t>();
        return r;
    }
    // Way points of the case for every request until cleared.
    void viasOf(const std::string& name) const {
        control_->command({{"cmd", "service"}, {"code", "10040001"}, {"vias", requests_.at(name)["vias"]}, {"count", -1}});
    }
    void clear() const { control_->clear(); }

    Events events;

  private:
    fs::path folder_;
    std::unique_ptr<RefServerControl> control_;
    nlohmann::json requests_;
};

Server& server() {
    static Server s;
    return s;
}

bool idle() {
    return pellox::foundation::waitOnMainUntil(
        [] { return !RGCalcRouteControl::Instance().isCalculating(); }, 30000);
}

void requestToUsable(benchmark::State& state, const char* name) {
    Server& s = server();
    if (std::string(name) == "long") s.viasOf(name);
    const RouteCalcInfo request = s.request(name);
    const auto usable = [&] {
        const int before = s.events.finished;
        RGServer::RG_StartCalcRoute(request);
        return pellox::foundation::waitOnMainUntil([&] { return s.events.finished > before || s.events.failed; },
                                                   30000);
    };
    if (!usable() || !idle()) state.SkipWithError("the server planned no route");
    for (auto _ : state) {
        if (!usable()) {
            state.SkipWithError("no route-usable event");
            break;
        }
        state.PauseTiming();
        idle();  // the rest of a long reply is not part of the figure
        state.ResumeTiming();
    }
    if (s.events.failed) state.SkipWithError("a request failed");
    if (auto summary = RGServer::getDriveAllRouteInfo()) {
        state.counters["route_km"] = summary->ulTotalLen / 1000.0;
    }
    s.clear();
}

void BM_DriveRequestToRouteUsable_15km(benchmark::State& state) {
    requestToUsable(state, "city_fastest");
}
BENCHMARK(BM_DriveRequestToRouteUsable_15km)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DriveRequestToRouteUsable_53km(benchmark::State& state) {
    requestToUsable(state, "long");
}
BENCHMARK(BM_DriveRequestToRouteUsable_53km)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
