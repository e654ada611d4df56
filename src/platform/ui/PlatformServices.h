// Services of the phone around the app: the keep-awake flag, the icon badge, the system
// volume, opening web pages, and calls and messages (recorded here, as no phone exists).
#pragma once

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

    // Opens http and https addresses with a host only; anything else is refused (false).
    bool openURL(const std::string& url);
    static bool canOpenURL(const std::string& url);
    const std::vector<std::string>& openedURLs() const { return opened_; }

    // A call to a number of digits (with an optional leading "+", and "-" or spaces
    // between); anything else is refused.
    bool makeCall(const std::string& number);
    const std::vector<Call>& calls() const { return calls_; }
    // A text message to one or more such numbers.
    bool sendMessage(const std::vector<std::string>& recipients, const std::string& body);
    const std::vector<Message>& messages() const { return messages_; }

    // Tests: back to the start (volume 0.5, nothing recorded).
    void reset();

private:
    bool idleTimerDisabled_ = false;
    int badge_ = 0;
    float volume_ = 0.5f;
    std::vector<std::string> opened_;
    std::vector<Call> calls_;
    std::vector<Message> messages_;
};

}  // namespace pellox::ui
