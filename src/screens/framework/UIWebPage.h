// Web addresses the screens open (help pages, the maker's sites, store pages): through the
// phone's services to the browser, or, where no browser shows them, a toast that says so
// with the address, so that a tap never passes unseen. Main thread only.
#pragma once

#include <string>

class UIWebPage {
  public:
    UIWebPage() = delete;

    static constexpr const char* kCannotOpenText = "无法打开网页";

    // True when a browser took the address.
    static bool openAddress(const std::string& address);
};
