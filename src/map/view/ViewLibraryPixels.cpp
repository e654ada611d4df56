/*
 * Small helpers for pixel formats, texture-like sizes and sorted copies of number lists, none of
 * which keep state.
 */
#include <bit>
#include <functional>

#include "map/grid/ViewLibrary.h"
#include "platform/graphics/PixelFormat.h"

std::vector<uint16_t> ViewLibrary::coverRGB8888ToRGB4444_width_height(const uint8_t* pixels, int width,
                                                                      int height) {
    return pellox::gfx::convertRGBA8888ToRGBA4444(pixels, width, height);
}

// Rounds up to a power of two: 5 gives 8, 8 stays 8, and 1 or less gives 1.
int32_t ViewLibrary::Pow2(int32_t n) {
    if (n <= 1) return 1;
    if (n > (1 << 30)) return 1 << 30;  // the largest power of two an int holds
    return static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(n)));
}

// Sorts its own copy, so the caller's list keeps its order.
std::vector<int32_t> ViewLibrary::sortNumberArray_ascending(std::vector<int32_t> numbers, bool ascending) {
    if (ascending) {
        std::stable_sort(numbers.begin(), numbers.end());
    } else {
        std::stable_sort(numbers.begin(), numbers.end(), std::greater<int32_t>());
    }
    return numbers;
}
