/*
 * Turns a server error code into one of the status numbers, and a service type into a full address
 * made of one of two configured bases and a fixed path.
 */
#include "userdata/account/AccountRecords.h"

#include <iterator>

#include "engine/config/Config.h"

int32_t UserQJServiceLib::getRespondStatus(const OptText& errorCode) {
    if (!errorCode) return RespondStatus::Success;
    // Codes are compared as whole texts: "00000" succeeds, while "0" falls through to Other.
    if (*errorCode == "00000") return RespondStatus::Success;
    if (*errorCode == "21302") return RespondStatus::Refused;
    if (*errorCode == "21327") return RespondStatus::RenewToken;
    if (*errorCode == "21320") return RespondStatus::LoginAgain;
    if (*errorCode == "21321") return RespondStatus::ElsewhereIn;
    return RespondStatus::Other;
}

OptText UserQJServiceLib::getUserTradeUrl(int32_t type) {
    struct Service {
        bool accountServer;  // base A ($USERLANDREGISTHTTPSIP), else B ($USERLANDREGISTIP)
        const char* path;
    };
    // Indexed by the UserQJServiceType numbers, so the order is fixed: type 9 picks base B with
    // favorites/receive.json.
    static const Service kServices[] = {
        {true, "account/checkname?qjcode="}, {true, "account/user/receiver"}, {true, "account/user/register"},
        {true, "account/findPwd"},           {true, "account/receiveCode/"},  {true, "oauth2/access_token"},
        {true, "oauth2/access_token"},       {false, "users/receive.json"},   {false, "users/update.json"},
        {false, "favorites/receive.json"},   {false, "favorites/add_batch.json"},
        {false, "favorites/update_batch.json"}, {false, "favorites/delete_batch.json"},
        {false, "favorites/receive_id.json"},
    };
    if (type < 0 || type >= static_cast<int32_t>(std::size(kServices))) return std::nullopt;
    const char* base = kServices[type].accountServer ? UPF_Config_GetUserLandRegistHttpsIP()
                                                     : UPF_Config_GetUserLandRegistIP();
    // No separator is added, so the base has to end where the path begins; a null base leaves the
    // path alone.
    return std::string(base ? base : "") + kServices[type].path;
}
