// Drive requests from the route wrapper as the reference server receives them, with the
// vehicle where map matching puts the receiver's fixes, and the destination history
// written from the finished route.
#include <gtest/gtest.h>

#include <string>

#include "ServerEnv.h"
#include "engine/geo/Geodesy.h"
#include "guide/events/RGDelegate.h"
#include "guide/events/RGProtocol.h"
#include "guide/server/RGCalcRouteControl.h"
#include "guide/server/RGServer.h"
#include "platform/foundation/RunLoop.h"
#include "screens/framework/UICalcMethod.h"
#include "screens/framework/UILib_RM.h"
#include "screens/framework/UILib_UIDef.h"
#include "userdata/store/UserDataHistoryDestManger.h"
#include "userdata/store/UserDataInfo.h"
#include "support/wait/WaitFor.h"

namespace screenserver {
namespace {

// The drive's destination, about 1.7 km north of the vehicle.
constexpr int32_t kNorth = 153600;

uint32_t metres(const GeoLocation& a, const GeoLocation& b) {
    uint32_t d = 0;
    CalcDistanceMeters(&d, a, b);
    return d;
}

GeoLocation startOf(const std::string& text) {
    return GeoLocation(std::stoi(field(text, "start_x")), std::stoi(field(text, "start_y")));
}

class UICalcServerTest : public ::testing::Test, public RGProtocol {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server().clear());
        UILib_UIDef::setAllStateNone();
        calc().setRGCaclType(1);
        RGDelegate::Instance().setRGDelegate(this);
    }
    void TearDown() override {
        EXPECT_TRUE(pellox::test::waitFor([] { return !RGCalcRouteControl::Instance().isCalculating(); },
                                          std::chrono::seconds(30)));
        pellox::foundation::settleMainQueue();
        RGDelegate::Instance().deallocRGDelegate(this);
    }
    static UICalcMethod& calc() { return UICalcMethod::Instance(); }
    // Starts a drive calculation and waits for its outcome; the text the server got.
    std::string drive(bool isUseMyPosition) {
        const size_t before = received("10040001").size();
        const int outcomes = finished + failed;
        EXPECT_TRUE(calc().startCalc_calcModel_isUseMyPosition(nullptr, UICalcMethod::kModelDrive, isUseMyPosition));
        EXPECT_TRUE(pellox::foundation::waitOnMainUntil([&] { return finished + failed > outcomes; }, 30000));
        const auto texts = received("10040001");
        EXPECT_EQ(texts.size(), before + 1);
        return texts.size() > before ? texts.back() : std::string();
    }

    int dealCalcRouteFinish() override { return ++finished, 1; }
    int dealCalcRouteFail() override { return ++failed, 1; }
    int dealCalcRouteNetFail() override { return ++failed, 1; }
    int finished = 0;
    int failed = 0;
};

TEST_F(UICalcServerTest, TheStartIsWhereMatchingPutsTheVehicleAndTheHistoryTakesTheRoutesPlace) {
    const GeoLocation first = driveEast(kFixLon, kFixLat, 4);
    ASSERT_LE(metres(first, offsetOf(kFixLon + 3 * kTenMetresEast, kFixLat)), 100u);
    calc().setStartOff_strName(GeoLocation(first.longitude - 20000, first.latitude), "我的位置");
    const GeoLocation dest(first.longitude, first.latitude + kNorth);
    calc().setDestination_strName(dest, "地图上的位置");
    calc().getPostionInfo();
    ASSERT_EQ(calc().getStartPointInfo()->stLocation(), first);

    // The vehicle moves on before the user asks for the route.
    const GeoLocation moved = driveEast(kFixLon + 4 * kTenMetresEast, kFixLat, 6);
    ASSERT_GE(metres(first, moved), 30u);
    const std::string text = drive(false);
    ASSERT_EQ(finished, 1) << text;
    EXPECT_EQ(startOf(text), moved);
    EXPECT_EQ(field(text, "goal_x"), std::to_string(dest.longitude));
    EXPECT_EQ(field(text, "goal_y"), std::to_string(dest.latitude));
    // A point on the map asks the server for the destination's name.
    EXPECT_EQ(text.find("&dest="), std::string::npos) << text;

    // What the planner does on the finish event.
    const RouteCalcInfo done = RGServer::getDriveRouteCalcInfo();
    ASSERT_FALSE(done.DestPtName.empty());
    ASSERT_NE(done.DestPtName, "地图上的位置");
    calc().setDestHistory(done);
    const auto stored = UserDataHistoryDestIF::GetUserData();
    ASSERT_TRUE(stored.has_value());
    const UserDataHistoryDestInfo* mine = nullptr;
    for (const UserDataHistoryDestInfo& r : *stored)
        if (r.name == done.DestPtName) mine = &r;
    ASSERT_NE(mine, nullptr) << done.DestPtName;
    EXPECT_EQ(mine->Address, done.DestAddr);
    EXPECT_LE(metres(mine->stPos, done.stDestPoint), 2u);  // the store keeps six fraction digits
    EXPECT_EQ(mine->iType, kHistoryDestType);
    EXPECT_EQ(mine->state, UserDataSyncState::New);
}

TEST_F(UICalcServerTest, WithIsUseMyPositionTheStoredStartGoesOutUnchanged) {
    const GeoLocation vehicle = driveEast(kFixLon, kFixLat + 0.002, 4);
    const GeoLocation stored(vehicle.longitude - 30000, vehicle.latitude + 5000);
    calc().setStartOff_strName(vehicle, "我的位置");
    calc().setDestination_strName(GeoLocation(vehicle.longitude, vehicle.latitude + kNorth), "西单");
    calc().getPostionInfo();
    calc().getStartPointInfo()->setStLocation(stored);
    const std::string text = drive(true);
    EXPECT_EQ(startOf(text), stored);
    EXPECT_NE(startOf(text), UILib_RM::Instance().UILib_MM_GetUFOAbsPosition());
    // A named destination is sent with its name.
    EXPECT_NE(text.find("&dest="), std::string::npos) << text;
}

}  // namespace
}  // namespace screenserver
