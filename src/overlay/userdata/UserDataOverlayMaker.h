// What both user-data managers share: one bubble overlay per stored item, a group added
// under its overlay type and drawn on the user-data atlas, and the bubble buttons passed
// to the screen that listens.
#pragma once

#include <cstdint>
#include <vector>

#include "overlay/base/BMKOverlayBase.h"
#include "overlay/base/OverlayProtocols.h"
#include "overlay/userdata/UserDataLayerSource.h"

// The screen that hears the buttons of a user-data bubble: position 0 left, 1 middle,
// 2 right. Optional.
class UserDataBubbleDelegate {
  public:
    virtual ~UserDataBubbleDelegate() = default;
    virtual void userDataClickPaoPao_position(BMKOverlayBase* /*overlay*/, int /*position*/) {}
};

struct UserDataOverlayStyle {
    uint32_t iconKind = 0;
    int32_t infoClass = 0;
    bool camera = false;   // BMKUserDataEyeeOverlay
    bool indexed = false;  // dataIndex = the item's position in the list
};

// One overlay per item, popups going to the delegate.
OverlayList makeUserDataOverlays(const std::vector<UserDataLayerItem>& items, const UserDataOverlayStyle& style,
                                 LongEnterPaoPaoDelegate* delegate);
// Adds the overlays under the type and rebuilds its bubbles; nothing for none.
void addUserDataOverlays(int32_t type, const OverlayList& overlays);

// The bubble buttons of both managers.
class UserDataBubbleButtons : public LongEnterPaoPaoDelegate {
  public:
    void onPopupOverlayLeft(BMKOverlayBase* overlay) { tell(overlay, 0); }
    void onPopupOverlayMid(BMKOverlayBase* overlay) { tell(overlay, 1); }
    void onPopupOverlayRight(BMKOverlayBase* overlay) { tell(overlay, 2); }
    void clickPaoPaoButton_Info_type(int button, BMKOverlayBase* overlay, int type) override;

  protected:
    // Not held: the screen clears itself before it goes.
    UserDataBubbleDelegate* m_delegate = nullptr;

  private:
    void tell(BMKOverlayBase* overlay, int position) {
        if (m_delegate) m_delegate->userDataClickPaoPao_position(overlay, position);
    }
};
