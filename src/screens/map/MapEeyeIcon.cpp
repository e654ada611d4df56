#include "screens/map/MapEeyeIcon.h"

#include <string>

#include "guide/guidance/GuideControl.h"
#include "platform/ui/Button.h"
#include "screens/framework/UILib_Common.h"

const char* MapEeyeIcon::pictureFor(uint16_t usType) {
    switch (usType) {
        case 0: return "useraddeyee.png";
        case 1: case 2: case 3: return "lighteyee.png";
        case 4: case 5: case 6: return "speedlimiteyee.png";
        case 7: case 8: return "flowspeedeyee.png";
        case 11: case 13: case 15: return "cameraeyee.png";
        default: return nullptr;
    }
}

std::optional<LimitSpeedPosInfo> MapEeyeIcon::currentEeye() {
    // The guidance facade has no forwarder for the list's head yet; this is what it reads.
    return GuideControl::Instance().GetLimitSpeedPos();
}

void MapEeyeIcon::setGuideEyeeImage(pellox::ui::Button& button, const std::optional<LimitSpeedPosInfo>& eeye) {
    const char* picture = eeye ? pictureFor(eeye->usType) : nullptr;
    if (!picture) {
        button.setHidden(true);
        return;
    }
    button.setBackgroundImage_forState(UILib_Common::Instance().getUIImageObject(picture),
                                       pellox::ui::kControlStateNormal);
    const bool limit = eeye->usType >= 4 && eeye->usType <= 6;
    button.setTitle_forState(limit ? std::to_string(eeye->usLimit) : std::string(), pellox::ui::kControlStateNormal);
    button.setHidden(false);
}
