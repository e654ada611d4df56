// Reply parsing of the name search (bytes per second; goal: at least 20 MB/s) and the time
// from queueing a name search to its delivery on the main thread, over loopback against
// the reference server. Each queued search moves the centre by one unit, so that the
// server is asked every time rather than the kept list.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "RefServerControl.h"
#include "RefServerFixture.h"
#include "engine/config/Config.h"
#include "engine/net/NetMiddleware.h"
#include "platform/foundation/RunLoop.h"
#include "search/hub/SearchInside.h"
#include "search/hub/SrchProtocol.h"
#include "search/hub/SrchReply.h"

namespace {

namespace fs = std::filesystem;

// Measures the name search in two separate parts. One benchmark hands a generated JSON page
// straight to the parser, with no server involved. The other starts a reference server, queues a
// request through SearchInside and waits on the main thread until the delegate's count rises.
// Server holds what that second path needs: it loads the configuration before starting the net
// layer and registers the delegate last.
constexpr double kGoalBytesPerSecond = 20e6;

// A page of 32 places as the name search's server writes it.
std::string namePage() {
    nlohmann::json data = nlohmann::json::array();
    for (int k = 0; k < 32; ++k) {
        data.push_back({{"id", 1000 + k},
                        {"min_type", 0x1100},
                        {"poi_name", "乐客快餐第" + std::to_string(k + 1) + "分店（安和区中轴路店）"},
                        {"lon", 116.319444 + k * 0.001},
                        {"lat", 39.906409 - k * 0.001},
                        {"address", "安和区中轴路" + std::to_string(k + 10) + "号东侧"},
                        {"post_code", "100001"},
                        {"distance", 100 * k},
                        {"tele_num", "010-8000" + std::to_string(1000 + k)}});
    }
    // The total of 131 is larger than the 32 entries sent, as for one page of a longer result.
    return nlohmann::json{{"message", 0}, {"all_size", 131}, {"data", data}}.dump();
}

void BM_NameReplyParse(benchmark::State& state) {
    const std::string reply = namePage();
    const SrchLocation centre{1072000000, 367777468};
    for (auto _ : state) {
        // A new reply object for each pass keeps earlier places out of the result, so its
        // allocation and release are part of the timed work.
        SrchPlaceReply out;
        benchmark::DoNotOptimize(Srch_ParsePlaceList(reply.data(), reply.size(), true, true, centre, &out));
        benchmark::DoNotOptimize(out.places.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reply.size()));
    state.counters["goal_bytes_per_second"] = kGoalBytesPerSecond;
}
BENCHMARK(BM_NameReplyParse);

struct Deliveries : SrchProtocol {
    int count = 0;
    // The count rises before 1 is returned. Failures count too, so the wait below ends on either
    // outcome.
    int srchNameSucessProtocol(int32_t) override { return ++count, 1; }
    int srchNameFailProtocol(int32_t) override { return ++count, 1; }
};

class Server {
  public:
    Server()
        : folder_(fs::temp_directory_path() / ("pellox-bench-search-" + std::to_string(getpid()))),
          fixture_(std::make_unique<RefServerFixture>(folder_.string(), PELLOX_BENCH_SAMPLECITY)) {
        if (!fixture_->started()) throw std::runtime_error("the reference server did not start");
        control_ = std::make_unique<RefServerControl>(folder_.string());
        const std::string res = folder_.string() + "/res";
        fs::create_directories(res);
        UPF_Config_Reset();
        UPF_Config_Load(control_->clientConfig().c_str(), res.c_str());
        Net_Init();
        Net_Enable();
        SearchInside::Instance()->setSrchClickPaoPaoDelegate(&deliveries);
    }
    ~Server() {
        // The worker is waited for first, because the next steps take away the delegate, the net
        // layer and the server that a running search would use.
        SearchInside::Instance()->joinWorker(10000);
        SearchInside::Instance()->deallocSrchDelegate(&deliveries);
        Net_Shutdown();
        // Reset by hand, since members are destroyed only after this body and the folder would
        // otherwise be removed under a live fixture.
        fixture_.reset();
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    Deliveries deliveries;

  private:
    fs::path folder_;
    std::unique_ptr<RefServerFixture> fixture_;
    std::unique_ptr<RefServerControl> control_;
};

void BM_NameSearchQueueToDelivery(benchmark::State& state) {
    // Static, because the library may call this function several times while it settles the
    // iteration count; the server starts once, outside the timed loop.
    static Server server;
    int32_t nudge = 0;
    for (auto _ : state) {
        auto request = std::make_unique<SearchReq>();
        request->pageInfo = {1, 32};
        request->location = {1072000000 + ++nudge, 367777468};
        request->searchName = "乐客快餐";
        // Read before queueing, so that a delivery made before the wait begins is still noticed.
        const int before = server.deliveries.count;
        SearchInside::Instance()->searchIF_search_type(std::move(request), kSrchName);
        if (!pellox::foundation::waitOnMainUntil([&] { return server.deliveries.count > before; }, 10000)) {
            state.SkipWithError("no delivery");
            break;
        }
    }
}
// Real time, because this thread mostly waits while the search runs elsewhere, and its CPU time
// would leave that out.
BENCHMARK(BM_NameSearchQueueToDelivery)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
