// The data-version check's place in the start-up: what it may clear in the other
// subsystems, the screen mode the start picture is asked for, and the comparison of the
// packaged versions with the last server answer before the engine starts, and the
// one-time migration of the previous version's data folder after it.
#include "app/AppStartup.h"
#include "app/EngineEvents.h"
#include "app/ScreenSize.h"
#include "guide/server/RGServer.h"
#include "matching/service/RoadMatchingService.h"
#include "overlay/facade/MapInterface.h"
#include "platform/ui/Application.h"
#include "search/codetables/CodeTableEvents.h"
#include "search/codetables/UIStartLog.h"
#include "search/version/VersionUpdata.h"
#include "userdata/content/QJCommendService.h"
#include "userdata/content/UIAppStoreManger.h"
#include "userdata/migrate/DataCompatibl.h"

void App_CheckDataVersions() {
    CodeTableEvents::setBridge([](uint16_t id) { EngfireEventCallback(id, nullptr); });
    UIStartLog::Instance()->setScreenMode(Screen_GetWidth(), Screen_GetHeight(), pellox::ui::Screen::scale());
    VersionUpdata* check = VersionUpdata::Instance();
    check->setHooks(VersionCheckHooks{&MapInterface::clearViewData, &RoadMatchingService::ckearMMData,
                                      &RGServer::clearDownRGEyeeData, &MapInterface::setIsNotUserAppData,
                                      &QJCommendService::requestCommendInf,
                                      [] { UIAppStoreManger::Instance().sendqjStoreIsLockURL(); },
                                      &DataCompatiblSerivce::checkDataCompatibl});
    check->checkVersionFromAppAndLocation();
}

void App_DataVersionsStarted() {
    // The first automatic check of this launch runs whatever day the last one ran.
    VersionUpdata::Instance()->initCheckVersionFromVersionTime();
}

