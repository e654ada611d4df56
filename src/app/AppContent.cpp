/*
 * Ties the content services to the device, the engine's event callback and the icon badge, with
 * one atomic flag deciding whether they may be used. The start sets the callback, the links and
 * the badge hook first, then runs the services' own first steps, and raises the flag last. Before
 * that, and again after the stop, pushed events and use-time saves are dropped. An accepted event
 * is only queued here; its service handles it on the main thread.
 */
#include "app/AppContent.h"

#include <atomic>

#include "app/EngineEvents.h"
#include "app/PhoneIF.h"
#include "app/ScreenSize.h"
#include "matching/service/RoadMatchingService.h"
#include "platform/foundation/RunLoop.h"
#include "platform/life/WayOut.h"
#include "platform/ui/Application.h"
#include "platform/ui/PlatformServices.h"
#include "search/version/VersionUpdata.h"
#include "userdata/content/ContentService.h"
#include "userdata/content/PushServerMessage.h"
#include "userdata/content/UIUserFeedBack.h"
#include "userdata/content/UserRegister.h"

namespace {

std::atomic<bool> contentStarted{false};

pellox::content::ContentLinks deviceLinks() {
    pellox::content::ContentLinks links;
    links.matchedPosition = [](int32_t* lon, int32_t* lat) {
        LocationOut at;
        RoadMatchingService::getUFOLocationInfo(&at);
        *lon = at.longitude;
        *lat = at.latitude;
        return true;
    };
    links.carrier = [](std::string* carrier, std::string* connectType, std::string* country) {
        tagPhoneProprietorInfo info;
        // On failure the caller's three strings stay untouched.
        if (!PhoneIF::GetInstance()->getProprietorInfo(&info)) return false;
        *carrier = info.strCarrierName;
        *connectType = info.strOperatorName;
        *country = info.strCountryCode;
        return true;
    };
    // These values are read once, when the links are made, while position and carrier are asked
    // for anew at each call.
    links.screenWidthPx = Screen_GetWidth();
    links.screenHeightPx = Screen_GetHeight();
    links.screenScale = static_cast<int>(pellox::ui::Screen::scale());
    if (VersionUpdata* check = VersionUpdata::Instance()) links.versionName = check->GetVersionName();
    return links;
}

}  // namespace

void App_StartContentServices() {
    pellox::content::setEngineEventCallback(EngfireEventCallback);
    pellox::content::setContentLinks(deviceLinks());
    // Set ahead of the message manager below, whose making already changes the badge. The number
    // is captured by value because the block runs later.
    IconBarNumManger::Instance().setBadgeHook([](int n) {
        pellox::foundation::performOnMainThread(
            [n] { pellox::ui::PlatformServices::shared().setApplicationIconBadgeNumber(n); });
    });
    UserRegister::Instance().init();
    // Made here, it puts the stored unread count on the badge.
    PushServerMessageManger::Instance().reviceServerMessageDataInfo();
    UserRegister::Instance().sendAppRunInf(true);
    contentStarted = true;
    // After the services' own steps, which join their threads (registered as they were made).
    pellox::life::atWayOut(pellox::life::Stage::kContent, "content events", &App_StopContentServices);
}

void App_HandContentEvent(uint16_t eventId) {
    if (!contentStarted) return;
    if (eventId == EVENT_ID_SERVER_PUSH_MSG)
        pellox::foundation::performOnMainThread([] { PushServerMessageManger::Instance().pushMessageSys(); });
    if (eventId == EVENT_ID_SERVER_FEEDBACK_MSG)
        pellox::foundation::performOnMainThread([] { UIUserFeedBack::Instance().serverToClientMessage(); });
}

void App_SaveContentUseTime() {
    if (contentStarted) UserRegister::Instance().saveUseTime();
}

void App_StopContentServices() {
    // The exchange lets one call through per start, so a repeated stop, or one without a start,
    // leaves the callback alone.
    if (!contentStarted.exchange(false)) return;
    pellox::content::setEngineEventCallback(nullptr);
}
