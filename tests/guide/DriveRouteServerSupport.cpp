/*
 * Runs drive route calculations against the reference server and records what comes out of them.
 * SetUp loads the server's client configuration, starts the channel and replaces two of the
 * control's links, the sound sink and the event delegate with recorders. Events arrive on the main
 * thread and need no lock, while prompts, shapes and the vehicle are shared with other threads
 * under lock_. TearDown first lets all work finish and only then removes the recorders, since a
 * running calculation would still call into the fixture. Between them, helpers build requests and
 * their expected texts, set the server's next replies and wait for events.
 */
#include "DriveRouteServerSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/config/Config.h"
#include "engine/net/NetMiddleware.h"
#include "engine/net/URLEnCode.h"
#include "engine/os/Tuning.h"
#include "engine/sound/SoundManager.h"
#include "guide/control/DriveRouteControl.h"
#include "guide/events/GuideEventIds.h"
#include "guide/events/RGDelegate.h"
#include "guide/prompt/RG_SoundManage.h"
#include "guide/server/RGCalcRouteControl.h"
#include "guide/server/RGServer.h"
#include "platform/foundation/RunLoop.h"
#include "support/wait/WaitFor.h"

namespace guidetest {

DriveRouteControl& DriveRouteServerTest::control() {
    return DriveRouteControl::Instance();
}

void DriveRouteServerTest::SetUp() {
    ASSERT_TRUE(server_.ready()) << "no reference server in $PELLOX_REFSERVER_DIR";
    ASSERT_TRUE(server_.clear());
    const char* routes = std::getenv("PELLOX_ROUTES");
    ASSERT_TRUE(routes);
    std::ifstream in(std::string(routes) + "/requests.json");
    ASSERT_TRUE(in) << "no requests.json in " << routes;
    requests_ = nlohmann::json::parse(in);

    const std::string res = server_.folder() + "/res";
    std::filesystem::create_directories(res);
    UPF_Config_Reset();
    // The configuration has to be in place before the channel is started with Net_Init.
    ASSERT_EQ(0, UPF_Config_Load(server_.clientConfig().c_str(), res.c_str()));
    Net_Init();
    Net_Enable();

    RGCalcRouteControl::Instance();  // the reroute delegate of the drive control
    control().ClearAllRouteInfo();
    control().setIsStartGuide(false);
    control().ResetRouteGuideInfo(1);
    // Guidance's links stay; matching's are the fixture's recorders.
    savedLinks_ = control().links();
    // Starts from a copy of the present links, so only the two replaced below change. Both lambdas
    // hold a pointer to this fixture; TearDown must put savedLinks_ back before the fixture is
    // destroyed.
    DriveRouteLinks links = savedLinks_;
    links.matchedPosition = [this] {
        std::lock_guard<std::mutex> g(lock_);
        return vehicle_;
    };
    links.setRGRoute = [this](std::shared_ptr<const RouteShape> shape) {
        std::lock_guard<std::mutex> g(lock_);
        shapes_.push_back(shape ? static_cast<long>(shape->size()) : -1);
    };
    control().setLinks(links);
    RG_SoundManage::setSinkForTest([this](const tagSM_SoundData_t& request) {
        std::lock_guard<std::mutex> g(lock_);
        prompts_.emplace_back(request.acText);
        return 0;
    });
    RGDelegate::Instance().setRGDelegate(this);
}

void DriveRouteServerTest::TearDown() {
    // A test that stopped early may have left the server holding a reply. Without this release the
    // wait that follows could run into its time limit.
    server_.hold(false);
    EXPECT_TRUE(waitIdle());
    RGDelegate::Instance().deallocRGDelegate(this);
    RG_SoundManage::setSinkForTest(nullptr);
    control().setLinks(savedLinks_);
    control().setIsStartGuide(false);
    control().ResetRouteGuideInfo(1);  // no reroute left waiting for the next case
    control().ClearAllRouteInfo();
    Net_Shutdown();
    pellox::tuning::reset();
    server_.clear();
    UPF_Config_Reset();
}

// The name of the case must exist in requests.json, otherwise at() throws. The destination name
// set here goes into the request text only if the test also sets cRequireNameFlag to 1.
RouteCalcInfo DriveRouteServerTest::caseRequest(const std::string& name) const {
    const nlohmann::json& values = requests_.at(name);
    RouteCalcInfo request;
    request.iModel = kRouteModelDrive;
    request.stStartPoint = GeoLocation(values["start"][0].get<int32_t>(), values["start"][1].get<int32_t>());
    request.stDestPoint = GeoLocation(values["dest"][0].get<int32_t>(), values["dest"][1].get<int32_t>());
    request.iRCType = values["condition"].get<int32_t>();
    request.DestPtName = "地图上的位置";
    return request;
}

bool DriveRouteServerTest::service(nlohmann::json options) const {
    // A whole reply carried with another status.
    if (options.contains("reply_status")) {
        // Goes out as a command of its own, so of the other options only the count is passed on, 1
        // if it is not given.
        const nlohmann::json status = {{"cmd", "status"}, {"code", "10040001"}, {"status", options["reply_status"]},
                                       {"count", options.value("count", 1)}};
        return server_.command(status).value("ok", false);
    }
    // The options came by value, so adding the command and the code leaves the caller's object as
    // it was.
    options["cmd"] = "service";
    options["code"] = "10040001";
    return server_.command(options).value("ok", false);
}

std::vector<std::string> DriveRouteServerTest::driveTexts() const {
    std::vector<std::string> out;
    for (const auto& message : server_.received("rrp").value("messages", nlohmann::json::array())) {
        const std::string text = message.get<std::string>();
        // Asks whether the text starts with the drive route code; other messages received on the
        // same service are left out.
        if (text.rfind("10040001", 0) == 0) out.push_back(text);
    }
    return out;
}

void DriveRouteServerTest::clearRecords() {
    events.clear();
    std::lock_guard<std::mutex> g(lock_);
    prompts_.clear();
    shapes_.clear();
}

void DriveRouteServerTest::planWhole(const std::string& name, RouteCalcInfo* request) {
    clearRecords();
    ASSERT_TRUE(server_.clear());
    *request = caseRequest(name);
    RGServer::RG_StartCalcRoute(*request);
    ASSERT_TRUE(waitEvent(kRGEventDownLoadFinish));
    ASSERT_TRUE(waitIdle());
    // Forgets only the fixture's records. The server still lists the planned request, so tests
    // that use this helper count it as the first of their texts.
    clearRecords();
    setVehicle(vehicleAt(*request));
}

LocationOut DriveRouteServerTest::vehicleAt(const RouteCalcInfo& request) {
    LocationOut at;
    at.longitude = request.stStartPoint.longitude;
    at.latitude = request.stStartPoint.latitude;
    at.bearing = 90;
    at.speed = 12.0f;
    at.onRoad = 1;
    return at;
}

std::string DriveRouteServerTest::expectedText(const RouteCalcInfo& r) {
    std::string text = "10040001start_x=" + std::to_string(r.stStartPoint.longitude) +
                       "&start_y=" + std::to_string(r.stStartPoint.latitude) +
                       "&goal_x=" + std::to_string(r.stDestPoint.longitude) +
                       "&goal_y=" + std::to_string(r.stDestPoint.latitude) + "&condition=" + std::to_string(r.iRCType);
    // Follows the rule of the client: a direction of -1 or 0 is not written. The flag at the end
    // is a small integer that to_string promotes to int, so it appears as "0" or "1" and not as a
    // character code.
    if (r.iUFOAbsDir > 0) text += "&ufodir=" + std::to_string(r.iUFOAbsDir);
    if (r.cRequireNameFlag == 1) text += "&dest=" + URLEnCode::url_encode_NSString(r.DestPtName);
    return text + "&reroute=" + std::to_string(r.cReRouteFlag) + "&eeye_type=1&key=" + UPF_Config_GetServiceKey() +
           "&vercode=98";
}

bool DriveRouteServerTest::waitEvent(uint16_t id, size_t count, int timeoutMs) {
    // Events are delivered on the main thread, so the main queue has to be served while waiting; a
    // plain sleep here would keep them from arriving.
    return pellox::foundation::waitOnMainUntil([&] { return eventCount(id) >= count; }, timeoutMs);
}

bool DriveRouteServerTest::waitIdle() {
    const bool idle = pellox::test::waitFor(
        [] { return !RGCalcRouteControl::Instance().isCalculating() && control().requestListSize() == 0; },
        std::chrono::seconds(30));
    // The calculation may be over while its events are still queued for the main thread. Serving
    // that queue afterwards lets a test compare the complete list of events, and also see that
    // none came.
    pellox::foundation::settleMainQueue();
    return idle;
}

size_t DriveRouteServerTest::eventCount(uint16_t id) const {
    size_t n = 0;
    for (uint16_t e : events) n += e == id;
    return n;
}

std::vector<std::string> DriveRouteServerTest::prompts() const {
    std::lock_guard<std::mutex> g(lock_);
    return prompts_;
}

std::vector<long> DriveRouteServerTest::shapes() const {
    std::lock_guard<std::mutex> g(lock_);
    return shapes_;
}

void DriveRouteServerTest::setVehicle(const LocationOut& at) {
    std::lock_guard<std::mutex> g(lock_);
    vehicle_ = at;
}

}  // namespace guidetest
