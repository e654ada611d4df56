/*
 * Reads server reply bodies into the account records. Each body is parsed as one JSON object, its
 * error_code and msg become the status and message, and further members fill the tokens or the
 * profile. The readers build on the typed member lookups, which report a missing member through
 * their return value, and on the accountreply functions. Output pointers may be null, and then
 * just that part is skipped.
 */
#include "userdata/account/AccountReplies.h"

#include <climits>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/text/NumberText.h"
#include "userdata/account/UserQJService.h"

using nlohmann::json;

namespace {

// Unicode's white space in UTF-8, the no-break and ideographic spaces among it.
constexpr std::string_view kSpaces[] = {" ",      "\t",     "\n",     "\v",     "\f",     "\r",     "\u0085",
                                        "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004",
                                        "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200A", "\u2028",
                                        "\u2029", "\u202F", "\u205F", "\u3000"};

// Gives the length of the space in bytes, not in characters: 1 for a tab, 3 for the ideographic
// space. 0 means the text starts with none, an empty text included.
size_t spaceAtStart(std::string_view text) {
    for (std::string_view space : kSpaces)
        if (text.starts_with(space)) return space.size();
    return 0;
}

}  // namespace

namespace accountreply {

void unknownError(RespondMsgInfo* result) {
    if (result) result->set(RespondStatus::Other, std::string(kUnknownErrorMsg));
}

std::optional<json> parseObject(const std::string& body) {
    // With the last argument false a malformed body gives a discarded value instead of an
    // exception; valid JSON such as [] or 5 then fails the object test.
    json value = json::parse(body, nullptr, false);
    if (value.is_discarded() || !value.is_object()) return std::nullopt;
    return value;
}

void readCodeAndMsg(const json& object, RespondMsgInfo* result) {
    if (!result) return;
    // A missing or null error_code counts as Success by way of getRespondStatus, so a bare {}
    // reads as success without a message.
    result->set(UserQJServiceLib::getRespondStatus(UserQJService::parseStringJsonNode_key(&object, "error_code")),
                UserQJService::parseStringJsonNode_key(&object, "msg"));
}

bool usableTokenText(std::string_view text) {
    while (!text.empty()) {
        // Strips one space per round: an ideographic space followed by "a" loses 3 bytes and then
        // shows the "a"; a text of spaces alone runs empty and is refused.
        const size_t space = spaceAtStart(text);
        if (space == 0) return true;
        text.remove_prefix(space);
    }
    return false;
}

}  // namespace accountreply

namespace {

// A token is a text that is not blank; an empty, blank or non-text member gives none.
OptText usableToken(const json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    const std::string& text = it->get_ref<const std::string&>();
    if (!accountreply::usableTokenText(text)) return std::nullopt;
    return text;
}

}  // namespace

using namespace accountreply;

OptText UserQJService::parseStringJsonNode_key(const json* node, const char* key) {
    if (!node || !node->is_object() || !key) return std::nullopt;
    const auto it = node->find(key);
    if (it == node->end() || it->is_null()) return std::nullopt;
    if (it->is_string()) return it->get<std::string>();
    // Lets a code sent as a number match the text comparisons: 21327 becomes "21327", and true
    // becomes "true".
    if (it->is_number_integer() || it->is_number_unsigned() || it->is_boolean()) return it->dump();
    if (it->is_number_float()) return pellox::text::generalText(it->get<double>(), 6);
    return it->dump();
}

bool UserQJService::parseIntJsonNode_key_result(const json* node, const char* key, int64_t* result) {
    if (!node || !node->is_object() || !key) return false;
    const auto it = node->find(key);
    if (it == node->end() || !it->is_number()) return false;
    if (result) {
        // Fractions are cut, 3.9 to 3. A float beyond 9.2e18 either way gives 0, because casting a
        // double that int64_t cannot hold is undefined.
        const double v = it->get<double>();
        *result = it->is_number_float() ? (v >= -9.2e18 && v <= 9.2e18 ? static_cast<int64_t>(v) : 0)
                                        : it->get<int64_t>();
    }
    return true;
}

bool UserQJService::parseDoubleJsonNode_key_result(const json* node, const char* key, double* result) {
    if (!node || !node->is_object() || !key) return false;
    const auto it = node->find(key);
    if (it == node->end() || !it->is_number()) return false;
    if (result) *result = it->get<double>();
    return true;
}

void UserQJService::readDefaultReply(const std::string& body, RespondMsgInfo* result) {
    const auto object = parseObject(body);
    // A success status with a body that is no JSON object is no answer to trust.
    if (!object) return unknownError(result);
    readCodeAndMsg(*object, result);
}

bool UserQJService::parseRespondOauthInfo_repondInfo_returnMsg(const OptText& reply, OauthInfo* oauth,
                                                               RespondMsgInfo* result) {
    // No reply at all returns false and leaves result as it was, so the status for that case is
    // the caller's.
    if (!reply) return false;
    const auto object = parseObject(*reply);
    if (!object) {
        unknownError(result);
        return false;
    }
    const OptText access = usableToken(*object, "access_token");
    const OptText refresh = usableToken(*object, "refresh_token");
    int64_t expires = 0;
    const bool hasExpiry = parseIntJsonNode_key_result(&*object, "expires_in", &expires);
    if (oauth) {
        if (access) oauth->setAccessToken(access);
        if (refresh) oauth->setRefreshToken(refresh);
        // Clamped rather than cut to 32 bits: 3000000000 becomes 2147483647 and not a negative
        // number.
        if (hasExpiry) oauth->setExpireTime(static_cast<int32_t>(expires < INT32_MIN ? INT32_MIN
                                                                  : expires > INT32_MAX ? INT32_MAX
                                                                                        : expires));
        if (const OptText user = parseStringJsonNode_key(&*object, "userid")) oauth->setUserAccount(user);
    }
    // Read before the token test below, which turns only a Success into Other: a refusal keeps its
    // own status and message.
    readCodeAndMsg(*object, result);
    // A reply that hands out no usable pair of tokens has not signed anybody in, whatever
    // its code says: without the refresh token the login could not be renewed.
    if ((!access || !refresh) && result && result->status() == RespondStatus::Success) unknownError(result);
    // Tells that something was read, not that the login holds: a reply with the access token alone
    // and no error code returns true with status Other.
    return access || refresh || hasExpiry;
}

void UserQJService::readProfileReply(const std::string& body, UserMsgInfo* info, RespondMsgInfo* result,
                                     std::optional<double>* timestamp) {
    const auto object = parseObject(body);
    if (!object) return;  // left as it was
    const int32_t status =
        UserQJServiceLib::getRespondStatus(parseStringJsonNode_key(&*object, "error_code"));
    if (result) result->setStatus(status);
    double stamp = 0;
    parseDoubleJsonNode_key_result(&*object, "timestamp", &stamp);
    if (timestamp) *timestamp = stamp;
    if (status != RespondStatus::Success) {
        if (result) result->setMsg(parseStringJsonNode_key(&*object, "msg"));
        return;
    }
    if (!info || info->infoType() != OptText("base")) return;
    const json* base = nullptr;
    const auto it = object->find("base");
    // Without a first entry base stays null; the lookup then gives none and each field takes its
    // default.
    if (it != object->end() && it->is_array() && !it->empty()) base = &(*it)[0];
    const std::string account = info->qjAccount().value_or("");
    auto field = [base](const char* key, const std::string& fallback) {
        return parseStringJsonNode_key(base, key).value_or(fallback);
    };
    // Defaults replace a missing or null member, not an empty text. Account a1 without a nickname
    // becomes 峦汐a1.
    info->setNickName(field("nickname", "峦汐" + account));
    info->setResidence(field("residence", ""));
    info->setSex(field("sex", "男"));
    info->setBirthday(field("birthday", "1980-01-01"));
    info->setMobile(field("mobile", ""));
    info->setQq(field("qq", ""));
    info->setWeiBo(field("sina", ""));
}
