/*
 * Turns a post into a JSON request, sends it from a serial queue and brings the response code back
 * to the main thread. The edit screen gets a callback into the same send method, so edited and
 * direct posts take one path. An atomic flag, shared by the main thread and the queue, both
 * cancels the request in progress and makes queued work return early.
 */
#include "platform/share/ShareKit.h"

#include <algorithm>
#include <atomic>

#include <nlohmann/json.hpp>

#include "platform/foundation/HttpClient.h"
#include "platform/foundation/RunLoop.h"
#include "platform/life/WayOut.h"
#include "platform/share/ShareEditViewController.h"

namespace pellox::share {

namespace {

// The controller once it is made (and until it goes): the way out cancels its sends without
// making one.
std::atomic<ShareController*> gMade{nullptr};

// The service's answer: {"code": N}. Anything else is no answer.
int responseCodeOf(const HttpResponse& reply) {
    if (!reply.received) return kShareResponseNoAnswer;
    // The false argument makes malformed JSON yield a discarded value instead of an exception;
    // that value is no object and so counts as no answer.
    const auto body = nlohmann::json::parse(reply.body, nullptr, false);
    if (!body.is_object()) return kShareResponseNoAnswer;
    const auto code = body.find("code");
    if (code == body.end() || !code->is_number_integer()) return kShareResponseNoAnswer;
    const auto value = code->get<int64_t>();
    // Checked before narrowing to int: 200 passes, while -2 or 100000 becomes no answer, so a
    // reply cannot imitate the package's own negative codes.
    return value >= 0 && value <= 99999 ? static_cast<int>(value) : kShareResponseNoAnswer;
}

}  // namespace

ShareController& ShareController::shared() {
    static ShareController controller;
    return controller;
}

// The HTTP and TLS libraries are readied first, so that at exit the queue's thread ends
// before their clean-up.
ShareController::ShareController() {
    HttpClient::prepare();
    gMade.store(this);
    life::atWayOut(life::Stage::kShares, "shares", &ShareController::cancelSends);
}

ShareController::~ShareController() {
    gMade.store(nullptr);
    stopping_ = true;
}

void ShareController::cancelSends() {
    ShareController* made = gMade.load();
    if (!made) return;
    // The flag goes up before stop(), which waits for the queue's thread: the running request is
    // cancelled and queued items return at once. Lowering it earlier would let them be sent.
    made->stopping_ = true;
    made->queue_.stop();
    made->stopping_ = false;
}

std::string ShareController::platformName(const std::string& platform) {
    if (platform == "sina") return "新浪微博";
    if (platform == "tencent") return "腾讯微博";
    if (platform == "renren") return "人人网";
    return {};
}

std::shared_ptr<ui::ViewController> ShareController::editScreen(const std::string& platform, const std::string& text,
                                                                Finished finished) {
    if (std::find(platforms_.begin(), platforms_.end(), platform) == platforms_.end()) return nullptr;
    return std::make_shared<ShareEditViewController>(
        platform, text, portraitOnly_,
        [this, platform](const std::string& edited, Finished answered) { send(platform, edited, std::move(answered)); },
        std::move(finished));
}

void ShareController::send(const std::string& platform, const std::string& text, Finished finished) {
    const std::string body = nlohmann::json{{"platform", platform}, {"text", text}}.dump();
    // Address and body are copied in here, so a later setServiceAddress affects only later sends
    // and the queue's thread does not read the member.
    queue_.async([this, address = serviceAddress_, body, finished = std::move(finished)] {
        if (stopping_) return;
        HttpRequest request;
        request.method = "POST";
        request.url = address;
        request.body = &body;
        request.headers = {{"Content-Type", "application/json; charset=utf-8"}};
        request.timeoutMs = kShareTimeoutMs;
        request.cancel = &stopping_;
        const int code = responseCodeOf(HttpClient::send(request));
        if (stopping_ || !finished) return;
        foundation::performOnMainThread([finished, code] { finished(code); });
    });
}

}  // namespace pellox::share
