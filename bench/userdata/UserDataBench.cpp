// The user-data store at 10,000 rows: one insert, one update and one period list (goal:
// 5 ms each); and saving a two-hour recording of 7,200 nodes as the guidance thread does
// (goal: 50 ms).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "userdata/store/DBManger.h"
#include "userdata/store/StoreCommon.h"
#include "userdata/store/UserDataHistoryDestManger.h"
#include "userdata/track/TrackNodeControl.h"
#include "userdata/track/UserDataTrackManger.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRows = 10000;
constexpr int32_t kLon = 1072000000;
constexpr int32_t kLat = 367777468;

// A data folder of its own holding kRows destinations spread over the last month.
class FilledStore {
  public:
    FilledStore() {
        folder_ = fs::temp_directory_path() / ("pellox-bench-userdata-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        DBManger::Instance().useDataFolder(folder_.string() + "/");
        const double now = userstore::nowSeconds();
        DBManger::Session s = DBManger::Instance().session();
        s.db().begin_transaction();
        for (int i = 0; i < kRows; ++i) {
            UserDataHistoryDestInfo d = dest(i, now - i * 260.0);
            UserDataHistoryDestManger::Instance().insertUserData(d);
        }
        s.db().commit_transaction();
    }
    ~FilledStore() {
        DBManger::Instance().useDataFolder("");
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    static UserDataHistoryDestInfo dest(int i, double time) {
        UserDataHistoryDestInfo d;
        d.name = "目的地" + std::to_string(i);
        d.stPos = GeoLocation(kLon + i * 37, kLat + (i % 101) * 53);
        d.time = userstore::secondsText(time);
        d.state = UserDataSyncState::New;
        return d;
    }

  private:
    fs::path folder_;
};

FilledStore& store() {
    static FilledStore filled;
    return filled;
}

void BM_InsertOne(benchmark::State& state) {
    store();
    int i = kRows;
    for (auto _ : state) {
        UserDataHistoryDestInfo d = FilledStore::dest(++i, userstore::nowSeconds());
        benchmark::DoNotOptimize(UserDataHistoryDestManger::Instance().insertUserData(d));
    }
}
BENCHMARK(BM_InsertOne)->Unit(benchmark::kMillisecond);

void BM_UpdateOne(benchmark::State& state) {
    store();
    const auto all = UserDataHistoryDestManger::Instance().getUserData(4);
    UserDataHistoryDestInfo d = all->at(all->size() / 2);
    for (auto _ : state) {
        d.appraise += "x";
        d.state = UserDataSyncState::Changed;
        benchmark::DoNotOptimize(UserDataHistoryDestManger::Instance().updateUserData(d));
    }
}
BENCHMARK(BM_UpdateOne)->Unit(benchmark::kMillisecond);

// Period 0 (today, a few hundred rows) and 3 (older, most of them).
void BM_PeriodList(benchmark::State& state) {
    store();
    const auto period = static_cast<int32_t>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(UserDataHistoryDestManger::Instance().getHistoryDesData(period));
}
BENCHMARK(BM_PeriodList)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);

// 7,200 nodes 40 m apart, recorded, then saved (the timed part).
void BM_SaveTwoHourTrack(benchmark::State& state) {
    store();
    TrackNodeControl& recorder = TrackNodeControl::Instance();
    recorder.setM_bIsDrawDayTrackNodeList(false);
    for (auto _ : state) {
        state.PauseTiming();
        recorder.StartRecordTrackNode();
        recorder.setM_bIsDrawDayTrackNodeList(false);
        for (int i = 0; i < 7200; ++i) {
            // 40 m steps east, a little north now and then so that no two tracks match.
            recorder.TrackNodeProc(GeoLocation(kLon + i * 400, kLat + static_cast<int32_t>(state.iterations()) * 7));
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(recorder.SaveTrackNodeList());
    }
}
BENCHMARK(BM_SaveTwoHourTrack)->Unit(benchmark::kMillisecond);

}  // namespace
