#include "screens/framework/UIWebPage.h"

#include "engine/os/UPF.h"
#include "platform/ui/PlatformServices.h"
#include "screens/framework/Toast.h"

bool UIWebPage::openAddress(const std::string& address) {
    using pellox::ui::PlatformServices;
    const PlatformServices::Opening opening = PlatformServices::shared().openURL(address);
    if (opening == PlatformServices::Opening::InBrowser) return true;
    std::string text = kCannotOpenText;
    if (opening == PlatformServices::Opening::Refused) {
        UPF_DebugLog("[Web] not a web address: %s\n", address.c_str());
    } else {
        text += "\n" + address;
    }
    Toast::makeText(text)->setGravity_view(ToastGravityBottom, nullptr)->show();
    return false;
}
