// The social-sharing package: the platforms offered, one share controller per process,
// and its edit screen of a platform, where the user may still change the text before it
// is sent to the share service (whose address the app gives it). The service answers a
// post with a response code, which the package reports on the main thread. Main thread
// only, but for the sends, which run on the package's own queue.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/phone/SerialQueue.h"

namespace pellox::ui {
class ViewController;
}

namespace pellox::share {

// Response codes the package reports.
inline constexpr int kShareResponseSent = 200;
inline constexpr int kShareResponseAuthExpired = 5027;
// No answer the package could read (no reply, or one without a response code): the post
// was not made.
inline constexpr int kShareResponseNoAnswer = -1;
// The edit screen's text was empty (or blanks only): nothing was sent, the screen stays.
inline constexpr int kShareResponseEmptyText = -2;

// How long a send waits for the service.
inline constexpr long kShareTimeoutMs = 15000;

class ShareController {
  public:
    using Finished = std::function<void(int responseCode)>;

    // The one controller of the process, made on first use.
    static ShareController& shared();
    // Sends under way are stopped and what is queued is dropped.
    ~ShareController();
    ShareController(const ShareController&) = delete;
    ShareController& operator=(const ShareController&) = delete;

    void setPlatforms(std::vector<std::string> platforms) { platforms_ = std::move(platforms); }
    const std::vector<std::string>& platforms() const { return platforms_; }
    void setPortraitOnly(bool portrait) { portraitOnly_ = portrait; }
    bool portraitOnly() const { return portraitOnly_; }
    // Where posts go (an http or https address).
    void setServiceAddress(std::string address) { serviceAddress_ = std::move(address); }
    const std::string& serviceAddress() const { return serviceAddress_; }

    // The edit screen of the platform holding the text, for the caller to present: its
    // 发送 sends the text as the user left it and closes the screen once the post is made;
    // on a failure it stays with the text, and an empty text is not sent. Its 取消 closes
    // it. `finished` hears the response code of each send (kShareResponseEmptyText for an
    // empty one), never of a cancel. Null for a platform not offered.
    std::shared_ptr<ui::ViewController> editScreen(const std::string& platform, const std::string& text,
                                                   Finished finished);
    // Posts the text to the platform through the service; the response code comes to
    // `finished` on the main thread.
    void send(const std::string& platform, const std::string& text, Finished finished);
    // Waits until the sends queued so far have been answered (their answers are then
    // queued for the main thread). Not on the main thread while a send waits on it.
    void drain() { queue_.drain(); }
    // The way out: a send under way ends now and nobody hears of it, and what is queued is
    // dropped; sends made later go out again. Nothing is made when no share ever was.
    static void cancelSends();

    // The display name of a platform key ("sina": "新浪微博"); empty for others.
    static std::string platformName(const std::string& platform);

  private:
    ShareController();

    std::vector<std::string> platforms_;
    bool portraitOnly_ = false;
    std::string serviceAddress_;
    std::atomic<bool> stopping_{false};
    phone::SerialQueue queue_;  // last: it ends before the rest goes
};

}  // namespace pellox::share
