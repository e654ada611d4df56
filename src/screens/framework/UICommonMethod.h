// Pictures the screens share: a process-wide store of images by integer id, and the map
// engine's icons by code (the category icons of the search result lists). Main thread only.
#pragma once

#include <cstdint>

#include "platform/ui/Image.h"

class UICommonMethod {
  public:
    UICommonMethod() = delete;

    // Stores the image under the id, replacing an earlier one.
    static void putData_Bitmap(int32_t id, const pellox::ui::Image& image);
    // The image stored under the id; a null image when there is none.
    static pellox::ui::Image getData(int32_t id);
    static void clear();
    // The icon of the code from the map engine's icon file (its fallback icon for a code
    // the file lacks); a null image when neither exists.
    static pellox::ui::Image View_RGBGetBitmap(uint32_t iconCode);
};
