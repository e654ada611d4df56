// The drive demo: plans a drive route across the sample city on the reference server,
// starts guidance and drives the route, simulated at 60 km/h on a hand-advanced clock
// (seconds of running for minutes of driving), or with --replay from a GPS log through
// map matching. It writes the timeline (timeline.jsonl, one JSON line per event), a map
// frame with the route and the cursor at every guide point, at the reroute and at the
// arrival (frames/), and a contact sheet of the frames (contact.png). Guidance's prompts
// are spoken through the sound manager into WAV files (audio/), each request and
// withdrawal a line of the timeline. The destination goes into the user's history and the
// drive is recorded (its live line on the frames) and stored as a track at the arrival. Each step is printed in plain words; the exit code is
// 0 only when every step worked.
//
//   pellox_drive_demo --bundle BUILD/Pellox.app --server SERVER_DIR --out OUT_DIR [--replay LOG.nmea]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "RefServerControl.h"
#include "app/AppStartup.h"
#include "demo/DemoCursor.h"
#include "demo/DemoFrames.h"
#include "demo/DemoMap.h"
#include "demo/DemoPictureCode.h"
#include "demo/DemoPicture.h"
#include "demo/DemoPrompts.h"
#include "demo/DemoSearch.h"
#include "demo/DemoSteps.h"
#include "demo/DemoUserData.h"
#include "demo/DriveTimeline.h"
#include "demo/DriveWatch.h"
#include "engine/icon/IconMgr.h"
#include "engine/sound/SoundManager.h"
#include "guide/control/DriveRouteControl.h"
#include "guide/events/GuideEventIds.h"
#include "guide/events/RGDelegate.h"
#include "guide/events/RGProtocol.h"
#include "guide/events/SendEvent.h"
#include "guide/guidance/GuideClock.h"
#include "guide/guidance/GuideControl.h"
#include "guide/guidance/RouteGuide.h"
#include "guide/mapitems/GuideMapItems.h"
#include "guide/server/RGCalcRouteControl.h"
#include "guide/server/RGServer.h"
#include "map/control/BMKMapControl.h"
#include "map/grid/MapScreen.h"
#include "map/labels/MapLabelHooks.h"
#include "map/mapview/BMKMapView.h"
#include "map/render/MapGLRender.h"
#include "matching/service/RoadMatchingService.h"
#include "matching/simulation/SimulatorGuide.h"
#include "overlay/facade/MapFacadeAttach.h"
#include "overlay/facade/MapInterface.h"
#include "overlay/manager/BMKOverlayType.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/QuitSignals.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Font.h"
#include "platform/location/NmeaReader.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Application.h"

namespace fs = std::filesystem;
using namespace pellox;

namespace {

using demo::argument;
using demo::say;
using demo::step;

constexpr int kLoadMs = 60000;
// The longest what follows one replayed fix (matching's step, route matching, downloads,
// guidance, a new route) may take, even on a loaded machine.
constexpr int kMatchStepMs = 30000;
constexpr int32_t kFrameScale = 1000;
constexpr int kSpeedKmh = 60;
constexpr int64_t kEpochSeconds = 1378022400;  // the drive's clock starts here
constexpr int32_t kRouteKinds[] = {kOverlayDriveRoutes, kOverlayDriveGuidePoints, kOverlayRouteStart, kOverlayRouteDest};
// Start: this offset from the sample city's centre (the server puts it on the nearest
// road); the destination: the nearest place the keyword finds from there.
constexpr int32_t kStartOffset[2] = {-60000, -60000};
constexpr const char* kDestKeyword = "博物馆";

// Renders the map round the car and keeps the frame.
class FrameTaker {
  public:
    FrameTaker(BMKMapControl& control, MapGLRender& renderer, BMKMapView& map, fs::path folder)
        : control_(control), renderer_(renderer), map_(map), folder_(std::move(folder)) {}

    bool take(const std::string& caption) {
        GeoLocation at;
        float angle = 0;
        RGServer::getUfoInfo_angle(&at, &angle);
        if (!at.isValid()) at = RGServer::getRouteStartPoint();
        control_.setCenterCoordinate_MapScale_mapAzimuth_animated(at, kFrameScale, -1, false);
        const bool loaded = demo::drawUntilLoaded(control_, renderer_, kLoadMs);
        std::vector<uint8_t> screen(static_cast<size_t>(demo::kFrameWidth) * demo::kFrameHeight * 4, 0);
        demo::copyFrame(map_.drawingLayer()->contents(), &screen, demo::kFrameWidth, 0);
        char name[64];
        std::snprintf(name, sizeof name, "%03zu-%s.png", sheet.size() + 1, caption.c_str());
        const bool written = demo::writePicture(
            gfx::Image::fromPremultiplied(demo::kFrameWidth, demo::kFrameHeight, screen), (folder_ / name).string());
        sheet.add(screen, caption);
        return loaded && written;
    }

    demo::ContactSheet sheet;

  private:
    BMKMapControl& control_;
    MapGLRender& renderer_;
    BMKMapView& map_;
    fs::path folder_;
};

// The current drive route on the map with its guide points, start and destination, drawn
// anew (after a reroute). Route drawing notes the routes it drew itself: one noted as
// drawn beforehand is taken to be on the map and is never drawn.
void showRoute() {
    for (const int32_t kind : kRouteKinds) RGServer::setRouteDispState_state(kind, false);
    for (const int32_t kind : kRouteKinds) RGServer::setRouteDispState_state(kind, true);
}

// What guidance showed after the last move: kept for the arrival, after which the demo
// drive starts over at once.
nlohmann::json lastState;

// Lets the main thread deliver what guidance sent, then turns the delegates' events into
// timeline lines (and frames at a reroute and the arrival).
void drainEvents(demo::DriveEvents& events, DriveTimeline& timeline, FrameTaker& frames, int* frameFailures) {
    foundation::settleMainQueue();
    while (!events.pending.empty()) {
        const uint16_t id = events.pending.front();
        events.pending.pop_front();
        nlohmann::json extra = nlohmann::json::object();
        if (id == kRGEventGuideArrive) {
            for (const char* key : {"rest", "rest_time", "guide", "dist"}) extra[key] = lastState.value(key, nlohmann::json());
        }
        if (id == kRGEventRerouteSuccess) showRoute();
        timeline.add(demo::driveClockMs(), demo::driveEventName(id), id, extra);
        if (id == kRGEventGuideArrive || id == kRGEventRerouteSuccess) {
            if (!frames.take(demo::driveEventName(id))) ++*frameFailures;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    foundation::catchQuitSignals();
    const std::string bundle = argument(argc, argv, "--bundle");
    const std::string serverDir = argument(argc, argv, "--server");
    const fs::path out = argument(argc, argv, "--out");
    const std::string replay = argument(argc, argv, "--replay");
    if (bundle.empty() || serverDir.empty() || out.empty()) {
        std::fprintf(stderr,
                     "usage: %s --bundle BUILD/Pellox.app --server SERVER_DIR --out OUT_DIR [--replay LOG.nmea]\n",
                     argv[0]);
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);

    RefServerControl server(serverDir);
    if (!step("Reference server found", server.ready(),
              "routes and map blocks from 127.0.0.1 port " + std::to_string(server.port("rrp"))))
        return 1;
    const fs::path appRoot = out / "app";
    const fs::path appBundle = appRoot / "Pellox.app";
    std::error_code ec;
    fs::remove_all(out, ec);
    fs::create_directories(out / "frames", ec);
    fs::create_directories(appRoot, ec);
    fs::copy(bundle, appBundle, fs::copy_options::recursive, ec);
    if (!ec)
        fs::copy_file(server.clientConfig(), appBundle / "PelloxConfig", fs::copy_options::overwrite_existing, ec);
    if (!step("Bundle copied and configured for the server", !ec, ec ? ec.message() : appBundle.string())) return 1;
    foundation::setBundlePath(appBundle.string());
    demo::speakIntoFolder(out / "audio");

    demo::DriveEvents events;
    demo::setWayOut([&events] {
        RGDelegate::Instance().deallocRGDelegate(&events);
        SendEvent::setEventBridge(nullptr);
        App_Shutdown();
        foundation::settleMainQueue();
    });
    // From here every end goes through the way out.
    const auto end = [](int status) {
        demo::runWayOut();
        return status;
    };
    const std::shared_ptr<BMKMapView> map = DemoMap_Start(demo::kFrameWidth, demo::kFrameHeight);
    if (!map) return end(1);
    BMKMapControl& control = BMKMapControl::Instance();
    MapGLRender& renderer = MapGLRender::Initance();
    const GeoLocation centre(kMapFirstLongitude, kMapFirstLatitude);
    GeoLocation start(centre.longitude + kStartOffset[0], centre.latitude + kStartOffset[1]);
    GeoLocation dest;
    bool planOfLog = false;
    if (!replay.empty()) {
        // The log's own request, when it comes with one (LOG.route.json beside LOG.nmea).
        fs::path plan = replay;
        plan.replace_extension(".route.json");
        std::ifstream in(plan);
        const nlohmann::json values = nlohmann::json::parse(in, nullptr, false);
        if (!values.is_discarded() && values.contains("start") && values.contains("dest")) {
            start = GeoLocation(values["start"][0].get<int32_t>(), values["start"][1].get<int32_t>());
            dest = GeoLocation(values["dest"][0].get<int32_t>(), values["dest"][1].get<int32_t>());
            planOfLog = true;
        }
    }
    if (!planOfLog) {
        const std::optional<GeoLocation> place = DemoSearch_FindPlace(kDestKeyword, start);
        if (!place) return end(1);
        dest = *place;
    }
    step("Sound manager and speech started", SM_Init() == 0 && SM_Enable(1) == 0 && SM_StartTask() == 0,
         "prompts into " + (out / "audio").string());
    DemoPrompts prompts;
    DemoCursor_SaveStart(start);
    MapFacade_Attach(control);
    MapInterface::setUFOLocationState(true);
    App_WireRouteCalculation();

    // Guidance and the simulated drive on the drive's clock.
    demo::useDriveClock(kEpochSeconds);
    SimulatorGuide& simulator = SimulatorGuide::Instance();
    simulator.setHandClock(true);
    GuideControl& guide = GuideControl::Instance();
    demo::PromptNotes promptNotes;
    RGDelegate::Instance().setRGDelegate(&events);
    DriveTimeline timeline;
    if (!step("Timeline opened", timeline.open((out / "timeline.jsonl").string()), (out / "timeline.jsonl").string()))
        return end(1);
    FrameTaker frames(control, renderer, *map, out / "frames");
    int frameFailures = 0;

    RouteCalcInfo request;
    request.iModel = kRouteModelDrive;
    request.iRCType = 1;
    request.stStartPoint = start;
    request.stDestPoint = dest;
    RGServer::RG_StartCalcRoute(request);
    const bool answered = foundation::waitOnMainUntil([&] { return !events.pending.empty(); }, kLoadMs);
    const bool planned = answered && events.pending.front() == kRGEventCalcRouteFinish;
    const auto summary = RGServer::getDriveAllRouteInfo();
    if (!step("A drive route planned across the sample city (service 10040001)", planned && summary,
              summary ? std::to_string(summary->ulTotalLen) + " m, " + std::to_string(summary->ulCostTime) + " s, " +
                            std::to_string(RGServer::getDriveRouteGuidePosCnt(kUseKindAll)) + " guide points"
                      : !answered ? "the route planning did not end in time"
                      : events.pending.front() == kRGEventCalcRouteNetFail ? "the route server did not answer in time"
                                                                            : "the server found no route between the two"))
        return end(1);
    showRoute();
    demo::rememberDestination(dest);
    drainEvents(events, timeline, frames, &frameFailures);

    // The screens' event bridge, until they exist: guidance's map-item events handled on
    // the main thread, so that the frames show the bubble and the camera icons.
    SendEvent::setEventBridge([](uint16_t id) {
        foundation::performOnMainThread([id] { GuideMapItems::Instance().dealUIEvent(id); });
    });
    step("Guidance started", RGServer::startGudie() == 1);
    demo::startTrack();
    timeline.add(demo::driveClockMs(), "guidance_started", 0);
    promptNotes.note(prompts, timeline);
    if (!frames.take("start")) ++frameFailures;
    int lastPoint = demo::currentGuidePoint();
    size_t lastCameras = 0;
    uint32_t reroutes = guide.rerouteRequests();
    bool arrived = false;
    bool restarted = false;

    // After each move: guide point advances, reroute requests and the events.
    auto observe = [&] {
        demo::stopIfAsked();
        guide.waitIdle();
        // Counted, so that a request answered within one move is not missed; before the
        // events, so that a request comes before its answer.
        for (const uint32_t asked = guide.rerouteRequests(); reroutes < asked; ++reroutes)
            timeline.add(demo::driveClockMs(), "reroute_request", 0);
        drainEvents(events, timeline, frames, &frameFailures);
        const int point = demo::currentGuidePoint();
        if (point >= 0 && point != lastPoint && RGServer::getDriveIsStartGuide()) {
            timeline.add(demo::driveClockMs(), "guide_point", kUIEventGuidePointBubbleOn);
            if (!frames.take("guide-" + std::to_string(point))) ++frameFailures;
        }
        lastPoint = point;
        // The camera icons on the map: the route's and the camera warnings'.
        const size_t cameras = guide.getDrawGuideEEyeData().size() + guide.getDrawEEyeData().size();
        if (cameras != lastCameras) {
            timeline.add(demo::driveClockMs(), "camera_icons", 0, {{"count", cameras}});
            if (cameras > lastCameras && !frames.take("camera-" + std::to_string(cameras))) ++frameFailures;
            lastCameras = cameras;
        }
        lastState = DriveTimeline::state();
        promptNotes.note(prompts, timeline);
        demo::waitSpoken();
    };

    if (replay.empty()) {
        // The simulated drive, as the simulated-drive screen runs it: matching passes
        // simulated positions on while it runs.
        RoadMatchingService::setRoadMatchServicePause(0);
        RGServer::changeDSState(0);
        simulator.setSimulatorSpeed(kSpeedKmh);
        timeline.add(demo::driveClockMs(), "demo_drive_started", 0, {{"speed_kmh", kSpeedKmh}});
        const int maxSteps = static_cast<int>(summary->ulTotalLen / (kSpeedKmh / 3.6 * 0.1)) + 600;
        for (int i = 0; i < maxSteps && !restarted; ++i) {
            simulator.tick();
            demo::moveDriveClock(SimulatorGuide::kStepMs);
            observe();
            if (timeline.count("arrival") > 0 && !arrived) {
                arrived = true;
                demo::storeTrackAtArrival();
            }
            if (arrived && RGServer::getDriveIsStartGuide() && simulator.passedDistance() < 20.0f) {
                restarted = true;
                timeline.add(demo::driveClockMs(), "demo_drive_restarted", 0);
            }
        }
        RGServer::changeDSState(1);
        RoadMatchingService::setRoadMatchServicePause(1);
        step("Driven to the destination at 60 km/h", arrived,
             std::to_string(demo::driveClockMs() / 1000) + " s on the drive's clock, " +
                 std::to_string(timeline.count("guide_point")) + " guide points passed");
        step("Exactly one arrival, and the demo drive started over after 1 s", timeline.count("arrival") == 1 && restarted);
    } else {
        // The log is read as it is driven, a piece at a time, a recorded fix a second on
        // the drive's clock. Before the clock moves on, matching's step, route matching
        // and the downloads it asked for, guidance and any route asked of the server are
        // waited for, however long they take (a loaded machine slows the replay, it does
        // not outrun it); then the estimate carries the car on to the next fix, a
        // position at a time, each taken by guidance before the next.
        RoadMatchingService::setHandClock(true);
        DriveRouteControl& routes = DriveRouteControl::Instance();
        const RGCalcRouteControl& calc = RGCalcRouteControl::Instance();
        const auto settle = [&] {
            guide.waitIdle();  // most often all there is to wait for, and woken at once
            foundation::waitOnMainUntil(
                [&] {
                    return RoadMatchingService::idle() && guide.waitIdle(0) && !calc.isCalculating() &&
                           routes.getRouteCalcState() == DriveRouteControl::kCalcIdle;
                },
                kMatchStepMs);
            observe();
        };
        // The drive's clock only moves on.
        const auto clockTo = [](int64_t ms) {
            if (ms > demo::driveClockMs()) demo::moveDriveClock(ms - demo::driveClockMs());
        };
        settle();
        std::vector<PlatformLocation> fixes;
        pellox::location::NmeaReader reader([&](const PlatformLocation& fix) { fixes.push_back(fix); });
        std::ifstream in(replay, std::ios::binary);
        size_t driven = 0;
        char piece[16384];
        while (in && !arrived) {
            in.read(piece, sizeof piece);
            reader.feed(piece, static_cast<size_t>(in.gcount()));
            if (!in) reader.finish();
            for (const PlatformLocation& fix : fixes) {
                ++driven;
                const int64_t fixMs = static_cast<int64_t>(driven) * 1000;
                clockTo(fixMs);
                RoadMatchingService::addGPSLogPos(fix);
                settle();
                for (long left = 1000; !arrived && RoadMatchingService::advanceClock(&left);) {
                    clockTo(fixMs + 1000 - left);
                    settle();
                    arrived = timeline.count("arrival") > 0;
                }
                clockTo(fixMs + 1000);
                if (arrived || timeline.count("arrival") > 0) {
                    arrived = true;
                    demo::storeTrackAtArrival();
                    break;
                }
            }
            fixes.clear();
        }
        RoadMatchingService::setHandClock(false);
        step("GPS log read as it was driven", driven > 0 && !in.bad(), std::to_string(driven) + " fixes from " + replay);
        step("Left the route, rerouted and guided on the new route", timeline.count("reroute_request") >= 1 &&
                                                                        timeline.count("rerouted") >= 1,
             std::to_string(timeline.count("reroute_request")) + " reroute request(s), " +
                 std::to_string(timeline.count("rerouted")) + " new route(s)");
        step("Driven from the log to the destination", arrived);
    }
    RGServer::stopGuide();
    timeline.add(demo::driveClockMs(), "guidance_stopped", 0);
    promptNotes.note(prompts, timeline);
    demo::waitSpoken();
    const bool timelineWhole = timeline.close();
    step("Timeline written", timelineWhole,
         (out / "timeline.jsonl").string() + " (" + std::to_string(timeline.lines()) + " events" +
             (timeline.lost() ? ", " + std::to_string(timeline.lost()) + " not written" : std::string()) + ")");
    step("Frames written with the route and the cursor", frameFailures == 0 && frames.sheet.size() > 0,
         std::to_string(frames.sheet.size()) + " frames in " + (out / "frames").string());
    step("Contact sheet written", frames.sheet.write((out / "contact.png").string()), (out / "contact.png").string());
    const size_t empty = demo::dropEmptyWavs(out / "audio");
    const size_t spoken = demo::wavFiles(out / "audio").size();
    step("Prompts spoken into WAV files", timeline.count("prompt_request") > 0 && spoken > 0,
         std::to_string(timeline.count("prompt_request")) + " requests, " +
             std::to_string(timeline.count("prompt_cancel")) + " cancels (" + std::to_string(promptNotes.withdrawn()) +
             " withdrawn), " + std::to_string(spoken) + " files in " + (out / "audio").string() +
             (empty ? ", " + std::to_string(empty) + " without sound removed" : std::string()));

    demo::signUpAndMerge([&server](long stamp) { return demo::pictureCodeOf(server, stamp); });

    // The merge the sign-up started ends before the stores, with every worker.
    demo::runWayOut();
    say(demo::failures() == 0 ? "Drive demo finished: every step worked."
                              : "Drive demo failed: " + std::to_string(demo::failures()) + " step(s).");
    return demo::failures() == 0 ? 0 : 1;
}
