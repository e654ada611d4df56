// Services of the phone around the app: the keep-awake flag, the icon badge, the system
// volume, opening web pages (in the desktop's browser where there is one), and calls and
// messages (recorded here, as no phone exists).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace pellox::ui {

inline constexpr const char* kVolumeDidChangeNotification = "MPMusicPlayerControllerVolumeDidChangeNotification";

class PlatformServices {
public:
    struct Call {
        std::string number;
    };
    struct Message {
        std::vector<std::string> recipients;
        std::string body;
    };

    static PlatformServices& shared();

    // Keep-awake: the screen neither dims nor locks while set.
    bool idleTimerDisabled() const { return idleTimerDisabled_; }
    void setIdleTimerDisabled(bool disabled) { idleTimerDisabled_ = disabled; }
    int applicationIconBadgeNumber() const { return badge_; }
    void setApplicationIconBadgeNumber(int badge) { badge_ = badge < 0 ? 0 : badge; }

    // System volume 0 to 1; a change is posted as the volume notification.
    float outputVolume() const { return volume_; }
    void setOutputVolume(float volume);

    enum class Opening {
        Refused,    // not an http or https address with a host
        InBrowser,  // handed to the browser
        NoBrowser,  // recorded only: no browser shows it here (no display, or no opener)
    };
    // Opens http and https addresses with a host only; anything else is refused. Every
    // address taken is recorded.
    Opening openURL(const std::string& url);
    static bool canOpenURL(const std::string& url);
    const std::vector<std::string>& openedURLs() const { return opened_; }
    // The desktop's opener (xdg-open on the path) started on the address, which it gets as
    // its one argument, no shell between; false when there is none or it did not start.
    static bool openInDesktopBrowser(const std::string& url);
    // What shows addresses (true when it took one): by default the desktop's opener while
    // the window is on a display, none offscreen. Tests set their own; null for none.
    void setBrowser(std::function<bool(const std::string& url)> browser) { browser_ = std::move(browser); }

    // A call to a number of digits (with an optional leading "+", and "-" or spaces
    // between); anything else is refused.
    bool makeCall(const std::string& number);
    const std::vector<Call>& calls() const { return calls_; }
    // A text message to one or more such numbers.
    bool sendMessage(const std::vector<std::string>& recipients, const std::string& body);
    const std::vector<Message>& messages() const { return messages_; }

    // Tests: back to the start (volume 0.5, nothing recorded, the desktop's browser).
    void reset();

private:
    static bool desktopBrowser(const std::string& url);

    std::function<bool(const std::string&)> browser_ = desktopBrowser;
    bool idleTimerDisabled_ = false;
    int badge_ = 0;
    float volume_ = 0.5f;
    std::vector<std::string> opened_;
    std::vector<Call> calls_;
    std::vector<Message> messages_;
};

}  // namespace pellox::ui
