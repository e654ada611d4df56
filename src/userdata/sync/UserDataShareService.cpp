#include "userdata/sync/UserDataShareService.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <type_traits>

#include "engine/net/UINetDeal.h"
#include "userdata/account/LoginUserInfo.h"
#include "userdata/account/UserQJService.h"

using nlohmann::json;

namespace {

void refuse(UserDataRespondResultInfo* result) {
    if (result) result->setStatus(RespondStatus::Other);
}

// The reply body of the type's JSON request; none (status 5) when no good answer came.
std::optional<std::string> post(int32_t type, json request, UserDataRespondResultInfo* result) {
    if (const OptText token = LoginUserInfo::Instance().token()) request["access_token"] = *token;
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
    return reply;
}

// The reply as a JSON object; none for an empty or unreadable body.
std::optional<json> object(const std::string* body) {
    if (!body || body->empty()) return std::nullopt;
    json value = json::parse(*body, nullptr, false);
    if (value.is_discarded() || !value.is_object()) return std::nullopt;
    return value;
}

int32_t statusOf(const json& reply) {
    return UserQJServiceLib::getRespondStatus(UserQJService::parseStringJsonNode_key(&reply, "error_code"));
}

void appendStrings(const json& reply, const char* key, std::vector<std::string>& out) {
    const auto it = reply.find(key);
    if (it == reply.end() || !it->is_array()) return;
    for (const json& v : *it)
        if (v.is_string()) out.push_back(v.get<std::string>());
}

template <typename Record, typename Parse>
void parseList(const json& array, std::vector<Record>& out, Parse parse) {
    for (const json& item : array) {
        if (!item.is_object()) continue;
        Record r;
        if (parse(item, r)) out.push_back(std::move(r));
    }
}

template <typename Record>
bool fits(const std::string& category) {
    if constexpr (std::is_same_v<Record, UserDataCollectInf>) return category == UserDataCategory::Marker;
    if constexpr (std::is_same_v<Record, UserDataHistoryDestInfo>) return category == UserDataCategory::Dest;
    if constexpr (std::is_same_v<Record, userEeyeInfo>)
        return category == UserDataCategory::Eeye || category == UserDataCategory::EeyeBug;
    if constexpr (std::is_same_v<Record, userTrackInfo>) return category == UserDataCategory::Track;
    return false;
}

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
    if (!records || records->empty() || !syncUserOnline() || !fits<Record>(category)) return refuse(result);
    json data = json::array();
    makeItems(data, *records, operation);
    const int32_t type =
        operation == UserDataOperationType::Upload ? UserQJServiceType::FavoritesAdd : UserQJServiceType::FavoritesUpdate;
    const auto reply = post(type, {{"category", category}, {"data", std::move(data)}}, result);
    if (reply) parseRespondResult_respondInfo(&*reply, result);
}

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
    for (const std::string& id : *infoIDs) data.push_back({{"infoid", id}});
    const auto reply = post(UserQJServiceType::FavoritesDelete, {{"category", category}, {"data", std::move(data)}},
                            result);
    if (reply) parseRespondResult_respondInfo(&*reply, result);
}

void UserDataShareService::downloadUserData_deleteIDs_categroy_timeStamp_respondInfo(
    UserDataRecords* newData, std::vector<std::string>* deleteIDs, const std::string& category,
    const std::string& timeStamp, UserDataRespondResultInfo* result) {
    if (!syncUserOnline()) return refuse(result);
    const auto reply =
        post(UserQJServiceType::FavoritesReceive, {{"category", category}, {"timestamp", timeStamp}}, result);
    if (reply) parseDownloadDataResult_category_newData_deleteIDs_respondInfo(&*reply, category, newData, deleteIDs, result);
}

void UserDataShareService::downloadUserDataGeom_requestInfoIDs_category_respondInfo(
    std::vector<userTrackInfo>* newData, const std::vector<std::string>* infoIDs, const std::string& category,
    UserDataRespondResultInfo* result) {
    if (!syncUserOnline()) return refuse(result);
    const std::string asked = category == UserDataCategory::TrackPoint ? UserDataCategory::Track : category;
    json ids = json::array();
    if (infoIDs)
        for (const std::string& id : *infoIDs) ids.push_back(id);
    const auto reply = post(UserQJServiceType::FavoritesReceiveById, {{"category", asked}, {"infoid", std::move(ids)}},
                            result);
    if (reply) parseDownloadDataGeomResult_category_newData_respondInfo(&*reply, asked, newData, result);
}

void UserDataShareService::parseRespondResult_respondInfo(const std::string* body, UserDataRespondResultInfo* result) {
    if (!result) return;
    const auto reply = object(body);
    if (!reply) return refuse(result);
    result->setStatus(statusOf(*reply));
    result->setMsg(UserQJService::parseStringJsonNode_key(&*reply, "msg"));
    if (result->status() != RespondStatus::Success) return;
    double stamp = 0;
    if (!UserQJService::parseDoubleJsonNode_key_result(&*reply, "timestamp", &stamp)) return refuse(result);
    result->setTimeStamp(stamp);
    std::vector<std::string> failed;
    appendStrings(*reply, "failure", failed);
    result->setFailIDs(std::move(failed));
}

void UserDataShareService::parseDownloadDataResult_category_newData_deleteIDs_respondInfo(
    const std::string* body, const std::string& category, UserDataRecords* newData,
    std::vector<std::string>* deleteIDs, UserDataRespondResultInfo* result) {
    if (!result) return;
    const auto reply = object(body);
    if (!reply) return refuse(result);
    result->setStatus(statusOf(*reply));
    if (result->status() != RespondStatus::Success) {
        result->setMsg(UserQJService::parseStringJsonNode_key(&*reply, "msg"));
        return;
    }
    double stamp = 0;
    UserQJService::parseDoubleJsonNode_key_result(&*reply, "timestamp", &stamp);
    result->setTimeStamp(stamp);
    const auto data = reply->find("data");
    if (data == reply->end() || !data->is_array()) return refuse(result);
    if (newData) {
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

void UserDataShareService::parseDownloadDataGeomResult_category_newData_respondInfo(
    const std::string* body, const std::string& category, std::vector<userTrackInfo>* newData,
    UserDataRespondResultInfo* result) {
    if (!result) return;
    const auto reply = object(body);
    if (!reply) return refuse(result);
    result->setStatus(statusOf(*reply));
    if (result->status() != RespondStatus::Success) {
        result->setMsg(UserQJService::parseStringJsonNode_key(&*reply, "msg"));
        return;
    }
    const auto data = reply->find("data");
    if (data == reply->end() || !data->is_array()) return refuse(result);
    if (newData && category == UserDataCategory::Track) parseList(*data, *newData, parseUserDataTrackGeom_result);
}
