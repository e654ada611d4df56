/*
 * Builds addresses from configuration values read anew on each call, and passes phone actions to
 * the handlers the app shell has set. A missing handler falls back to the built-in web page or a
 * log line.
 */
#include "screens/settings/SetLinks.h"

#include "engine/config/Config.h"
#include "engine/os/UPF.h"
#include "screens/framework/UIWebPage.h"

namespace SetLinks {

namespace {

std::string configValue(const char* key) {
    const char* value = UPF_Config_GetValue(key);
    // A missing key becomes an empty string, since a null pointer cannot make one.
    return value ? value : "";
}

// The path below the base, with exactly one "/" between them.
std::string joined(std::string base, const std::string& path) {
    // Without a base there is no address at all, rather than a bare path. Otherwise "base" and
    // "base/" both give "base/share/update"; the path comes without a leading slash.
    if (base.empty()) return {};
    if (base.back() != '/') base += '/';
    return base + path;
}

PhoneServices& services() {
    static PhoneServices s;
    return s;
}

}  // namespace

std::string webSite() { return configValue("$WEBSITEURL"); }
std::string appSitePage(const std::string& path) { return joined(configValue("$APPSITEURL"), path); }
std::string sinaWeiboPage() { return configValue("$SINAWEIBOURL"); }
std::string tencWeiboPage() { return configValue("$TENCWEIBOURL"); }
std::string downloadPage() { return joined(webSite(), "download?type=navi"); }
std::string shareService() { return joined(configValue("$SERVERBASEURL"), "share/update"); }

// Replaces all three handlers together; one left empty uses its fallback.
void setPhoneServices(PhoneServices s) { services() = std::move(s); }

void openWebSite(const std::string& address) {
    if (services().openWebSite) services().openWebSite(address);
    else UIWebPage::openAddress(address);
}

void openAppraise() {
    if (services().openAppraise) services().openAppraise();
    else UPF_DebugLog("[Set] no rating page opener\n");
}

void sendMessage(const std::string& body, pellox::ui::ViewController* over) {
    if (services().sendMessage) services().sendMessage(body, over);
    else UPF_DebugLog("[Set] no message composer\n");
}

}  // namespace SetLinks
