// The maker's web addresses, from the configuration, and the phone services through which
// the more menu, help and about screens open pages, rate the application and send text
// messages. The app shell hands its phone services over at start-up; without them pages
// open as every screen opens them (UIWebPage) and the rest is logged. Main thread only.
#pragma once

#include <functional>
#include <string>

namespace pellox::ui {
class ViewController;
}

namespace SetLinks {

// The web site's address, and a page of the application site by path.
std::string webSite();
std::string appSitePage(const std::string& path);
std::string sinaWeiboPage();
std::string tencWeiboPage();
// The download page: path "download" of the web site with the query "type=navi".
std::string downloadPage();
// Where the sharing package posts: path "share/update" below the server base.
std::string shareService();

struct PhoneServices {
    std::function<void(const std::string& address)> openWebSite;
    std::function<void()> openAppraise;
    std::function<void(const std::string& body, pellox::ui::ViewController* over)> sendMessage;
};
void setPhoneServices(PhoneServices services);

void openWebSite(const std::string& address);
void openAppraise();
void sendMessage(const std::string& body, pellox::ui::ViewController* over);

}  // namespace SetLinks
