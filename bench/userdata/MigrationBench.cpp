// The start-up migration of a large previous-version folder: 100 marks in their groups,
// 50 destinations and 200 tracks of 3,600 points each (goal: 1 s).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Smoke.h"
#include "edbfixture/EdbFixture.h"
#include "engine/settings/EDBManger.h"
#include "userdata/account/UserQJEDBManger.h"
#include "userdata/content/UserRegister.h"
#include "userdata/migrate/DataCompatibl.h"
#include "userdata/store/DBManger.h"

namespace fs = std::filesystem;

namespace {

// Builds the content of an old data folder once in memory, writes it to a new folder for each
// round and times only the conversion call. The stores and the identity store are pointed at the
// new folder before that call, with the clock stopped. Whether the old database file is gone
// afterwards decides if the conversion took place.
constexpr int kMarks = 100;
constexpr int kDestinations = 50;
constexpr int kTracks = 200;
constexpr int kTrackPoints = 3600;
constexpr int kLon = 1071543168;
constexpr int kLat = 367566336;

edbfixture::PreviousFolder largeFolder() {
    edbfixture::PreviousFolder what;
    what.currentFiles = false;
    auto& points = *what.userData.userpoi;
    // The default rows are dropped, so that the table holds exactly the marks and destinations
    // added here.
    points.clear();
    const int groups[] = {512, 768, 1024};
    // The groups take turns, which puts 34 marks in the first and 33 in each of the others. The
    // day stays within 1 to 28, valid in every month: i = 28 starts again at 1.
    for (int i = 0; i < kMarks; ++i)
        points.push_back({groups[i % 3], kLon + i * 40, kLat + i * 30, "收藏地点" + std::to_string(i), "海淀区学院路",
                          "100083", "010-62000000", "", edbfixture::timeText(2012, 3, 1 + i % 28, 8, 0, 0)});
    // Destinations go into the same table as the marks and are told apart by the group number
    // 3840. They run west where the marks run east.
    for (int i = 0; i < kDestinations; ++i)
        points.push_back({3840, kLon - i * 40, kLat + i * 30, "目的地" + std::to_string(i), "朝阳区", "", "", "",
                          edbfixture::timeText(2012, 4, 1 + i % 28, 9, 0, 0)});
    what.tracks.tracks.clear();
    for (int t = 0; t < kTracks; ++t) {
        edbfixture::OldTrack track{t + 1, 3600, 40000, "轨迹" + std::to_string(t),
                                   edbfixture::timeText(2012, 5, 1 + t % 28, 7, 0, 0), {}, std::nullopt};
        track.points.reserve(kTrackPoints);
        // Point 10 of the track with t = 2 lies at kLon + 270 and kLat + 50. All tracks together
        // hold 720,000 points.
        for (int p = 0; p < kTrackPoints; ++p) track.points.emplace_back(kLon + t * 100 + p * 7, kLat + p * 5);
        what.tracks.tracks.push_back(std::move(track));
    }
    return what;
}

void BM_MigrateLargeFolder(benchmark::State& state) {
    const fs::path root = fs::temp_directory_path() / ("pellox-bench-migration-" + std::to_string(::getpid()));
    const edbfixture::PreviousFolder what = largeFolder();
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The closing slash is needed, since file names such as "setting" are appended to this
        // string directly.
        const std::string data = (root / std::to_string(++run) / "Documents/EDB").string() + "/";
        fs::create_directories(data);
        if (!edbfixture::writePreviousVersionFolder(data, what)) state.SkipWithError("old folder not written");
        DBManger::Instance().useDataFolder(data);
        UserQJEDBManger::Instance().useDataFolder(data);
        auto settings = std::make_unique<EDBManger>(data + "setting");
        // Built on a reference to settings and declared after it, so it is destroyed first at the
        // end of the round.
        auto ids = std::make_unique<UserRegistEDB>(*settings);
        DataCompatibl::useIdentityStore(ids.get());
        state.ResumeTiming();

        DataCompatiblSerivce::checkDataCompatibl(data);

        state.PauseTiming();
        if (fs::exists(data + "userdata.db")) state.SkipWithError("the old data were not converted");
        // Only a raw pointer was handed over, so it is withdrawn before ids is destroyed at the
        // end of this round.
        DataCompatibl::useIdentityStore(nullptr);
        state.ResumeTiming();
    }
    DBManger::Instance().useDataFolder("");
    UserQJEDBManger::Instance().useDataFolder("");
    std::error_code ec;
    fs::remove_all(root, ec);
}
BENCHMARK(BM_MigrateLargeFolder)->Unit(benchmark::kMillisecond)->Iterations(benchsmoke::iterations(3));

}  // namespace
