/*
 * Carries the user's record changes, deletions and downloads to the server as JSON requests and
 * hands the replies on to be parsed. Each call checks its preconditions, builds an object with the
 * category and its data, and passes it to one shared sending step that adds the token and the
 * common fields. That step blocks until the exchange ends. The outcome reaches the caller through
 * the result object alone: set here when nothing was sent or no answer came, otherwise filled in
 * by the reply parser.
 */
#include "userdata/sync/UserDataShareService.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <type_traits>

#include "engine/net/UINetDeal.h"
#include "userdata/account/LoginUserInfo.h"
#include "userdata/account/UserQJService.h"

using nlohmann::json;

namespace {

// The result is optional, so a caller passing null gets no sign of the refusal. Only the status is
// set; the message keeps what it held.
void refuse(UserDataRespondResultInfo* result) {
    if (result) result->setStatus(RespondStatus::Other);
}

// The reply body of the type's JSON request; none (status 5) when no good answer came.
std::optional<std::string> post(int32_t type, json request, UserDataRespondResultInfo* result) {
    // The token is read anew for every request, so one renewed between two calls is used by the
    // second. Without a token the request still goes out, lacking this member.
    if (const OptText token = LoginUserInfo::Instance().token()) request["access_token"] = *token;
    // These fields must be joined before the dump, since the body is a text copy that later
    // changes to the object would not reach.
    UserDataShareService::joinServerMonitiorFieldToUrlByJson_joinUUID_joinQJCode(request);
    const std::string body = request.dump();
    const std::string address = UserQJServiceLib::getUserTradeUrl(type).value_or("");
    std::string reply;
    if (!UINetDeal::Instance()->sendRequestByPostJson_body_returnData(address.c_str(), &body, &reply)) {
        if (result) {
            result->setStatus(RespondStatus::NoAnswer);
            result->setMsg(std::string(kNetErrorMsg));
        }
        return std::nullopt;
    }
    // The result is still untouched here; the caller must parse the body to fill it.
    return reply;
}

// Keeps records from being sent under another class's category: marks with the Dest category give
// false, while camera records pass under both Eeye and EeyeBug.
template <typename Record>
bool fits(const std::string& category) {
    if constexpr (std::is_same_v<Record, UserDataCollectInf>) return category == UserDataCategory::Marker;
    if constexpr (std::is_same_v<Record, UserDataHistoryDestInfo>) return category == UserDataCategory::Dest;
    if constexpr (std::is_same_v<Record, userEeyeInfo>)
        return category == UserDataCategory::Eeye || category == UserDataCategory::EeyeBug;
    if constexpr (std::is_same_v<Record, userTrackInfo>) return category == UserDataCategory::Track;
    return false;
}

// The choice is made at compile time because each builder takes a different vector type; a plain
// if would not compile. The operation affects tracks only.
template <typename Record>
void makeItems(json& array, const std::vector<Record>& records, int32_t operation) {
    if constexpr (std::is_same_v<Record, UserDataCollectInf>)
        UserDataShareService::makeUserDataMarkJsonData_markData(array, records);
    if constexpr (std::is_same_v<Record, UserDataHistoryDestInfo>)
        UserDataShareService::makeUserDataDestJsonData_markData(array, records);
    if constexpr (std::is_same_v<Record, userEeyeInfo>)
        UserDataShareService::makeUserDataEyeeJsonData_markData(array, records);
    if constexpr (std::is_same_v<Record, userTrackInfo>)
        UserDataShareService::makeUserDataTrackJsonData_trackData_operationType(array, records, operation);
}

}  // namespace

bool syncUserOnline() { return LoginUserInfo::Instance().userLogined() == UserLoginState::Online; }

void UserDataShareService::joinServerMonitiorFieldToUrlByJson_joinUUID_joinQJCode(json& object) {
    UserQJService::joinServerMonitiorFieldToUrlByJson_joinUUID_joinQJCode(object);
}

template <typename Record>
void UserDataShareService::operationUserData_operationType_category_respondInfo(const std::vector<Record>* records,
                                                                                int32_t operation,
                                                                                const std::string& category,
                                                                                UserDataRespondResultInfo* result) {
    // The null test must come first, as the next one dereferences the pointer. An empty list
    // counts as a refusal, not as a success with nothing to do.
    if (!records || records->empty() || !syncUserOnline() || !fits<Record>(category)) return refuse(result);
    json data = json::array();
    makeItems(data, *records, operation);
    // Any operation but Upload takes the update address: 0 goes to FavoritesAdd, 1 to
    // FavoritesUpdate.
    const int32_t type =
        operation == UserDataOperationType::Upload ? UserQJServiceType::FavoritesAdd : UserQJServiceType::FavoritesUpdate;
    const auto reply = post(type, {{"category", category}, {"data", std::move(data)}}, result);
    if (reply) parseRespondResult_respondInfo(&*reply, result);
}

// The template's body is visible only in this source file, so each record class needs its
// instantiation here for other files to link. A new class also needs its branches in fits and
// makeItems.
template void UserDataShareService::operationUserData_operationType_category_respondInfo(
    const std::vector<UserDataCollectInf>*, int32_t, const std::string&, UserDataRespondResultInfo*);
template void UserDataShareService::operationUserData_operationType_category_respondInfo(
    const std::vector<UserDataHistoryDestInfo>*, int32_t, const std::string&, UserDataRespondResultInfo*);
template void UserDataShareService::operationUserData_operationType_category_respondInfo(
    const std::vector<userEeyeInfo>*, int32_t, const std::string&, UserDataRespondResultInfo*);
template void UserDataShareService::operationUserData_operationType_category_respondInfo(
    const std::vector<userTrackInfo>*, int32_t, const std::string&, UserDataRespondResultInfo*);

void UserDataShareService::deleteUserData_category_respondInfo(const std::vector<std::string>* infoIDs,
                                                               const std::string& category,
                                                               UserDataRespondResultInfo* result) {
    if (!infoIDs || infoIDs->empty()) return refuse(result);
    json data = json::array();
    // The double braces make each element an object: id "7" becomes {"infoid":"7"}, where single
    // braces would give a two-element array.
    for (const std::string& id : *infoIDs) data.push_back({{"infoid", id}});
    const auto reply = post(UserQJServiceType::FavoritesDelete, {{"category", category}, {"data", std::move(data)}},
                            result);
    if (reply) parseRespondResult_respondInfo(&*reply, result);
}

void UserDataShareService::downloadUserData_deleteIDs_categroy_timeStamp_respondInfo(
    UserDataRecords* newData, std::vector<std::string>* deleteIDs, const std::string& category,
    const std::string& timeStamp, UserDataRespondResultInfo* result) {
    // On a refusal, or when no answer comes, both output lists stay as the caller passed them.
    if (!syncUserOnline()) return refuse(result);
    const auto reply =
        post(UserQJServiceType::FavoritesReceive, {{"category", category}, {"timestamp", timeStamp}}, result);
    if (reply) parseDownloadDataResult_category_newData_deleteIDs_respondInfo(&*reply, category, newData, deleteIDs, result);
}

void UserDataShareService::downloadUserDataGeom_requestInfoIDs_category_respondInfo(
    std::vector<userTrackInfo>* newData, const std::vector<std::string>* infoIDs, const std::string& category,
    UserDataRespondResultInfo* result) {
    if (!syncUserOnline()) return refuse(result);
    // Track points are requested under the Track category, and the parser gets that same
    // substituted name; other categories pass unchanged.
    const std::string asked = category == UserDataCategory::TrackPoint ? UserDataCategory::Track : category;
    // Starting from an array makes a null or empty id list go out as [] instead of null; the
    // request is still sent. Ids are bare strings here, such as ["7","8"], unlike the objects used
    // for deletion.
    json ids = json::array();
    if (infoIDs)
        for (const std::string& id : *infoIDs) ids.push_back(id);
    const auto reply = post(UserQJServiceType::FavoritesReceiveById, {{"category", asked}, {"infoid", std::move(ids)}},
                            result);
    if (reply) parseDownloadDataGeomResult_category_newData_respondInfo(&*reply, asked, newData, result);
}
