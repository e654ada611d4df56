// From a drive request to the route-usable event, over loopback against the reference
// server on the sample city: its city route of about 15 km (the city has none nearer
// 10 km) and one of about 53 km. The server plans a request once and keeps its reply; an
// untimed first round lets it plan, so the figure is the client's: sending, receiving
// the first part, parsing it and delivering the event.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchServer.h"
#include "guide/server/RGServer.h"

namespace {

using guidebench::idle;
using guidebench::Server;

void requestToUsable(benchmark::State& state, const char* name) {
    Server& s = guidebench::server();
    if (std::string(name) == "long") s.viasOf(name);
    const RouteCalcInfo request = s.request(name);
    const auto usable = [&] { return s.plan(request, false); };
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
