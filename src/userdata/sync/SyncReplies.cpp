// The readers of the user-data server's replies.
#include <nlohmann/json.hpp>
#include <optional>

#include "userdata/account/UserQJService.h"
#include "userdata/sync/UserDataShareService.h"

using nlohmann::json;

namespace {

// Also used after a status of success was already set: it replaces that status, so callers that
// test for success drop the whole reply.
void unreadable(UserDataRespondResultInfo* result) { result->setStatus(RespondStatus::Other); }

// The reply as a JSON object; none for an empty or unreadable body.
std::optional<json> object(const std::string* body) {
    if (!body || body->empty()) return std::nullopt;
    // The false turns exceptions off: a body that is not JSON comes back as a discarded value,
    // tested next. Arrays and plain values are refused too, since the readers look up keys.
    json value = json::parse(*body, nullptr, false);
    if (value.is_discarded() || !value.is_object()) return std::nullopt;
    return value;
}

int32_t statusOf(const json& reply) {
    return UserQJServiceLib::getRespondStatus(UserQJService::parseStringJsonNode_key(&reply, "error_code"));
}

// Adds to what the list already holds. A missing key or a value that is not an array adds nothing,
// and entries that are not strings are skipped.
void appendStrings(const json& reply, const char* key, std::vector<std::string>& out) {
    const auto it = reply.find(key);
    if (it == reply.end() || !it->is_array()) return;
    for (const json& v : *it)
        if (v.is_string()) out.push_back(v.get<std::string>());
}

// An item the parser refuses is left out without failing the reply. Each item gets a fresh record,
// so nothing carries over from a refused one.
template <typename Record, typename Parse>
void parseList(const json& array, std::vector<Record>& out, Parse parse) {
    for (const json& item : array) {
        if (!item.is_object()) continue;
        Record r;
        if (parse(item, r)) out.push_back(std::move(r));
    }
}

// A download reply whose status is 6; otherwise none, with the status (and the
// message of a refusal) in the result.
std::optional<json> successReply(const std::string* body, UserDataRespondResultInfo* result) {
    if (!result) return std::nullopt;
    auto reply = object(body);
    if (!reply) {
        unreadable(result);
        return std::nullopt;
    }
    // Set before the test, so the caller sees the reason for a refusal, such as the status that
    // makes SyncPass::exchange renew the tokens and ask again.
    result->setStatus(statusOf(*reply));
    if (result->status() == RespondStatus::Success) return reply;
    result->setMsg(UserQJService::parseStringJsonNode_key(&*reply, "msg"));
    return std::nullopt;
}

}  // namespace

// Reads the answer to an upload, a change or a deletion. The time stamp and the refused ids are
// set just on success, the message whatever the status.
void UserDataShareService::parseRespondResult_respondInfo(const std::string* body, UserDataRespondResultInfo* result) {
    if (!result) return;
    const auto reply = object(body);
    if (!reply) return unreadable(result);
    result->setStatus(statusOf(*reply));
    result->setMsg(UserQJService::parseStringJsonNode_key(&*reply, "msg"));
    if (result->status() != RespondStatus::Success) return;
    double stamp = 0;
    // Success without a time stamp counts as unreadable; applyAdded then treats the records as not
    // taken and makes them new again.
    if (!UserQJService::parseDoubleJsonNode_key_result(&*reply, "timestamp", &stamp)) return unreadable(result);
    result->setTimeStamp(stamp);
    std::vector<std::string> failed;
    appendStrings(*reply, "failure", failed);
    result->setFailIDs(std::move(failed));
}

void UserDataShareService::parseDownloadDataResult_category_newData_deleteIDs_respondInfo(
    const std::string* body, const std::string& category, UserDataRecords* newData,
    std::vector<std::string>* deleteIDs, UserDataRespondResultInfo* result) {
    const auto reply = successReply(body, result);
    if (!reply) return;
    double stamp = 0;
    // The outcome is ignored: unlike in an upload's answer, a missing time stamp does not fail the
    // download.
    UserQJService::parseDoubleJsonNode_key_result(&*reply, "timestamp", &stamp);
    result->setTimeStamp(stamp);
    const auto data = reply->find("data");
    // An empty array is a valid answer, with no new records. Without an array the status is no
    // longer success, so categoryPass neither deletes records nor moves its time stamp.
    if (data == reply->end() || !data->is_array()) return unreadable(result);
    if (newData) {
        // The list filled here must be the one listOf picks for the category's record type; both
        // camera categories share `eyes`.
        if (category == UserDataCategory::Marker)
            parseList(*data, newData->marks, parseUserDataMarkItem_JsonItme);
        else if (category == UserDataCategory::Dest)
            parseList(*data, newData->dests, parseUserDataDestItem_JsonItme);
        else if (category == UserDataCategory::Eeye || category == UserDataCategory::EeyeBug)
            parseList(*data, newData->eyes, parseUserDataEyeeItem_JsonItme);
        else if (category == UserDataCategory::Track)
            parseList(*data, newData->tracks, parseUserDataTrackItem_JsonItme);
    }
    if (deleteIDs) appendStrings(*reply, "remove", *deleteIDs);
}

// Reads the points of tracks asked for by id. Each record gets just its id and points, and no time
// stamp is read.
void UserDataShareService::parseDownloadDataGeomResult_category_newData_respondInfo(
    const std::string* body, const std::string& category, std::vector<userTrackInfo>* newData,
    UserDataRespondResultInfo* result) {
    const auto reply = successReply(body, result);
    if (!reply) return;
    const auto data = reply->find("data");
    if (data == reply->end() || !data->is_array()) return unreadable(result);
    if (newData && category == UserDataCategory::Track) parseList(*data, *newData, parseUserDataTrackGeom_result);
}
