// What the screens hand to the phone to open: web addresses (help pages, the maker's sites,
// store pages) go to the browser, and numbers to the dialler. Where nothing shows the page
// or places the call (the desktop dials none), a toast says so with the address or the
// number, so that a tap never passes unseen. Main thread only.
#pragma once

#include <string>

class UIWebPage {
  public:
    UIWebPage() = delete;

    static constexpr const char* kCannotOpenText = "无法打开网页";
    static constexpr const char* kCannotCallText = "无法拨打电话";
    // Long enough to read an address or a number.
    static constexpr int kNoticeDurationMs = 3000;

    // True when a browser took the address.
    static bool openAddress(const std::string& address);
    // Hands the number's dialable characters (digits, a leading "+") to the phone's
    // services and tells the user that the desktop cannot dial it.
    static void callNumber(const std::string& number);
};
