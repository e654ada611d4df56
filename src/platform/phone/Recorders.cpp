/*
 * Stands in for phone services by recording what they are asked to do. Message bodies, store
 * addresses, statistics settings and a share key go into one Records object under one mutex, and
 * the getters hand back copies. A message's callback waits there from present until finish takes
 * it out and runs it with the result. resetDevice empties the records, then resets the carrier and
 * the reachability override.
 */
#include "platform/phone/Recorders.h"

#include <mutex>

#include "platform/phone/Device.h"
#include "platform/phone/Reachability.h"
#include "platform/phone/Telephony.h"

namespace pellox::phone {

namespace {

struct Records {
    std::mutex mutex;
    bool canSendText = false;
    std::vector<std::string> composed;
    std::function<void(int)> onFinish;
    std::vector<std::string> storePages;
    std::optional<StatisticsStart> statistics;
    std::optional<std::string> shareKey;
};

Records& records() {
    static Records* r = new Records;  // read during exit too
    return *r;
}

bool hasScheme(const std::string& address, const char* scheme) {
    const std::string prefix = std::string(scheme) + ":";
    // Something must follow the colon, so "itms:" alone is refused; this also keeps address[i] in
    // range below.
    if (address.size() <= prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        const char c = address[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != prefix[i]) return false;
    }
    return true;
}

}  // namespace

bool MessageComposer::composerAvailable() {
    return true;
}

bool MessageComposer::canSendText() {
    std::lock_guard lock(records().mutex);
    return records().canSendText;
}

void MessageComposer::setCanSendText(bool can) {
    std::lock_guard lock(records().mutex);
    records().canSendText = can;
}

void MessageComposer::present(const std::string& body, std::function<void(int)> onFinish) {
    std::lock_guard lock(records().mutex);
    records().composed.push_back(body);
    // Bodies add up but only the latest callback is kept.
    records().onFinish = std::move(onFinish);
}

std::vector<std::string> MessageComposer::presentedBodies() {
    std::lock_guard lock(records().mutex);
    return records().composed;
}

bool MessageComposer::isPresented() {
    std::lock_guard lock(records().mutex);
    return static_cast<bool>(records().onFinish);
}

bool MessageComposer::finish(int result) {
    std::function<void(int)> onFinish;
    {
        std::lock_guard lock(records().mutex);
        onFinish = std::move(records().onFinish);
        // A moved-from std::function has an unspecified value; isPresented and a second finish
        // rely on it being empty.
        records().onFinish = nullptr;
    }
    if (!onFinish) return false;
    // Called without the lock, so the callback may present another message; the mutex is not
    // recursive.
    onFinish(result);
    return true;
}

bool StorePages::open(const std::string& address) {
    // Other schemes are refused and not recorded.
    if (!hasScheme(address, "itms-apps") && !hasScheme(address, "itms") && !hasScheme(address, "https") &&
        !hasScheme(address, "http")) {
        return false;
    }
    std::lock_guard lock(records().mutex);
    records().storePages.push_back(address);
    return true;
}

std::vector<std::string> StorePages::opened() {
    std::lock_guard lock(records().mutex);
    return records().storePages;
}

void UsageStatistics::startWithAppKey(const std::string& appKey, int reportPolicy,
                                      const std::string& channelId) {
    std::lock_guard lock(records().mutex);
    records().statistics = StatisticsStart{appKey, reportPolicy, channelId};
}

std::optional<StatisticsStart> UsageStatistics::started() {
    std::lock_guard lock(records().mutex);
    return records().statistics;
}

void SocialShare::setAppKey(const std::string& appKey) {
    std::lock_guard lock(records().mutex);
    records().shareKey = appKey;
}

std::optional<std::string> SocialShare::appKey() {
    std::lock_guard lock(records().mutex);
    return records().shareKey;
}

void resetDevice() {
    {
        std::lock_guard lock(records().mutex);
        Records& r = records();
        r.canSendText = false;
        r.composed.clear();
        r.onFinish = nullptr;
        r.storePages.clear();
        r.statistics.reset();
        r.shareKey.reset();
    }
    NetworkInfo::setSubscriberCarrier(std::nullopt);
    // Also queues a check, so a notifying monitor may post a change after the reset returns.
    Reachability::setStatusOverride(std::nullopt);
}

}  // namespace pellox::phone
