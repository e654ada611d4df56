/*
 * Passes addresses and numbers to the platform services; whatever cannot be opened or dialled ends
 * in the same bottom toast, with a log line for refused addresses and for numbers.
 */
#include "screens/framework/UIWebPage.h"

#include "engine/os/UPF.h"
#include "platform/ui/PlatformServices.h"
#include "screens/framework/Toast.h"

namespace {

void tellUser(std::string text, const std::string& what) {
    if (!what.empty()) text += "\n" + what;
    Toast::makeText(text)->setGravity_view(ToastGravityBottom, nullptr)->setDuration(UIWebPage::kNoticeDurationMs)->show();
}

}  // namespace

bool UIWebPage::openAddress(const std::string& address) {
    using pellox::ui::PlatformServices;
    const PlatformServices::Opening opening = PlatformServices::shared().openURL(address);
    if (opening == PlatformServices::Opening::InBrowser) return true;
    if (opening == PlatformServices::Opening::Refused) {
        UPF_DebugLog("[Web] not a web address: %s\n", address.c_str());
        // The text goes out alone here; the refused address is only logged.
        tellUser(kCannotOpenText, "");
    } else {
        tellUser(kCannotOpenText, address);
    }
    return false;
}

void UIWebPage::callNumber(const std::string& number) {
    std::string dialable;
    for (char c : number) {
        // A "+" counts only before the first kept digit: "+49 (30) 1+2" becomes "+493012".
        // Separators and letters drop out.
        if ((c >= '0' && c <= '9') || (c == '+' && dialable.empty())) dialable += c;
    }
    if (dialable.empty()) {
        UPF_DebugLog("[Phone] nothing to dial in \"%s\"\n", number.c_str());
    } else {
        UPF_DebugLog("[Phone] tel:%s\n", dialable.c_str());
        pellox::ui::PlatformServices::shared().makeCall(dialable);
    }
    tellUser(kCannotCallText, number);
}
