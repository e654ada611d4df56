// What the editors of the user's records share: the sync state an edit writes, the time
// stamp of a new record, the colour of the entries and the toasts.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/Geometry.h"
#include "userdata/store/StoreCommon.h"
#include "userdata/store/UserDataBase.h"

namespace favorites {

// A record the server has never had (new, or new and on its way) stays new, so that it
// goes up as an addition; any other record goes up as a change.
inline int32_t editedState(int32_t stored) {
    return (stored & 0x11) == 0x10 ? UserDataSyncState::New : UserDataSyncState::Changed;
}

inline std::string nowStamp() { return userstore::secondsText(userstore::nowSeconds()); }

// The colour of what the user entered.
inline const pellox::ui::Color kEntryColour{0.2f, 0.3f, 0.52f, 1.0f};

inline constexpr const char* kEmptyNameToast = "名称不能为空";
inline constexpr const char* kSaveFailedToast = "保存失败";

}  // namespace favorites
