// What every record of the user-data stores carries (its sync state and identity), the
// sync states, the category names, and the face through which the sync worker reaches
// any store.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// UserDataSyncState: the value of a record's state and of every store table's state column.
namespace UserDataSyncState {
inline constexpr int32_t New = 16;
inline constexpr int32_t Deleted = 32;
inline constexpr int32_t Changed = 64;
inline constexpr int32_t WaitingPoints = 128;  // a track received without its points
inline constexpr int32_t Sending = 256;        // flag: the pending change is on its way
// Flag: the server refused the record as new, as it is. It stays on the device, counts as
// not yet on the server, and is not sent again until it is edited.
inline constexpr int32_t Refused = 1024;
inline constexpr int32_t NewSending = New + Sending;
inline constexpr int32_t DeletedSending = Deleted + Sending;
inline constexpr int32_t ChangedSending = Changed + Sending;
inline constexpr int32_t PointsFetching = WaitingPoints + Sending;
inline constexpr int32_t InStep = 512;
inline constexpr int32_t NewRefused = New + Refused;
}  // namespace UserDataSyncState

// UserDataCategory: the sync categories.
namespace UserDataCategory {
inline constexpr const char* Marker = "marker";
inline constexpr const char* Dest = "dest";
inline constexpr const char* Eeye = "eeye";
inline constexpr const char* EeyeBug = "eeye_bug";
inline constexpr const char* Track = "track";
inline constexpr const char* TrackPoint = "track_point";
}  // namespace UserDataCategory

// getUserData's operations.
namespace UserDataOperation {
inline constexpr int32_t New = 0;
inline constexpr int32_t Changed = 1;
inline constexpr int32_t Deleted = 2;
inline constexpr int32_t WaitingPoints = 3;  // tracks only
inline constexpr int32_t Live = 4;
}  // namespace UserDataOperation

struct UserDataBase {
    int32_t state = 0;
    std::string infoID;  // 32 hexadecimal digits, or the server's id
};

// The sync worker's face of a store. The base answers as a store without data.
template <typename Record>
class UserDataEDBBase {
  public:
    virtual ~UserDataEDBBase() = default;
    virtual bool updateUserDataState(int32_t /*state*/, const std::string& /*infoID*/) { return false; }
    virtual int32_t getUserDataState(const std::string& /*infoID*/) { return 0; }
    virtual bool deleteUserDataWithInfoID(const std::string& /*infoID*/) { return false; }
    virtual bool insertUserData(Record& /*record*/) { return false; }
    virtual std::optional<std::vector<Record>> getUserData(int32_t /*operation*/) { return std::nullopt; }
};
