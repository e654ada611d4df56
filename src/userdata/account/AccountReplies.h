// What the account client and its reply readers share: reading a reply body as one
// JSON object and its code and message into the result.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "userdata/account/AccountRecords.h"

namespace accountreply {

// Status 0 with the client's "未知错误".
void unknownError(RespondMsgInfo* result);
// The body as a JSON object; none for anything else.
std::optional<nlohmann::json> parseObject(const std::string& body);
// `error_code` as the status and `msg` as the message.
void readCodeAndMsg(const nlohmann::json& object, RespondMsgInfo* result);
// A token holds something besides white space (UTF-8 text).
bool usableTokenText(std::string_view text);

}  // namespace accountreply
