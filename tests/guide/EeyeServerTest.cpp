// Camera warnings against the reference server, which serves the sample city's camera
// blocks: a drive past a speed camera of the city asks for its blocks once and a second
// run reads them from the cache; refused replies leave the cache alone; a red-light
// camera on a class-0 road stays silent.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "EeyeDrive.h"
#include "EeyeServerCase.h"
#include "engine/config/Config.h"
#include "guide/eeye/RG_EeyeDataManage.h"
#include "wait/WaitFor.h"

namespace {

using eeyetest::moved;
using eeyetest::vehicle;

struct CityCamera {
    GeoLocation pos;
    int type = 0;
    int speed = 0;
    int level = 0;
    int angle = 0;
};

std::vector<CityCamera> cityCameras() {
    const char* folder = std::getenv("PELLOX_SAMPLECITY");
    std::ifstream in(std::string(folder ? folder : "") + "/world.json");
    const nlohmann::json world = nlohmann::json::parse(in, nullptr, false);
    std::vector<CityCamera> cameras;
    if (!world.is_object()) return cameras;
    for (const auto& e : world.value("eeyes", nlohmann::json::array()))
        cameras.push_back({GeoLocation(e["pos"][0].get<int32_t>(), e["pos"][1].get<int32_t>()), e["type"].get<int>(),
                           e["speed"].get<int>(), e["level"].get<int>(), e["angle"].get<int>()});
    return cameras;
}

// A camera of the wanted kind with no other camera within `apart` metres.
std::optional<CityCamera> loneCamera(bool (*kind)(const CityCamera&), uint32_t apart = 1000) {
    const auto all = cityCameras();
    for (const CityCamera& c : all) {
        if (!kind(c)) continue;
        const bool alone = std::none_of(all.begin(), all.end(), [&](const CityCamera& o) {
            uint32_t d = 0;
            CalcDistanceMeters(&d, c.pos, o.pos);
            return &o != &c && d < apart;
        });
        if (alone) return c;
    }
    return std::nullopt;
}

std::vector<std::pair<uint32_t, uint32_t>> cachedBlocks(const std::string& file) {
    std::vector<std::pair<uint32_t, uint32_t>> blocks;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "select key from eeye;", -1, &stmt, nullptr);
        while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
            unsigned x = 0, y = 0;
            if (sscanf(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "%u.%u", &x, &y) == 2)
                blocks.emplace_back(x, y);
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    // In the order of a listing: rows south to north, columns west to east.
    std::sort(blocks.begin(), blocks.end(), [](auto a, auto b) { return std::tie(a.second, a.first) < std::tie(b.second, b.first); });
    return blocks;
}

class EeyeServerTest : public eeyetest::ServerCase {
  protected:
    EeyeServerTest() : ServerCase("10050001") {}
    std::string cacheFile() const { return folder_.file(RG_EeyeDataManage::kFileName); }
    std::vector<std::string> cameraRequests() const { return requests(); }
    // One location step of guidance (no route), then the end of a download it started.
    static void stepAt(RG_Eeye& eeye, const UFOPlainInfo& ufo) {
        eeye.setMatchModeReaderForTest([] { return 0; });  // car
        ASSERT_EQ(0, eeye.guideEntry_guideFlag(&ufo, false));
        ASSERT_TRUE(pellox::test::waitFor([&] { return eeye.requestStatus() != RG_Eeye::kRequestRunning; }));
    }
    // Drives along the camera's watched direction from `before` metres before it to
    // `after` metres past it, every 10 m.
    static void drivePast(RG_Eeye& eeye, const CityCamera& c, int before, int after, float speed, int roadClass) {
        for (int d = before; d >= -after; d -= 10) {
            const GeoLocation at = moved(c.pos, d >= 0 ? (c.angle + 180) % 360 : c.angle, std::abs(d));
            stepAt(eeye, vehicle(at, c.angle, speed, roadClass));
        }
    }
};

bool isSpeedCamera(const CityCamera& c) {
    return c.type >= 4 && c.type <= 6 && c.speed > 0;
}

bool isRedLightOnAClassZeroRoad(const CityCamera& c) {
    return c.type >= 1 && c.type <= 3 && c.level == 0;
}

TEST_F(EeyeServerTest, DrivingPastASpeedCameraAsksOnceAndThenReadsTheCache) {
    const auto camera = loneCamera(isSpeedCamera);
    ASSERT_TRUE(camera) << "the sample city has no lone speed camera";
    const int reach = RG_Eeye::getGuideDist(camera->level);
    const std::string announcement = "*12,前方" + std::to_string(reach) + "米有超速照相,限速" +
                                     std::to_string(camera->speed) + "公里";
    {
        RG_Eeye eeye(cacheFile());
        eeyetest::WarningLog log;
        eeye.setGuideHost(&log);
        drivePast(eeye, *camera, reach + 100, 100, 8.0f, camera->level);
        EXPECT_EQ((std::vector<std::string>{announcement, "*15"}), log.prompts());

        // One request, naming the blocks round the first position in listing order.
        const auto blocks = cachedBlocks(cacheFile());
        ASSERT_FALSE(blocks.empty());
        std::string expected = "10050001blk=";
        for (size_t i = 0; i < blocks.size(); ++i)
            expected += (i ? "," : "") + std::to_string(blocks[i].first) + "." + std::to_string(blocks[i].second);
        expected += std::string("&mintype=mintype&key=") + UPF_Config_GetServiceKey() + "&vercode=98";
        EXPECT_EQ((std::vector<std::string>{expected}), cameraRequests());
        const uint32_t x = (camera->pos.longitude - EeyeDownBaseInfo::kBaseLongitude) / EeyeDownBaseInfo::kLonSpan;
        const uint32_t y = camera->pos.latitude / EeyeDownBaseInfo::kLatSpan;
        EXPECT_NE(blocks.end(), std::find(blocks.begin(), blocks.end(), std::make_pair(x, y)));
    }
    // A second run: the same warning from the cache, without a request.
    RG_Eeye again(cacheFile());
    eeyetest::WarningLog log;
    again.setGuideHost(&log);
    drivePast(again, *camera, reach + 100, 100, 8.0f, camera->level);
    EXPECT_EQ((std::vector<std::string>{announcement, "*15"}), log.prompts());
    EXPECT_EQ(1u, cameraRequests().size());
}

TEST_F(EeyeServerTest, ARedLightCameraOnAClassZeroRoadStaysSilent) {
    const auto camera = loneCamera(isRedLightOnAClassZeroRoad, 0);
    ASSERT_TRUE(camera) << "the sample city has no red-light camera on a class-0 road";
    RG_Eeye eeye(cacheFile());
    eeyetest::WarningLog log;
    drivePast(eeye, *camera, 600, 100, 25.0f, 0);
    EXPECT_EQ(1u, cameraRequests().size());
    for (const std::string& prompt : log.prompts()) EXPECT_EQ(std::string::npos, prompt.find("闯红灯")) << prompt;
}

TEST_F(EeyeServerTest, RefusedRepliesLeaveTheCacheAloneAndAreAskedForAgain) {
    pellox::tuning::override("eeye.download.backoff", 0);
    const auto camera = loneCamera(isSpeedCamera);
    ASSERT_TRUE(camera);
    RG_Eeye eeye(cacheFile());
    eeyetest::WarningLog log;
    const GeoLocation start = moved(camera->pos, (camera->angle + 180) % 360, 150);
    struct Fault {
        const char* name;
        nlohmann::json options;
    };
    const Fault faults[] = {
        {"a block cut short", {{"fault", "block"}, {"block", 0}, {"hex", "0000000100000002000500"}}},
        {"status 1", {{"fault", "status"}, {"status", 1}}},
        {"a reply cut short", {{"fault", "truncate"}, {"at", 30}}},
        {"no reply (the channel tries twice)", {{"fault", "drop"}, {"count", 2}}},
        {"a whole reply with status 500", {{"reply_status", 500}}},
    };
    int metres = 0;
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(fault(f.options));
        stepAt(eeye, vehicle(moved(start, camera->angle, metres), camera->angle, 8.0f, camera->level));
        stepAt(eeye, vehicle(moved(start, camera->angle, metres), camera->angle, 8.0f, camera->level));
        EXPECT_TRUE(cachedBlocks(cacheFile()).empty());
        EXPECT_TRUE(eeye.dataSnapshot().downEeyeInfo.blockEeyeInfoList.empty());
        EXPECT_TRUE(log.prompts().empty());
        metres += 10;  // far enough to list the blocks again
    }
    stepAt(eeye, vehicle(moved(start, camera->angle, metres), camera->angle, 8.0f, camera->level));
    EXPECT_EQ(7u, cameraRequests().size());
    EXPECT_FALSE(cachedBlocks(cacheFile()).empty());
    stepAt(eeye, vehicle(moved(start, camera->angle, metres + 10), camera->angle, 8.0f, camera->level));
    EXPECT_EQ(1u, log.prompts().size());
}

// A reply that answers without the blocks asked (a status of its own, a block that does
// not fit, a reply cut short) is a failed download too: the blocks are not asked again at
// every fix, but after the back-off.
TEST_F(EeyeServerTest, AnAnswerWithoutTheBlocksIsNotAskedAgainAtEveryFix) {
    pellox::tuning::override("eeye.download.backoff", 60000);
    const auto camera = loneCamera(isSpeedCamera);
    ASSERT_TRUE(camera);
    const nlohmann::json faults[] = {
        {{"fault", "status"}, {"status", 1}, {"count", -1}},
        {{"fault", "block"}, {"block", 0}, {"hex", "0000000100000002000500"}, {"count", -1}},
        {{"fault", "truncate"}, {"at", 30}, {"count", -1}},
    };
    for (const nlohmann::json& f : faults) {
        SCOPED_TRACE(f.dump());
        ASSERT_TRUE(server_.clear());
        std::filesystem::remove(cacheFile());
        RG_Eeye eeye(cacheFile());
        ASSERT_TRUE(fault(f));
        const GeoLocation start = moved(camera->pos, (camera->angle + 180) % 360, 150);
        for (int metres = 0; metres < 200; metres += 10)
            stepAt(eeye, vehicle(moved(start, camera->angle, metres), camera->angle, 8.0f, camera->level));
        EXPECT_EQ(1u, cameraRequests().size());
        EXPECT_TRUE(eeye.dataSnapshot().downEeyeInfo.blockEeyeInfoList.empty());
    }
}

// A camera server that keeps failing is asked again only after a back-off, not at each fix.
TEST_F(EeyeServerTest, AFailingServerIsNotAskedAtEveryFix) {
    pellox::tuning::override("eeye.download.backoff", 60000);
    const auto camera = loneCamera(isSpeedCamera);
    ASSERT_TRUE(camera);
    RG_Eeye eeye(cacheFile());
    const GeoLocation start = moved(camera->pos, (camera->angle + 180) % 360, 150);
    ASSERT_TRUE(fault({{"reply_status", 500}, {"count", -1}}));
    for (int metres = 0; metres < 200; metres += 10)
        stepAt(eeye, vehicle(moved(start, camera->angle, metres), camera->angle, 8.0f, camera->level));
    EXPECT_EQ(1u, cameraRequests().size());
    pellox::tuning::override("eeye.download.backoff", 0);
    stepAt(eeye, vehicle(moved(start, camera->angle, 210), camera->angle, 8.0f, camera->level));
    stepAt(eeye, vehicle(moved(start, camera->angle, 210), camera->angle, 8.0f, camera->level));
    EXPECT_EQ(2u, cameraRequests().size());
    pellox::tuning::reset();
}

}  // namespace
