// What the phone would do outside the application is recorded here instead: the text
// message composer, store pages, and the start of the usage-statistics and sharing
// packages. Tests and the demo read the records.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pellox::phone {

// Results of the composer, as the platform numbers them.
inline constexpr int kMessageComposeResultCancelled = 0;
inline constexpr int kMessageComposeResultSent = 1;
inline constexpr int kMessageComposeResultFailed = 2;

class MessageComposer {
  public:
    // The composer exists on this platform, but the device sends no text messages
    // unless a test says otherwise.
    static bool composerAvailable();
    static bool canSendText();
    static void setCanSendText(bool can);

    // Shows the composer with the body; the user's answer comes through onFinish.
    static void present(const std::string& body, std::function<void(int result)> onFinish);
    static std::vector<std::string> presentedBodies();
    static bool isPresented();
    // The user leaves the composer (tests): false when none is shown.
    static bool finish(int result);
};

class StorePages {
  public:
    // Store and web addresses only ("itms-apps", "itms", "https", "http"); others are
    // refused and not recorded.
    static bool open(const std::string& address);
    static std::vector<std::string> opened();
};

struct StatisticsStart {
    std::string appKey;
    int reportPolicy = 0;
    std::string channelId;
};

class UsageStatistics {
  public:
    static void startWithAppKey(const std::string& appKey, int reportPolicy, const std::string& channelId);
    static std::optional<StatisticsStart> started();
    static bool isJailbroken() { return false; }
};

class SocialShare {
  public:
    static void setAppKey(const std::string& appKey);
    static std::optional<std::string> appKey();
};

}  // namespace pellox::phone
