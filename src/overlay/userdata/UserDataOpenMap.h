// A screen stepping through one list of user data (the marks of a group, the own
// cameras of a code, the destination history) shows the list's items and opens the
// bubble of one item at a time. Main thread.
#pragma once

#include <cstdint>
#include <vector>

#include "overlay/userdata/UserDataOverlayMaker.h"

// Where an opened item stands in its list.
inline constexpr int kOpenedMiddle = 0;
inline constexpr int kOpenedFirst = 1;   // also an index below 0
inline constexpr int kOpenedLast = 2;    // also an index past the end
inline constexpr int kOpenedOnly = 3;    // also an empty list

class UserDataOpenMap : public UserDataBubbleButtons {
  public:
    static UserDataOpenMap& Instance();

    // Kind 0 a mark of group subCode, 1 a history destination, 2 an own camera of code
    // subCode; the item's position code, 3 for another kind.
    int openPaoPao_subCode_dataIndex_admin(int kind, int32_t subCode, int index, bool animated);
    // Removes the overlays of kind 0, 1 or 2 and closes the bubble shown in any case.
    void clearUserDataOverlay(int kind);
    void setUserDataOpenMapDelegate(UserDataBubbleDelegate* delegate) { m_delegate = delegate; }
    void deallocUserDataDelegate() { m_delegate = nullptr; }

    int openMarkPaoPao_admin_subCode(int index, bool animated, int32_t group);
    int openDestPaoPao_admin(int index, bool animated);
    int openEyeePaoPao_admin_subCode(int index, bool animated, int32_t code);

  private:
    UserDataOpenMap() = default;
    // Opens item index of the list under the overlay type, building the list's overlays
    // unless enough of them are shown.
    int openItem(int32_t type, const std::vector<UserDataLayerItem>& items, bool camera, int index, bool animated);
    // The overlays of the list again, unless the type's graphic already holds item index.
    void controlData(int32_t type, const std::vector<UserDataLayerItem>& items, bool camera, int index);
};
