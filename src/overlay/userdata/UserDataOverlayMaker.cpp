/*
 * Builds bubble overlays from stored items, registers them as a group and passes their button
 * presses on. A caller first turns its items into overlays, which then already carry the style and
 * the popup delegate, and hands that list over under an overlay type. A press arrives as a button
 * number and goes through a handler that reports a position to the listening screen.
 */
#include "overlay/userdata/UserDataOverlayMaker.h"

#include "overlay/manager/BMKOverlayMng.h"
#include "overlay/userdata/BMKUserDataOverlay.h"

namespace {

// The bubble sits below its icon.
constexpr int32_t kUserDataBubblePosition = 4;

}  // namespace

OverlayList makeUserDataOverlays(const std::vector<UserDataLayerItem>& items, const UserDataOverlayStyle& style,
                                 LongEnterPaoPaoDelegate* delegate) {
    OverlayList overlays;
    overlays.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const UserDataLayerItem& item = items[i];
        // Held by its base type so the setters after the branch serve both kinds; the camera
        // setters need the derived pointer.
        std::shared_ptr<BMKUserDataOverlay> overlay;
        if (style.camera) {
            auto eyee = std::make_shared<BMKUserDataEyeeOverlay>();
            eyee->setEyeeCode(item.code);
            eyee->setSpeed(item.speed);
            eyee->setDir(item.dir);
            eyee->setCategory(0);
            overlay = eyee;
        } else {
            overlay = std::make_shared<BMKUserDataOverlay>();
            overlay->setAddrName(item.Address);
            overlay->setPostName(item.ZipCode);
            overlay->setTelNum(item.phone);
            overlay->setDetailName(item.appraise);
        }
        overlay->setTime(item.time);
        overlay->setCoor(item.stPos);
        overlay->setStrTitle(item.name);
        overlay->setInfoID(item.infoID);
        overlay->setUlIconKind(style.iconKind);
        overlay->setOverlayInfoClass(style.infoClass);
        overlay->setBCanSelect(1);
        overlay->setBDispLeftIcon(1);
        overlay->setBDispRightIcon(1);
        overlay->setStrLeftIcon(kBubbleLeftButtonImage);
        overlay->setStrRightIcon(kBubbleRightButtonImage);
        overlay->setOverlayBubbleType(0);
        overlay->setOverlayBubblePosition(kUserDataBubblePosition);
        overlay->setPopupDelegate(delegate);
        // Numbered only for an indexed style, where the third item gets 2; otherwise each overlay
        // carries 0, which cannot identify its item.
        overlay->setDataIndex(style.indexed ? static_cast<int32_t>(i) : 0);
        overlays.push_back(std::move(overlay));
    }
    return overlays;
}

void addUserDataOverlays(int32_t type, const OverlayList& overlays) {
    if (overlays.empty()) return;
    BMKOverlayMng::Instance().addBubbleData_datas(type, overlays);
    // Called after the add, since it is given only the type and not the overlays.
    BMKUserDataOverlay::makeBubbleGraphicData(type);
}

void UserDataBubbleButtons::clickPaoPaoButton_Info_type(int button, BMKOverlayBase* overlay, int /*type*/) {
    switch (button) {
        case 0:
            onPopupOverlayLeft(overlay);
            break;
        case 1:
            onPopupOverlayMid(overlay);
            break;
        case 2:
            onPopupOverlayRight(overlay);
            break;
        // Other numbers, such as 3 or -1, are dropped without telling the screen.
        default:
            break;
    }
}
