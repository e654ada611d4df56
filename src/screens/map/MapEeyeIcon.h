// The icon of the next speed camera ahead that the map screens show: the camera type
// picks the picture; a speed limit shows its number as the title.
#pragma once

#include <cstdint>
#include <optional>

#include "guide/eeye/EeyeRecords.h"

namespace pellox::ui {
class Button;
}

class MapEeyeIcon {
  public:
    // The picture of a camera type; null for a type the map does not show.
    static const char* pictureFor(uint16_t usType);
    // The first camera of the guidance's list ahead, if any.
    static std::optional<LimitSpeedPosInfo> currentEeye();
    // Hidden without a camera or for an unknown type; otherwise shown with its picture
    // (and, for a speed limit, the limit as its title).
    static void setGuideEyeeImage(pellox::ui::Button& button, const std::optional<LimitSpeedPosInfo>& eeye);
    static void setGuideEyeeImage(pellox::ui::Button& button) { setGuideEyeeImage(button, currentEeye()); }
};
