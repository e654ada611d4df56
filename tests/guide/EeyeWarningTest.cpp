// Camera warnings on cameras put into the store by hand, with vehicle records handed in
// the way guidance hands in matched positions: the search ahead, the texts, the end of a
// warning, the user's own cameras during route guidance, and the store round the vehicle.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>

#include "EeyeDrive.h"
#include "EeyeTestData.h"
#include "edbfixture/TempFolder.h"
#include "guide/eeye/RG_EeyeDataManage.h"
#include "guide/events/GuideEventIds.h"
#include "platform/foundation/RunLoop.h"
#include "wait/WaitFor.h"

namespace {

using eeyetest::camera;
using eeyetest::moved;
using eeyetest::vehicle;

// In block 770.478 of the camera grid, far from its edges.
const GeoLocation kCamera(1072000000, 367777468);
constexpr int kNorth = 0;
constexpr const char* kAnnounce = "*12,";  // the recorded lead of an announcement
constexpr const char* kEndTone = "*15";

class EeyeWarning : public ::testing::Test {
  protected:
    void SetUp() override {
        eeye_.getEeyeBaseInfo();
        eeye_.setGuideHost(&log_);
        eeye_.setMatchModeReaderForTest([this] { return matchMode_; });
    }
    void TearDown() override {
        eeye_.joinDownload();
        pellox::foundation::settleMainQueue();
    }
    // Downloaded cameras in the vehicle's block.
    void store(std::vector<EeyeInfo> cameras) {
        BlockEeyeInfo block;
        block.blockInfo = {770, 478, 0};
        block.eeyeInfoList = std::move(cameras);
        ASSERT_EQ(0, eeye_.setEeyeData({block}));
    }
    void users(std::vector<EeyeInfo> cameras) {
        eeye_.setUserEeyeReaderForTest([cameras] { return cameras; });
        eeye_.getUserDataFromeEDB();
    }
    void step(const UFOPlainInfo& ufo) {
        eeye_.updataGuideEeye(ufo);
        eeye_.guideEeyeData(ufo);
    }
    // Drives north past the camera, from `from` metres before it to `to` metres past it.
    void driveNorth(int from, int to, float speed, int roadClass, int stepMetres = 20) {
        for (int d = from; d >= -to; d -= stepMetres)
            step(vehicle(moved(kCamera, d >= 0 ? 180 : 0, std::abs(d)), kNorth, speed, roadClass));
    }
    std::string announced(const EeyeInfo& eeye, int metresBefore, float speed, int roadClass) {
        char text[RG_Eeye::kSoundSize];
        const UFOPlainInfo ufo = vehicle(moved(eeye.position, 180, metresBefore), kNorth, speed, roadClass);
        if (RG_Eeye::makeEeyeSound_eeyeInfo_sound_soundlen(ufo, eeye, text, sizeof text) != 0) return "(none)";
        return text;
    }

    edbfixture::TempFolder folder_;
    RG_Eeye eeye_{folder_.file(RG_EeyeDataManage::kFileName)};
    eeyetest::WarningLog log_;
    int matchMode_ = 0;  // car
};

TEST_F(EeyeWarning, ASpeedCameraIsAnnouncedOnceAndEndsWithTheTone) {
    store({camera(kCamera.longitude, kCamera.latitude, 4, 60, kNorth, 0)});
    driveNorth(700, 40, 20.0f, 0);
    // Within the reach of a class-0 road (500 m and the speed's four seconds), once.
    EXPECT_EQ((std::vector<std::string>{std::string(kAnnounce) + "前方500米有超速照相,限速60公里,您已超速"}),
              log_.prompts());
    EXPECT_EQ(EeyeGuideInfo::kAnnounced, eeye_.guideEeye().ulGuideStatus);
    ASSERT_EQ(1u, log_.speedPoints().size());
    EXPECT_EQ(4, log_.speedPoints()[0].usType);
    EXPECT_EQ(60, log_.speedPoints()[0].usLimit);
    EXPECT_EQ(kCamera, log_.speedPoints()[0].pos);

    // 40 m past it on class 0 the warning stays; at 60 m it ends with the tone alone.
    step(vehicle(moved(kCamera, 0, 60), kNorth, 20.0f, 0));
    EXPECT_EQ(kEndTone, log_.prompts().back());
    EXPECT_EQ(2u, log_.prompts().size());
    EXPECT_EQ(0, eeye_.guideEeye().bValid);
    EXPECT_TRUE(log_.speedPoints().empty());
    EXPECT_EQ(1, log_.iconsRemoved());
    EXPECT_EQ((std::vector<uint16_t>{kUIEventCameraIconOn, kUIEventCameraIconOff}), log_.mapEvents());
}

TEST_F(EeyeWarning, SpokenTexts) {
    EeyeInfo own = camera(kCamera.longitude, kCamera.latitude, 0);
    own.ucOrigin = EeyeInfo::kUsers;
    struct Case {
        EeyeInfo eeye;
        int before;
        float speed;
        int roadClass;
        const char* text;
    };
    const Case cases[] = {
        {camera(0, 0, 4, 60), 260, 20.0f, 0, "前方250米有超速照相,限速60公里,您已超速"},
        {camera(0, 0, 5, 60), 260, 16.0f, 0, "前方250米有超速照相,限速60公里"},
        {camera(0, 0, 6, 0), 120, 16.0f, 1, "前方100米有超速照相"},
        {camera(0, 0, 4, 80), 900, 10.0f, 2, "前方200米有超速照相,限速80公里"},  // capped at the reach
        {camera(0, 0, 7), 80, 10.0f, 1, "前方有流动测速,请注意车速"},
        {camera(0, 0, 8), 300, 10.0f, 0, "前方有流动测速,请注意车速"},
        {own, 30, 10.0f, 1, "前方有您添加的电子眼"},
        {camera(0, 0, 2), 160, 10.0f, 1, "前方150米有闯红灯照相"},
        {camera(0, 0, 13), 60, 10.0f, 1, "前方50米有违规监控照相"},
        {camera(0, 0, 9), 60, 10.0f, 1, "(none)"},
        {camera(0, 0, 16), 60, 10.0f, 1, "(none)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EeyeInfo eeye = c.eeye;
        eeye.position = kCamera;
        EXPECT_EQ(c.text, announced(eeye, c.before, c.speed, c.roadClass));
    }
}

TEST_F(EeyeWarning, WhatCountsAsACameraAhead) {
    GeoRect all{GeoLocation(kCamera.longitude - 100000, kCamera.latitude - 100000),
                GeoLocation(kCamera.longitude + 100000, kCamera.latitude + 100000)};
    const EeyeInfo speed = camera(kCamera.longitude, kCamera.latitude, 4, 60, kNorth, 1);
    EeyeInfo own = speed;
    own.ucOrigin = EeyeInfo::kUsers;
    EeyeInfo askew = speed;
    askew.usAngle = 16;
    EeyeInfo askewOwn = own;
    askewOwn.usAngle = 16;
    const EeyeInfo redLight = camera(kCamera.longitude, kCamera.latitude, 1, 0, kNorth, 0);
    const auto ahead = [&](const EeyeInfo& eeye, int metres, int roadClass, int construct = 0) {
        return RG_Eeye::judgeGuideEeyeData_guideRect_eeyeInfo(
            vehicle(moved(kCamera, 180, metres), kNorth, 10.0f, roadClass, construct), all, eeye);
    };
    // Candidates from 5 whole metres on.
    std::set<uint32_t> measured;
    for (int m = 3; m <= 7; ++m) {
        const GeoLocation at = moved(kCamera, 180, m);
        uint32_t d = 0;
        CalcDistanceMeters(&d, at, kCamera);
        measured.insert(d);
        EXPECT_EQ(d >= 5, RG_Eeye::judgeGuideEeyeData_guideRect_eeyeInfo(vehicle(at, kNorth, 10.0f, 1), all, speed))
            << d;
    }
    EXPECT_TRUE(measured.count(4) && measured.count(5));
    // Watching traffic 16 degrees off the vehicle's heading: only one of the user's own counts.
    EXPECT_FALSE(ahead(askew, 100, 1));
    EXPECT_TRUE(ahead(askewOwn, 100, 1));
    // Red-light cameras are not for class-0 roads, nor for roads of construction type 3.
    EXPECT_FALSE(ahead(redLight, 100, 0));
    EXPECT_FALSE(ahead(redLight, 100, 1, 3));
    EXPECT_TRUE(ahead(redLight, 100, 1));
    // Behind, or well to the side: no.
    EXPECT_FALSE(RG_Eeye::judgeGuideEeyeData_guideRect_eeyeInfo(
        vehicle(moved(kCamera, 0, 100), kNorth, 10.0f, 1), all, speed));
    EXPECT_FALSE(RG_Eeye::judgeGuideEeyeData_guideRect_eeyeInfo(
        vehicle(moved(kCamera, 270, 100), kNorth, 10.0f, 1), all, speed));
    // Outside the rectangle: no.
    const GeoLocation south = moved(kCamera, 180, 10);
    EXPECT_FALSE(RG_Eeye::judgeGuideEeyeData_guideRect_eeyeInfo(vehicle(moved(kCamera, 180, 100), kNorth, 10.0f, 1),
                                                                GeoRect{south, south}, speed));
}

TEST_F(EeyeWarning, ARedLightCameraOnAClassZeroRoadIsNeverAnnounced) {
    store({camera(kCamera.longitude, kCamera.latitude, 2, 0, kNorth, 0)});
    driveNorth(600, 100, 25.0f, 0, 10);
    EXPECT_TRUE(log_.prompts().empty());
    EXPECT_TRUE(log_.mapEvents().empty());
}

TEST_F(EeyeWarning, OnlyTheUsersCamerasDuringRouteGuidance) {
    const GeoLocation ownAt = moved(kCamera, 0, 400);
    EeyeInfo own = RG_Eeye::makeUserEeye(ownAt, 0, 0, 0.7f, "own-1");
    EXPECT_EQ(EeyeInfo::kUsers, own.ucOrigin);
    EXPECT_EQ("own-1", own.strID);
    store({camera(kCamera.longitude, kCamera.latitude, 4, 60, kNorth, 1)});
    users({own});
    std::vector<uint16_t> pointTypes;
    for (int d = 300; d >= -700; d -= 20) {
        const UFOPlainInfo ufo = vehicle(moved(kCamera, d >= 0 ? 180 : 0, std::abs(d)), kNorth, 12.0f, 1);
        ASSERT_EQ(0, eeye_.guideEntry_guideFlag(&ufo, true));
        for (const LimitSpeedPosInfo& p : log_.speedPoints()) pointTypes.push_back(p.usType);
    }
    EXPECT_EQ((std::vector<std::string>{std::string(kAnnounce) + "前方200米有您添加的电子眼", kEndTone}),
              log_.prompts());
    EXPECT_EQ(0, eeye_.dataSnapshot().bDownValild);
    // A camera of the user's own is a speed-limit point of type 0 while it is announced.
    EXPECT_FALSE(pointTypes.empty());
    EXPECT_EQ(std::vector<uint16_t>(pointTypes.size(), 0), pointTypes);
    EXPECT_TRUE(log_.speedPoints().empty());
}

TEST_F(EeyeWarning, NothingOffTheRoadNorWhenMatchingFollowsAWalker) {
    store({camera(kCamera.longitude, kCamera.latitude, 4, 60, kNorth, 1)});
    const UFOPlainInfo ahead = vehicle(moved(kCamera, 180, 100), kNorth, 12.0f, 1);
    UFOPlainInfo off = ahead;
    off.state = UFOPlainInfo::kMovingOffRoad;
    EXPECT_EQ(-1, eeye_.guideEntry_guideFlag(&off, false));
    EXPECT_EQ(-1, eeye_.guideEntry_guideFlag(nullptr, false));
    for (int mode : {1, 4}) {  // walk, and not yet decided
        matchMode_ = mode;
        EXPECT_EQ(-1, eeye_.guideEntry_guideFlag(&ahead, true));
    }
    EXPECT_TRUE(log_.prompts().empty());
    matchMode_ = 0;
    EXPECT_EQ(0, eeye_.guideEntry_guideFlag(&ahead, true));
    EXPECT_TRUE(log_.prompts().empty());  // a downloaded camera during route guidance
}

TEST_F(EeyeWarning, TheWarningEndsAtOnceWhenGuidanceScreensStop) {
    store({camera(kCamera.longitude, kCamera.latitude, 5, 50, kNorth, 1)});
    step(vehicle(moved(kCamera, 180, 150), kNorth, 10.0f, 1));
    ASSERT_EQ(1u, log_.prompts().size());
    eeye_.eraseGuideEeye();
    EXPECT_EQ(0, eeye_.guideEeye().bValid);
    EXPECT_EQ(1u, log_.prompts().size());  // without sound
    EXPECT_TRUE(log_.speedPoints().empty());
    EXPECT_EQ(kUIEventCameraIconOff, log_.mapEvents().back());
}

TEST(EeyeAngles, HeadingsAndDirections) {
    for (int bearing : {0, 1, 45, 90, 179, 180, 181, 270, 359}) {
        SCOPED_TRACE(bearing);
        const int compass = RG_Eeye::convertMMDirToEEyeAngle(UFODirFromBearing(bearing));
        EXPECT_TRUE(RG_Eeye::judgeDirInAngleScope_dirAngle_angleScope(compass, bearing, 2)) << compass;
        EXPECT_GE(compass, 1);
        EXPECT_LE(compass, 360);
    }
    EXPECT_EQ(16384, RG_Eeye::convertAngleFromEeyeToMMType(0));
    EXPECT_EQ(0, RG_Eeye::convertAngleFromEeyeToMMType(90));
    EXPECT_EQ(-16384, RG_Eeye::convertAngleFromEeyeToMMType(180));
    EXPECT_EQ(16384, RG_Eeye::convertAngleFromEeyeToMMType(-360));
    EXPECT_TRUE(RG_Eeye::judgeDirInAngleScope_dirAngle_angleScope(355, 10, 30));
    EXPECT_FALSE(RG_Eeye::judgeDirInAngleScope_dirAngle_angleScope(355, 11, 30));
    // The direction from one point to another is a compass direction too.
    EXPECT_TRUE(RG_Eeye::judgePointInAngleScope_baseAngle_destPoint_angleScope(kCamera, 90, moved(kCamera, 90, 100), 4));
    EXPECT_TRUE(RG_Eeye::judgePointInAngleScope_baseAngle_destPoint_angleScope(kCamera, 0, moved(kCamera, 0, 100), 4));
    // The corridor of 30 m along the camera's line.
    const GeoLocation ahead = moved(kCamera, 0, 200);
    EXPECT_TRUE(RG_Eeye::judgePointInDirInterzone_dirAngle_dist_targetPoint(kCamera, 0, 30, ahead));
    EXPECT_TRUE(RG_Eeye::judgePointInDirInterzone_dirAngle_dist_targetPoint(kCamera, 0, 30, moved(ahead, 90, 5)));
    EXPECT_TRUE(RG_Eeye::judgePointInDirInterzone_dirAngle_dist_targetPoint(kCamera, 0, 30, moved(kCamera, 180, 50)));
    EXPECT_FALSE(RG_Eeye::judgePointInDirInterzone_dirAngle_dist_targetPoint(kCamera, 0, 30, moved(ahead, 90, 40)));
}

TEST(EeyePassed, WhenAWarningEnds) {
    const EeyeInfo down = camera(kCamera.longitude, kCamera.latitude, 4, 60, kNorth, 2);
    EeyeInfo own = down;
    own.ucOrigin = EeyeInfo::kUsers;
    const auto passed = [&](const EeyeInfo& eeye, int bearingFromCamera, int metres, int roadClass) {
        return RG_Eeye::judgeEraseEeye_eeyeInfo(
            vehicle(moved(kCamera, bearingFromCamera, metres), kNorth, 10.0f, roadClass), eeye);
    };
    // Past it along the watched direction: after 30 m on class 2, 20 m elsewhere (the
    // positions measure a metre short of what they were moved).
    EXPECT_FALSE(passed(down, 0, 30, 2));
    EXPECT_TRUE(passed(down, 0, 33, 2));
    EXPECT_FALSE(passed(down, 0, 20, 1));
    EXPECT_TRUE(passed(down, 0, 23, 1));
    // Still before it: no.
    EXPECT_FALSE(passed(down, 180, 100, 2));
    EXPECT_FALSE(passed(own, 180, 100, 2));
    // Turned off beside it, out of the corridor: passed.
    EXPECT_TRUE(passed(down, 60, 40, 2));
    EXPECT_TRUE(passed(own, 0, 40, 2));
}

class EeyeStoreRound : public EeyeWarning {
  protected:
    // The corner of blocks 769-770 x 478-479, and a place a block further east.
    const GeoLocation corner_{1071360000 + 1000, 367872000 + 1000};
    const GeoLocation east_{1071360000 + 1152000 + 1000, 367872000 + 1000};
    void cacheBlocks(std::vector<std::pair<uint32_t, uint32_t>> blocks) {
        EeyeDataReq req;
        for (auto [x, y] : blocks) req.add({x, y, 0});
        for (size_t i = 0; i < blocks.size(); ++i)
            req.datas[i] = eeyetest::block(blocks[i].first, blocks[i].second, {});
        ASSERT_EQ(0, eeye_.dataManage().saveRGData(req));
    }
    void runStep(const GeoLocation& at) {
        const UFOPlainInfo ufo = vehicle(at, kNorth, 10.0f, 1);
        ASSERT_EQ(0, eeye_.guideEntry_guideFlag(&ufo, false));
        ASSERT_TRUE(pellox::test::waitFor([&] { return eeye_.requestStatus() != RG_Eeye::kRequestRunning; }));
    }
    std::vector<std::string> stored() {
        std::vector<std::string> keys;
        for (const auto& b : eeye_.dataSnapshot().downEeyeInfo.blockEeyeInfoList)
            keys.push_back(RG_EeyeDataManage::makeKey(b.blockInfo.ulBlockX, b.blockInfo.ulBlockY));
        return keys;
    }
};

TEST_F(EeyeStoreRound, BlocksInTheCacheNeedNoServerAndAFullStoreKeepsWhatIsStillRound) {
    cacheBlocks({{769, 478}, {770, 478}, {769, 479}, {770, 479}, {771, 478}, {771, 479}});
    runStep(corner_);
    EXPECT_EQ(RG_Eeye::kRequestDone, eeye_.requestStatus());
    EXPECT_EQ((std::vector<std::string>{"769.478", "770.478", "769.479", "770.479"}), stored());
    EXPECT_EQ(corner_, eeye_.lastUpdatePosition());

    // 7 m further lists nothing; 8 m lists again.
    std::vector<EeyeBlockInfo> listed;
    EXPECT_EQ(0, eeye_.judgeNeedUpdateEEyeData_eeyeBlocks(vehicle(moved(corner_, 90, 7), kNorth, 1, 1), &listed));
    EXPECT_EQ(1, eeye_.judgeNeedUpdateEEyeData_eeyeBlocks(vehicle(moved(corner_, 90, 8), kNorth, 1, 1), &listed));

    // A block further east: the two western blocks go, the two new ones come.
    runStep(corner_);  // collects the finished download
    runStep(east_);
    EXPECT_EQ((std::vector<std::string>{"770.478", "770.479", "771.478", "771.479"}), stored());
}

// Cells of the prefetch ahead, one after another eastwards from `from`.
std::vector<GeoRect> cellsEast(const GeoLocation& from, int count) {
    constexpr int32_t kWidth = 36000, kHeight = 24000;
    std::vector<GeoRect> cells;
    for (int i = 0; i < count; ++i) {
        const int32_t west = from.longitude - kWidth / 2 + i * kWidth;
        const int32_t south = from.latitude - kHeight / 2;
        cells.push_back(GeoRect::getRectLeft_Top_Right_Bottom(west, south + kHeight, west + kWidth, south));
    }
    return cells;
}

bool holdsRect(const std::vector<GeoRect>& rects, const GeoRect& rect) {
    return std::find(rects.begin(), rects.end(), rect) != rects.end();
}

TEST_F(EeyeStoreRound, PrefetchRectanglesAreKeptOnlyWhileTheyCanStillBeAhead) {
    cacheBlocks({{769, 478}, {770, 478}, {769, 479}, {770, 479}, {771, 478}, {771, 479}});
    // 40 cells of about 330 m: the car's own, and 13 km of road eastwards.
    const std::vector<GeoRect> cells = cellsEast(corner_, 40);
    eeye_.receiveRect(cells);
    ASSERT_EQ(cells, eeye_.prefetchRects());

    // At the first cell: those beyond the prefetch's reach go, the near ones stay in order.
    runStep(corner_);
    std::vector<GeoRect> kept = eeye_.prefetchRects();
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(cells.front(), kept.front());
    EXPECT_FALSE(holdsRect(kept, cells.back()));
    EXPECT_LT(kept.size(), cells.size());

    // 10.7 km on, the cells passed go too; those still within reach stay.
    runStep(corner_);  // collects the finished download
    runStep(east_);
    kept = eeye_.prefetchRects();
    ASSERT_FALSE(kept.empty());
    EXPECT_FALSE(holdsRect(kept, cells.front()));
    EXPECT_TRUE(holdsRect(kept, cells[20]));

    // A route taken into use or given up: the cells were ahead on the one before.
    eeye_.routeChange(1);
    EXPECT_TRUE(eeye_.prefetchRects().empty());
}

TEST_F(EeyeStoreRound, PrefetchRectanglesWithoutCameraStepsStayBounded) {
    // A long drive on which no camera step lists blocks (the car followed in another
    // matching mode): the cells keep coming, and only the newest are kept.
    const GeoRect first = cellsEast(corner_, 1).front();
    for (int pass = 0; pass < 100; ++pass) eeye_.receiveRect(cellsEast(moved(corner_, 90, 300 * pass), 20));
    const std::vector<GeoRect> kept = eeye_.prefetchRects();
    EXPECT_EQ(RG_Eeye::kMaxPrefetchRects, kept.size());
    EXPECT_EQ(cellsEast(moved(corner_, 90, 300 * 99), 20).back(), kept.back());
    EXPECT_FALSE(holdsRect(kept, first));
}

TEST_F(EeyeStoreRound, TheListingPlaceCanBeReadWhileGuidanceSteps) {
    cacheBlocks({{769, 478}, {770, 478}, {769, 479}, {770, 479}});
    // Guidance's thread lists the blocks every 10 m; the place of the last listing is read
    // meanwhile from another thread (and the download thread reads it too).
    constexpr int kSteps = 60;
    const GeoLocation end = moved(corner_, 90, 10 * (kSteps - 1));
    std::thread guidance([&] {
        for (int i = 0; i < kSteps; ++i) {
            const UFOPlainInfo ufo = vehicle(moved(corner_, 90, 10 * i), 90, 10.0f, 1);
            eeye_.guideEntry_guideFlag(&ufo, false);
            pellox::test::waitFor([&] { return eeye_.requestStatus() != RG_Eeye::kRequestRunning; });
        }
    });
    const bool reached = pellox::test::waitFor([&] { return eeye_.lastUpdatePosition() == end; });
    guidance.join();
    EXPECT_TRUE(reached);
}

}  // namespace
