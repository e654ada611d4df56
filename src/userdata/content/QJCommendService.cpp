/*
 * Fetches the server's notices on a thread, keeps the list and decides whether the first one is
 * due now. requestCommendInfFromService admits one fetch at a time; its task swaps in the parsed
 * list, lets judge compare the first notice with the code and hour saved in the settings, and then
 * tells the screens by events. Readers get a shared pointer taken under listLock_, so a list they
 * hold stays whole when a later fetch replaces it.
 */
#include "userdata/content/QJCommendService.h"

#include "engine/net/ServiceCodes.h"
#include "engine/settings/EDBManger.h"
#include "engine/settings/EDBSettingSlot.h"
#include "platform/life/WayOut.h"

namespace Slot = EDBSettingSlot;

QJCommendService& QJCommendService::Instance() {
    static QJCommendService instance(EDBManger::Instance());
    // A function's static is set up once, so the join is registered at the first use and not on
    // later calls.
    [[maybe_unused]] static const bool joined =
        (pellox::life::atWayOut(pellox::life::Stage::kContent, "recommendations", [] { instance.joinFetches(); }), true);
    return instance;
}

QJCommendService::QJCommendService(EDBManger& settings) : settings_(settings) {}

void QJCommendService::requestCommendInf() {
    Instance().requestCommendInfFromService();
}

std::shared_ptr<const std::vector<QJCommendInf>> QJCommendService::getCommendInf() {
    return Instance().CommendInf();
}

bool QJCommendService::getCommendServiceFlag() {
    return Instance().IsHasFlag();
}

std::shared_ptr<const std::vector<QJCommendInf>> QJCommendService::CommendInf() const {
    std::lock_guard lock(listLock_);
    return commendInf_;
}

bool QJCommendService::requestCommendInfFromService() {
    // Set before the thread starts: a fetch that ends at once clears it after this.
    bool expected = false;
    if (!isRequesting_.compare_exchange_strong(expected, true)) return false;
    threads_.start([this] { getCommendInfFromServiceMainTask(); });
    return true;
}

std::shared_ptr<const std::vector<QJCommendInf>> QJCommendService::parseData(std::string_view reply) {
    auto notices = pellox::content::readNotices(reply);
    if (!notices) return nullptr;
    return std::make_shared<const std::vector<QJCommendInf>>(std::move(*notices));
}

void QJCommendService::getCommendInfFromServiceMainTask() {
    isHasFlag_ = true;
    const std::string request = std::string(pellox::net::kServiceNotices) +
                                pellox::content::enc(pellox::content::serviceKey()) + "/" +
                                pellox::content::encInt(pellox::content::kVersionCode);
    auto reply = pellox::content::serviceRequest(request, kTimeoutSeconds);
    if (reply && !reply->empty()) {
        auto parsed = parseData(*reply);
        // A reply that can't be parsed puts null here, which hides the notice below; with no reply
        // or an empty one the earlier list stays and is judged again.
        std::lock_guard lock(listLock_);
        commendInf_ = std::move(parsed);
    }
    auto notices = CommendInf();
    if (!notices || notices->empty())
        isHasFlag_ = false;
    else
        judge(notices->front());
    // Cleared before the event, so that a handler asking for another fetch is not turned away.
    isRequesting_ = false;
    pellox::content::fireEngineEvent(EVENT_ID_APPRAISE_PROMPT);
}

void QJCommendService::judge(const QJCommendInf& first) {
    if (first.iLevel == kLevelRepeated) {
        const long long hour = static_cast<long long>(pellox::content::now() / 3600.0);
        long long last = settings_.edb_db_get_single_val(Slot::Int::LastRecommendHour);
        if (hour - last < 0) {
            // The clock went back.
            settings_.edb_db_set_single_val_type(0, Slot::Int::LastRecommendHour);
            last = 0;
        }
        // With 1000 saved and a frequency of 24, hour 1023 hides the notice and hour 1024 shows
        // it.
        if (hour - last < first.iFrequency) {
            isHasFlag_ = false;
            return;
        }
        pellox::content::fireEngineEvent(EVENT_ID_RECOMMEND_APP);
        settings_.edb_db_set_single_val_type(first.iCode, Slot::Int::LastRecommendCode);
        settings_.edb_db_set_single_val_type(static_cast<int>(hour), Slot::Int::LastRecommendHour);
        return;
    }
    // With 5 saved, code 5 stays hidden, while 6 is shown and saved. The repeated level saves its
    // code in the same slot, so it counts here too.
    if (first.iLevel == kLevelOnce && settings_.edb_db_get_single_val(Slot::Int::LastRecommendCode) < first.iCode) {
        pellox::content::fireEngineEvent(EVENT_ID_RECOMMEND_APP);
        settings_.edb_db_set_single_val_type(first.iCode, Slot::Int::LastRecommendCode);
        return;
    }
    isHasFlag_ = false;
}
