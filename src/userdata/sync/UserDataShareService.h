// The user-data server's protocol for the cloud copy of marks, destinations, own
// cameras, camera error reports and tracks: builds each request from the records, sends
// it and turns the reply into records, info ids and a result. Stateless and
// synchronous; called on the sync thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "userdata/account/AccountRecords.h"
#include "userdata/store/UserDataEeyeCache.h"
#include "userdata/store/UserDataHistoryDestManger.h"
#include "userdata/store/UserDataMarkManger.h"
#include "userdata/track/UserDataTrackManger.h"

// What a download brought, by the category's record class.
struct UserDataRecords {
    std::vector<UserDataCollectInf> marks;
    std::vector<UserDataHistoryDestInfo> dests;
    std::vector<userEeyeInfo> eyes;
    std::vector<userTrackInfo> tracks;
};

// True in login state 1, the only state in which anything is synchronised.
bool syncUserOnline();

namespace UserDataOperationType {
inline constexpr int32_t Upload = 0;
inline constexpr int32_t Update = 1;
}  // namespace UserDataOperationType

class UserDataShareService {
  public:
    // --- calls (status 0 and nothing sent for a refused precondition) ---
    template <typename Record>
    static void uploadUserData_category_respondInfo(const std::vector<Record>* records, const std::string& category,
                                                    UserDataRespondResultInfo* result) {
        operationUserData_operationType_category_respondInfo(records, UserDataOperationType::Upload, category, result);
    }
    template <typename Record>
    static void updateUserData_category_respondInfo(const std::vector<Record>* records, const std::string& category,
                                                    UserDataRespondResultInfo* result) {
        operationUserData_operationType_category_respondInfo(records, UserDataOperationType::Update, category, result);
    }
    // Record is one of the four record classes, and must be the category's.
    template <typename Record>
    static void operationUserData_operationType_category_respondInfo(const std::vector<Record>* records,
                                                                     int32_t operation, const std::string& category,
                                                                     UserDataRespondResultInfo* result);
    static void deleteUserData_category_respondInfo(const std::vector<std::string>* infoIDs,
                                                    const std::string& category, UserDataRespondResultInfo* result);
    static void downloadUserData_deleteIDs_categroy_timeStamp_respondInfo(UserDataRecords* newData,
                                                                          std::vector<std::string>* deleteIDs,
                                                                          const std::string& category,
                                                                          const std::string& timeStamp,
                                                                          UserDataRespondResultInfo* result);
    static void downloadUserDataGeom_requestInfoIDs_category_respondInfo(std::vector<userTrackInfo>* newData,
                                                                         const std::vector<std::string>* infoIDs,
                                                                         const std::string& category,
                                                                         UserDataRespondResultInfo* result);

    static void joinServerMonitiorFieldToUrlByJson_joinUUID_joinQJCode(nlohmann::json& object);

    // --- list builders: one object per record appended to the array ---
    static void makeUserDataMarkJsonData_markData(nlohmann::json& array, const std::vector<UserDataCollectInf>& marks);
    static void makeUserDataDestJsonData_markData(nlohmann::json& array,
                                                  const std::vector<UserDataHistoryDestInfo>& dests);
    static void makeUserDataEyeeJsonData_markData(nlohmann::json& array, const std::vector<userEeyeInfo>& eyes);
    static void makeUserDataTrackJsonData_trackData_operationType(nlohmann::json& array,
                                                                  const std::vector<userTrackInfo>& tracks,
                                                                  int32_t operation);

    // --- items ---
    static void makeupUserDataMarkItem_jsonData(const UserPointRecord& mark, nlohmann::json& item);
    static void makeupUserDataDestItem_jsonData(const UserPointRecord& dest, nlohmann::json& item);
    static void makeupUserDataEyeeItem_jsonData(const userEeyeInfo& eye, nlohmann::json& item);
    static void makeupUserDataTrackItem_jsonData_operationType(const userTrackInfo& track, nlohmann::json& item,
                                                               int32_t operation);
    // false (record unusable) when a required member is missing or out of range.
    static bool parseUserDataMarkItem_JsonItme(const nlohmann::json& item, UserDataCollectInf& mark);
    static bool parseUserDataDestItem_JsonItme(const nlohmann::json& item, UserDataHistoryDestInfo& dest);
    static bool parseUserDataEyeeItem_JsonItme(const nlohmann::json& item, userEeyeInfo& eye);
    static bool parseUserDataTrackItem_JsonItme(const nlohmann::json& item, userTrackInfo& track);
    static bool parseUserDataTrackGeom_result(const nlohmann::json& item, userTrackInfo& track);

    // --- reply readers (a reply body that came with a success status; none: status 0) ---
    static void parseRespondResult_respondInfo(const std::string* body, UserDataRespondResultInfo* result);
    static void parseDownloadDataResult_category_newData_deleteIDs_respondInfo(const std::string* body,
                                                                                const std::string& category,
                                                                                UserDataRecords* newData,
                                                                                std::vector<std::string>* deleteIDs,
                                                                                UserDataRespondResultInfo* result);
    static void parseDownloadDataGeomResult_category_newData_respondInfo(const std::string* body,
                                                                         const std::string& category,
                                                                         std::vector<userTrackInfo>* newData,
                                                                         UserDataRespondResultInfo* result);

    // A geometry text ("%10d%10d" per point) as request points, and reply points back.
    static nlohmann::json geometryToPoints(const std::string& geometry);
};
