// The social-sharing package: the platforms offered, one share controller per process,
// and the posts it would send. Nothing leaves the machine: each post is recorded, and
// the package answers it on the main queue with the response code set for the next
// post (200 unless a test chose another). Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace pellox::share {

// Response codes the package reports.
inline constexpr int kShareResponseSent = 200;
inline constexpr int kShareResponseAuthExpired = 5027;

struct SharePost {
    std::string platform;  // "sina", "tencent", "renren"
    std::string text;
};

class ShareController {
  public:
    using Finished = std::function<void(int responseCode)>;

    // The one controller of the process, made on first use.
    static ShareController& shared();

    void setPlatforms(std::vector<std::string> platforms) { platforms_ = std::move(platforms); }
    const std::vector<std::string>& platforms() const { return platforms_; }
    void setPortraitOnly(bool portrait) { portraitOnly_ = portrait; }
    bool portraitOnly() const { return portraitOnly_; }

    // The edit screen of the platform, sent at once: false (nothing recorded) for a
    // platform not offered.
    bool post(const std::string& platform, const std::string& text, Finished finished);

    // Tests: the records, and the code the next posts are answered with.
    static std::vector<SharePost> posts();
    static void setResponseCode(int code);
    static void reset();

  private:
    ShareController() = default;

    std::vector<std::string> platforms_;
    bool portraitOnly_ = false;
};

}  // namespace pellox::share
