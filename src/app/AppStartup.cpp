#include "app/AppStartup.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/AppContent.h"
#include "app/EngineEvents.h"
#include "app/PhoneIF.h"
#include "app/ScreenSize.h"
#include "engine/config/Config.h"
#include "engine/edb/EDB.h"
#include "engine/icon/IconMgr.h"
#include "engine/net/NetMiddleware.h"
#include "engine/os/Tuning.h"
#include "engine/os/THP.h"
#include "engine/os/UPF.h"
#include "engine/os/UserNotice.h"
#include "engine/sound/SoundManager.h"
#include "guide/control/DriveRouteControl.h"
#include "guide/events/SendEvent.h"
#include "guide/server/RGServer.h"
#include "map/control/BMKMapControl.h"
#include "map/data/MapDataHooks.h"
#include "map/grid/MapScreen.h"
#include "matching/location/LocationProvider.h"
#include "matching/records/LocationInt.h"
#include "matching/service/RoadMatchingService.h"
#include "overlay/facade/MapFacadeAttach.h"
#include "overlay/facade/MapInterface.h"
#include "overlay/panel/SDKMap.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/gl/Context.h"
#include "platform/life/WayOut.h"
#include "platform/ui/Application.h"
#include "screens/framework/Toast.h"
#include "screens/framework/UIEventSendAndBind.h"
#include "screens/framework/UILib_UIDef.h"
#include "search/longpress/LongPressSrcControl.h"
#include "userdata/account/TokenRenewal.h"
#include "userdata/layers/UserDataMapSource.h"
#include "userdata/sync/Login.h"

namespace {

// How long a token renewal in flight may take to end on the way out: well within the 5 s a
// phone gives an app to end. Past it the network's stop cuts it, and the next start sends its
// token again.
constexpr pellox::tuning::Wait kRenewalEndBound{"app.wayout.renewal", 3000};

}  // namespace

void App_LoadConfig(const char* resPath) {
    const std::string res = resPath ? resPath : "";
    // Built whole: a long bundle path is never cut to another file's name.
    const std::string file = res + "/PelloxConfig";
    if (UPF_Config_Load(file.c_str(), res.c_str()) != 0)
        UPF_ConsoleLog("[Start] the configuration %s could not be loaded whole (see above): "
                       "starting with what it gave\n", file.c_str());
}

void App_InitPlatform(int32_t width, int32_t height) {
    // The map's GL display opens meanwhile.
    pellox::gl::Context::openDisplayAhead();
    PhoneIF::GetInstance()->Init();
    const std::string resPath = pellox::foundation::bundlePath();
    Screen_SetSize(width, height);
    App_LoadConfig(resPath.c_str());
    App_CheckDataFolder();
}

bool App_CheckDataFolder() {
    const char* edb = UPF_Config_GetEDBPath();
    const std::string folder = edb ? edb : "";
    if (folder.empty()) {
        // No configuration, or one without its data folder: nothing names where to save.
        UPF_ConsoleLog("[Start] the configuration names no data folder: nothing is saved\n");
        pellox::notice::say(kNoDataFolderText);
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const pellox::db::FolderWrite probe = pellox::db::DB_ProbeFolder(folder);
    if (probe == pellox::db::FolderWrite::Full) {
        UPF_ConsoleLog("[Start] the data folder %s takes no file: the device is full; nothing is saved\n",
                       folder.c_str());
        pellox::notice::say(kDiskFullText);
    } else if (probe == pellox::db::FolderWrite::Refused) {
        UPF_ConsoleLog("[Start] the data folder %s cannot be written: nothing is saved\n", folder.c_str());
        pellox::notice::say(kDataFolderUnwritableText);
    }
    return probe == pellox::db::FolderWrite::Takes;
}

int App_StartEngine(int32_t /*width*/, int32_t /*height*/) {
    // A start after a way out in the same process (tests): services are made again, and
    // workers may wait on the main thread again.
    pellox::life::startAgain();
    Login::Instance().resume();
    // The server may have spent the refresh token already: its new pair must be kept, or the
    // login ends at the next start. Nothing waits when no renewal is in flight.
    pellox::life::atWayOut(pellox::life::Stage::kServerAnswer, "token renewal in flight", [] {
        TokenRenewal::Instance().letInFlightEnd(std::chrono::milliseconds(pellox::tuning::ms(kRenewalEndBound)));
    });
    App_PreInit();
    App_CheckDataVersions();
    App_InitModules();
    App_RegisterEventCallbacks();
    App_StartModules();
    App_DataVersionsStarted();
    return 0;
}

void App_PreInit() {
    App_InitLayoutTable();
    UPF_InitRegistries();
    App_InitMapScreen();
}

void App_InitMapScreen() {
    MapScreen_Set(MapScreenInfo{Screen_GetWidth(), Screen_GetHeight(),
                                static_cast<float>(pellox::ui::Screen::scale())});
}

namespace {

// Without a reachable server the map stays empty where nothing was cached: the user is
// told so once, not at every failed download.
void sayServerUnreachable() {
    pellox::foundation::performOnMainThread([] {
        static bool said = false;
        if (said) return;
        said = true;
        Toast::makeText(kServerUnreachableText)->setGravity_view(ToastGravityBottom, nullptr)->show();
    });
}

}  // namespace

void App_AttachMap() {
    SDKMap::getSDKMapViewObject();
    MapFacade_Attach(BMKMapControl::Instance());
    LongPressSrcControl::Instance()->attach(BMKMapControl::Instance());
    MapData_SetDownloadFailed(&sayServerUnreachable);
    // What the map shows lets go of the engine's data before the workers behind it stop.
    pellox::life::atWayOut(pellox::life::Stage::kMapViews, "map views", [] {
        BMKMapControl& map = BMKMapControl::Instance();
        if (MapInterface::mapControl() == &map) MapFacade_Detach(map);
        LongPressSrcControl::Instance()->detach(map);
        UserDataMapSource::detach();
    });
}

void App_InitModules() {
    Net_Init();
    SM_Init();
    SM_Enable(1);
    THP_Init();
    IconMgr_Init();
}

void App_RegisterEventCallbacks() {
    EDB_SetListener(EngfireEventCallback, nullptr);
    Net_SetEventCallback(EngfireEventCallback, nullptr);
    // Guidance and the location provider fire straight into the screens' event bridge.
    SendEvent::setEventBridge(UIEventSendAndBind::fireEvent);
    LocationProvider::GetInstance().hooks().fireEvent = UIEventSendAndBind::fireEvent;
    UILib_UIDef::attachLocationProvider();
}

void App_StartModules() {
    Net_Enable();
    EDB_Start();
    THP_Start();
    IconMgr_Create();
    SM_StartTask();
    App_WireRouteCalculation();
}

void App_WireRouteCalculation() {
    // Route drawing reads drive, walk and bus routes from route calculation.
    RGServer::attachRouteDrawing();
    // Route calculation reads the matched position for a reroute and hands each drive
    // route's shape to map matching.
    DriveRouteLinks links = DriveRouteControl::Instance().links();
    links.matchedPosition = [] {
        LocationOut at;
        RoadMatchingService::getUFOLocationInfo(&at);
        return at;
    };
    links.setRGRoute = [](std::shared_ptr<const RouteShape> shape) { RoadMatchingService::setRGRoute(std::move(shape)); };
    DriveRouteControl::Instance().setLinks(std::move(links));
}

void App_InitLayoutTable() {
    int32_t* t = UILib_UIDef::getLayoutTable();
    const int32_t w = t[0];
    const int32_t h = t[1];
    const int32_t halfW = w / 2;
    t[2] = w + 240;
    t[3] = h + 240;
    for (int i : {4, 8, 10, 21, 26}) t[i] = w;
    for (int i : {5, 7, 9, 11, 18, 22, 24}) t[i] = h;
    for (int i : {6, 14, 15, 23, 25}) t[i] = halfW;
    t[12] = halfW + 240;
    t[13] = h + 240;
    t[16] = halfW + 1;
    t[17] = t[19] = 2 * w;
    t[20] = 2 * h;
    t[27] = 3 * halfW;
    t[28] = 4 * halfW;
}

void App_EnterBackground() {
    App_SaveContentUseTime();
}

void App_Shutdown() {
    // Every step of it is registered by what it stops (platform/life/WayOut.h has the order).
    pellox::life::runWayOut();
}
