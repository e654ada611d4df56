/*
 * Keeps one optional carrier for the whole process behind a mutex, handing readers a copy, and
 * lets a carrier format itself as bracketed text.
 */
#include "platform/phone/Telephony.h"

#include <mutex>

namespace pellox::phone {

namespace {

// Allocated once and never freed, as in sim(), so a call made while static objects are destroyed
// at exit still finds it.
std::mutex& simMutex() {
    static std::mutex* m = new std::mutex;
    return *m;
}

std::optional<Carrier>& sim() {
    static auto* c = new std::optional<Carrier>;
    return *c;
}

}  // namespace

std::string Carrier::description() const {
    return "CTCarrier (0x1) {\n\tCarrier name: [" + carrierName + "]\n\tMobile Country Code: [" +
           mobileCountryCode + "]\n\tMobile Network Code:[" + mobileNetworkCode + "]\n\tISO Country Code:[" +
           isoCountryCode + "]\n\tAllows VOIP? [" + (allowsVOIP ? "YES" : "NO") + "]\n}";
}

std::optional<Carrier> NetworkInfo::subscriberCellularProvider() {
    std::lock_guard lock(simMutex());
    return sim();
}

void NetworkInfo::setSubscriberCarrier(std::optional<Carrier> carrier) {
    std::lock_guard lock(simMutex());
    sim() = std::move(carrier);
}

}  // namespace pellox::phone
