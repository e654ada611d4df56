/*
 * Registers the app's screens group by group, then hands three of the screen classes the phone's
 * functions as callbacks. Each callback looks the PhoneIF instance up when it runs and holds no
 * pointer to it.
 */
#include "app/AppScreens.h"

#include "app/PhoneIF.h"
#include "screens/account/AccountScreens.h"
#include "screens/favorites/FavoritesScreens.h"
#include "screens/map/BusWalkScreens.h"
#include "screens/map/Cell_Map_FU_Normal.h"
#include "screens/map/DriveCells.h"
#include "screens/map/MapScreens.h"
#include "screens/map/RouteOverviewScreens.h"
#include "screens/messages/MessageScreens.h"
#include "screens/search/Actor_ParticularInfo_New.h"
#include "screens/search/SearchMapScreens.h"
#include "screens/search/SearchScreens.h"
#include "screens/settings/SetLinks.h"
#include "screens/settings/SettingsScreens.h"

void App_RegisterScreens() {
    registerMapScreens();
    registerRouteOverviewScreens();
    registerDriveCells();
    registerBusWalkScreens();
    registerSearchScreens();
    registerAccountScreens();
    registerSettingsScreens();
    registerMessageScreens();
    registerFavoritesScreens();
    registerSearchMapScreens();
    Actor_ParticularInfo_New::setPhoneServices(
        [](const std::string& number) { PhoneIF::GetInstance()->callTelephoneNum(number); },
        [](const std::string& body, pellox::ui::ViewController* cell) { PhoneIF::GetInstance()->sendMessage_Cell(body, cell); });
    // The callbacks are matched to their fields by position, so their order must follow the
    // struct's: web address, store appraisal, message.
    SetLinks::setPhoneServices({[](const std::string& address) { PhoneIF::GetInstance()->openWebSiteURL(address); },
                                [] { PhoneIF::GetInstance()->openAppstoreAppraise(); },
                                [](const std::string& body, pellox::ui::ViewController* over) {
                                    PhoneIF::GetInstance()->sendMessage_Cell(body, over);
                                }});
    // Passes a callback and not a result: phoneCalling runs when the receiver calls it.
    Cell_Map_FU_Normal::setPhoneWatcherStarter([] { PhoneIF::GetInstance()->phoneCalling(); });
}
