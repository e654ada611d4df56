/*
 * Keeps shared images in one map, created on first use and reached through a main-thread
 * assertion; icons by code come straight from ViewLibrary and are not stored here.
 */
#include "screens/framework/UICommonMethod.h"

#include <cassert>
#include <unordered_map>

#include "map/grid/ViewLibrary.h"
#include "platform/foundation/RunLoop.h"

namespace {

// Unlocked: the main thread's alone.
std::unordered_map<int32_t, pellox::ui::Image>& store() {
    assert(pellox::foundation::isMainThread());
    static std::unordered_map<int32_t, pellox::ui::Image> images;
    return images;
}

}  // namespace

void UICommonMethod::putData_Bitmap(int32_t id, const pellox::ui::Image& image) { store()[id] = image; }

pellox::ui::Image UICommonMethod::getData(int32_t id) {
    // Uses find because operator[] would add an empty entry for an unknown id.
    const auto it = store().find(id);
    return it == store().end() ? pellox::ui::Image() : it->second;
}

void UICommonMethod::clear() { store().clear(); }

pellox::ui::Image UICommonMethod::View_RGBGetBitmap(uint32_t iconCode) { return ViewLibrary::GetBitmap(iconCode); }
