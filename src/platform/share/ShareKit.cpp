#include "platform/share/ShareKit.h"

#include <algorithm>

#include "platform/foundation/RunLoop.h"

namespace pellox::share {

namespace {

struct Records {
    std::vector<SharePost> posts;
    int responseCode = kShareResponseSent;
};

Records& records() {
    static Records r;
    return r;
}

}  // namespace

ShareController& ShareController::shared() {
    static ShareController controller;
    return controller;
}

bool ShareController::post(const std::string& platform, const std::string& text, Finished finished) {
    if (std::find(platforms_.begin(), platforms_.end(), platform) == platforms_.end()) return false;
    records().posts.push_back({platform, text});
    const int code = records().responseCode;
    if (finished) foundation::performOnMainThread([finished = std::move(finished), code] { finished(code); });
    return true;
}

std::vector<SharePost> ShareController::posts() { return records().posts; }

void ShareController::setResponseCode(int code) { records().responseCode = code; }

void ShareController::reset() {
    records() = Records{};
    shared().platforms_.clear();
    shared().portraitOnly_ = false;
}

}  // namespace pellox::share
