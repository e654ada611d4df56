// The SIM card's carrier. No SIM is in the device until one is put in (tests, demo).
#pragma once

#include <optional>
#include <string>

namespace pellox::phone {

struct Carrier {
    std::string carrierName;
    std::string mobileCountryCode;
    std::string mobileNetworkCode;
    std::string isoCountryCode;
    bool allowsVOIP = true;
    // The platform's description text: the values in brackets, one per line.
    std::string description() const;
};

class NetworkInfo {
  public:
    static std::optional<Carrier> subscriberCellularProvider();
    static void setSubscriberCarrier(std::optional<Carrier> carrier);
};

}  // namespace pellox::phone
