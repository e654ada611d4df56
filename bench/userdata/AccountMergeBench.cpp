// Logging in with 1,000 records kept while logged out (marks, destinations, cameras and
// tracks): the merge into the account's file (goal: 0.5 s), while another thread keeps
// calling a store (goal: no call waits over 100 ms; counter max_store_call_ms).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "Smoke.h"
#include "userdata/store/DBManger.h"
#include "userdata/store/UserDataCache.h"
#include "userdata/store/UserDataEeyeCache.h"
#include "userdata/store/UserDataHistoryDestManger.h"
#include "userdata/store/UserDataMarkManger.h"
#include "userdata/track/UserDataTrackManger.h"

namespace fs = std::filesystem;

namespace {

// Times the merge of logged-out records into an account while a second thread reads from a store.
// Each round fills a fresh folder and switches to the account's database with the clock stopped,
// then starts the merge and polls until it has ended. The second thread times its own calls
// meanwhile, and the longest one over the rounds becomes a counter. The number of destinations
// afterwards tells whether the round was complete.
constexpr int kEach = 250;  // of each kind: 1,000 records

void fillLoggedOut() {
    DBManger::Session s = DBManger::Instance().session();
    // The inserts of all four kinds sit inside one transaction and are committed together after
    // the loop.
    s.db().begin_transaction();
    for (int i = 0; i < kEach; ++i) {
        // The four records of one pass share a position, while passes differ: i = 2 gives
        // 1067000422 and 368000194.
        const GeoLocation at(1067000000 + i * 211, 368000000 + i * 97);
        UserDataCollectInf mark;
        mark.name = "标记" + std::to_string(i);
        // Odd marks go to one group and even marks to the other, 125 in each.
        mark.groupName = i % 2 ? "公司" : "家";
        mark.stPos = at;
        mark.time = "1765000800.000000";
        mark.state = 16;
        UserDataMarkManger::Instance().insertUserData(mark);
        UserDataHistoryDestInfo dest;
        dest.iType = kHistoryDestType;
        dest.name = "目的地" + std::to_string(i);
        dest.stPos = at;
        dest.time = "1765000800.000000";
        dest.state = 16;
        UserDataHistoryDestManger::Instance().insertUserData(dest);
        userEeyeInfo camera;
        camera.code = 4;
        camera.name = "限速";
        camera.category = "eeye";
        camera.stPos = at;
        camera.time = "1765000800.000000";
        camera.state = 16;
        UserDataEeyeCache::Instance().insertUserData(camera);
        userTrackInfo track;
        track.name = "轨迹" + std::to_string(i);
        track.start_time = "1765000800.000000";
        // Each track carries 1,200 characters of points, so tracks weigh far more in the merge
        // than the other kinds.
        track.points = std::string(20 * 60, '1');
        track.state = 16;
        UserDataTrackManger::Instance().insertUserData(track);
    }
    s.db().commit_transaction();
}

void BM_MergeLoggedOutRecords(benchmark::State& state) {
    double worstCallMs = 0;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The process id and the round number keep parallel runs and earlier rounds out of this
        // folder.
        const fs::path folder =
            fs::temp_directory_path() / ("pellox-bench-merge-" + std::to_string(::getpid()) + "-" + std::to_string(round++));
        fs::create_directories(folder);
        DBManger::Instance().useDataFolder(folder.string() + "/");
        fillLoggedOut();
        // Must follow the fill: records inserted after the switch would no longer be logged-out
        // ones.
        DBManger::Instance().changeUserSoreDB("12345678");
        std::atomic<bool> done{false};
        // Needs no atomic: only the caller thread writes it, and this thread reads it after the
        // join.
        double worst = 0;
        std::thread caller([&] {
            while (!done.load()) {
                const auto start = std::chrono::steady_clock::now();
                UserDataHistoryDestManger::Instance().getUserDataCnt();
                const double ms =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
                worst = std::max(worst, ms);
                std::this_thread::yield();
            }
        });
        state.ResumeTiming();

        // The merge can still be running when this call returns, so the timed part includes the
        // polling below it.
        UserDataCache::Instance().convertPublicDataToLoginUserData();
        while (UserDataCache::Instance().mergeRunning()) std::this_thread::yield();

        state.PauseTiming();
        done = true;
        caller.join();
        worstCallMs = std::max(worstCallMs, worst);
        // Lost or doubled destinations both change the count from 250, so either one marks the
        // round as failed.
        if (UserDataHistoryDestManger::Instance().getUserDataCnt() != kEach) state.SkipWithError("merge incomplete");
        DBManger::Instance().useDataFolder("");
        std::error_code ec;
        fs::remove_all(folder, ec);
        state.ResumeTiming();
    }
    state.counters["max_store_call_ms"] = worstCallMs;
}
// The iterations are fixed because each round needs a costly untimed fill, and real time is used
// because this thread may only be waiting for the merge.
BENCHMARK(BM_MergeLoggedOutRecords)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchsmoke::iterations(3))
    ->UseRealTime();

}  // namespace
