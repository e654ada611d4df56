// The map demo: renders the sample city through the whole road (reference server,
// download, block cache, parse, GL frame) by day and by night at three scales into
// map-day.png and map-night.png, and with --window opens the phone-sized window with the
// live map in the map panel where a display exists; map-bubble.png shows that window with
// a mark's bubble open. Each step is printed in plain words; the exit code is 0 only when
// every step worked. With --replay the vehicle cursor then follows a drive
// replayed from an NMEA log, pictured in map-replay.png.
//
//   pellox_map_demo --bundle BUILD/Pellox.app --server SERVER_DIR --out OUT_DIR [--window] [--replay LOG]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "RefServerControl.h"
#include "demo/DemoCursor.h"
#include "demo/DemoFrames.h"
#include "demo/DemoMap.h"
#include "demo/DemoOverlays.h"
#include "demo/DemoPicture.h"
#include "demo/DemoPanel.h"
#include "demo/DemoReplay.h"
#include "demo/DemoRoute.h"
#include "demo/DemoSteps.h"
#include "app/AppStartup.h"
#include "engine/net/NetMiddleware.h"
#include "engine/icon/IconMgr.h"
#include "map/control/BMKMapControl.h"
#include "map/labels/MapLabelHooks.h"
#include "overlay/facade/MapFacadeAttach.h"
#include "overlay/facade/MapInterface.h"
#include "overlay/manager/BMKOverlayType.h"
#include "platform/graphics/Font.h"
#include "map/grid/MapScreen.h"
#include "map/mapview/BMKMapView.h"
#include "map/render/MapGLRender.h"
#include "map/style/DrawParaInterface.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/QuitSignals.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace fs = std::filesystem;
using namespace pellox;

namespace {

using demo::argument;
using demo::copyFrame;
using demo::flag;
using demo::say;
using demo::step;

constexpr int kWidth = 640;  // pixels of the 320 x 480 point screen at scale 2
constexpr int kHeight = 960;
constexpr int kLoadMs = 60000;
constexpr int32_t kScales[] = {200, 1000, 5000};

int mapRequests(const RefServerControl& server) {
    int count = 0;
    const auto received = server.received("rrp");
    for (const auto& message : received.value("messages", nlohmann::json::array()))
        if (message.get<std::string>().rfind("10010002", 0) == 0) ++count;
    return count;
}

// The live map in the panel's window, with a day and night button of the demo's own.
void showWindow(BMKMapControl& control, ui::Window& window) {
    ui::View* screen = window.rootViewController()->view();
    auto button = std::make_shared<ui::Button>(ui::Rect(screen->bounds().size.width - 74, 60, 64, 36));
    button->setTitle_forState("昼/夜", 0);
    button->setTitleColor_forState(ui::Color{0.1f, 0.1f, 0.1f, 1}, 0);
    button->setBackgroundColor(ui::Color{1, 1, 1, 0.85f});
    button->addTarget(ui::ControlEvent::TouchUpInside, [&control] {
        // The new mode asks the map for its frame.
        DrawParaInterface::setMapViewDrawMode(control.getMapDrawMode() == 0 ? 1 : 0);
        control.clearMemoryCache();
    });
    screen->addSubview(button);
    window.attachToDisplay();
    say("        the window is open: drag to pan, double-click to zoom in, tap a mark for its bubble,");
    say("        hold for a long press; close it to end the demo");
    foundation::runMainLoop();
}

}  // namespace

int main(int argc, char** argv) {
    foundation::catchQuitSignals();
    const std::string bundle = argument(argc, argv, "--bundle");
    const std::string serverDir = argument(argc, argv, "--server");
    const fs::path out = argument(argc, argv, "--out");
    const bool wantWindow = flag(argc, argv, "--window");
    const std::string replayLog = argument(argc, argv, "--replay");
    if (bundle.empty() || serverDir.empty() || out.empty() || (flag(argc, argv, "--replay") && replayLog.empty())) {
        std::fprintf(stderr,
                     "usage: %s --bundle BUILD/Pellox.app --server SERVER_DIR --out OUT_DIR [--window] [--replay LOG]\n",
                     argv[0]);
        return 2;
    }
    const char* display = std::getenv("DISPLAY");
    const bool canShow = wantWindow && display && *display;
    if (!canShow) setenv("QT_QPA_PLATFORM", "offscreen", 0);

    RefServerControl server(serverDir);
    if (!step("Reference server found", server.ready(),
              "map blocks from 127.0.0.1 port " + std::to_string(server.port("rrp")))) {
        return 1;
    }
    // The app's own bundle without the packaged map store, and a fresh data folder: every
    // block comes from the server.
    const fs::path appRoot = out / "map-demo";
    const fs::path appBundle = appRoot / "Pellox.app";
    std::error_code ec;
    fs::remove_all(appRoot, ec);
    fs::create_directories(appRoot, ec);
    fs::copy(bundle, appBundle, fs::copy_options::recursive, ec);
    if (!ec) fs::remove(appBundle / "mapview", ec);
    if (!ec)
        fs::copy_file(server.clientConfig(), appBundle / "PelloxConfig", fs::copy_options::overwrite_existing, ec);
    if (!step("Bundle copied without its map store and configured for the server", !ec,
              ec ? ec.message() : appBundle.string()))
        return 1;
    foundation::setBundlePath(appBundle.string());

    std::shared_ptr<ui::Window> window;  // the map panel's, once made
    demo::setWayOut([&window] {
        DemoPanel_Close(window);
        DemoRoute_Hide();
        // The block workers stop before the network their downloads go through.
        App_Shutdown();
        foundation::settleMainQueue();
    });
    const std::shared_ptr<BMKMapView> map = DemoMap_Start(kWidth, kHeight);
    if (!map) {
        demo::runWayOut();
        return 1;
    }
    BMKMapControl& control = BMKMapControl::Instance();
    MapGLRender& renderer = MapGLRender::Initance();
    const GeoLocation centre(kMapFirstLongitude, kMapFirstLatitude);
    // Overlays and the vehicle cursor over the map: bubble icons of two keys, a measuring
    // line, a drive route with its start and destination, and the cursor where a previous
    // run left it.
    DemoCursor_SaveStart(centre);
    MapFacade_Attach(control);
    step("Overlays filed over the map", true, DemoOverlays_Add(centre));
    std::string route;
    step("A drive route drawn with its start and destination", DemoRoute_Show(centre, &route), route);
    std::string cursorAt;
    step("Vehicle cursor at the sample city's start position", DemoCursor_Show(centre, &cursorAt), cursorAt);

    const int stripWidth = kWidth * static_cast<int>(std::size(kScales));
    for (const int mode : {0, 1}) {
        const char* name = mode == 0 ? "day" : "night";
        say(std::string("Drawing the sample city by ") + name);
        DrawParaInterface::setMapViewDrawMode(mode);
        control.clearMemoryCache();
        std::vector<uint8_t> strip(static_cast<size_t>(stripWidth) * kHeight * 4, 0);
        for (size_t i = 0; i < std::size(kScales); ++i) {
            control.setCenterCoordinate_MapScale_mapAzimuth_animated(centre, kScales[i], -1, false);
            const bool loaded = demo::drawUntilLoaded(control, renderer, kLoadMs);
            step("Scale " + std::to_string(kScales[i]) + ": every block on screen drawn", loaded,
                 std::to_string(demo::drawnBlocks(control)) + " of " +
                     std::to_string(control.getScreenBlockID().size()) + " blocks");
            copyFrame(map->drawingLayer()->contents(), &strip, stripWidth, kWidth * static_cast<int>(i));
        }
        const fs::path picture = out / (std::string("map-") + name + ".png");
        const gfx::Image image = gfx::Image::fromPremultiplied(stripWidth, kHeight, std::move(strip));
        step("Picture written", demo::writePicture(image, picture.string()),
             picture.string() + " (scales 200, 1000 and 5000, side by side)");
    }
    const int requests = mapRequests(server);
    step("The blocks came from the server", requests > 0,
         std::to_string(requests) + " map-block requests (service 10010002), kept in the block cache");

    if (!replayLog.empty()) {
        say("Driving the cursor from the GPS log " + replayLog);
        DrawParaInterface::setMapViewDrawMode(0);
        control.clearMemoryCache();
        control.setCenterCoordinate_MapScale_mapAzimuth_animated(centre, kScales[1], -1, false);
        std::string drove;
        step("The cursor followed the replayed drive", DemoReplay_Drive(replayLog, [&] {
                 control.setCenterCoordinate_MapScale_mapAzimuth_animated(MapInterface::getUFOUserLocation(),
                                                                          kScales[1], -1, false);
                 renderer.fireDrawMapEvent();
                 renderer.render(nullptr);
             }, &drove), drove);
        demo::drawUntilLoaded(control, renderer, kLoadMs);
        std::vector<uint8_t> frame(static_cast<size_t>(kWidth) * kHeight * 4, 0);
        copyFrame(map->drawingLayer()->contents(), &frame, kWidth, 0);
        const fs::path picture = out / "map-replay.png";
        step("Picture written",
             demo::writePicture(gfx::Image::fromPremultiplied(kWidth, kHeight, std::move(frame)), picture.string()),
             picture.string() + " (the cursor where the drive ended)");
    }

    // The map panel in the phone window (offscreen unless shown) with a mark's bubble open.
    DrawParaInterface::setMapViewDrawMode(0);
    control.clearMemoryCache();
    control.setCenterCoordinate_MapScale_mapAzimuth_animated(centre, kScales[1], -1, false);
    window = DemoPanel_Window(map);
    std::string bubble;
    step("The map panel in the phone window with the bubble of a mark open",
         DemoPanel_BubblePicture(*window, control, renderer, kOverlayUserMarkLayer, DemoOverlays_Bookstore(centre),
                                 (out / "map-bubble.png").string(), &bubble),
         bubble);
    if (wantWindow && !canShow) {
        say("No display here (DISPLAY is not set): the live map window is not opened.");
    } else if (canShow) {
        MapInterface::deleteAnimate();
        control.setCenterCoordinate_MapScale_mapAzimuth_animated(centre, kScales[1], -1, false);
        showWindow(control, *window);
    }
    demo::runWayOut();
    say(demo::failures() == 0 ? "Map demo finished: every step worked."
                      : "Map demo failed: " + std::to_string(demo::failures()) + " step(s).");
    return demo::failures() == 0 ? 0 : 1;
}
