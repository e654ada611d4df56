/*
 * Keeps the size in two separate atomics, so readers on other threads need no lock.
 */
#include "app/ScreenSize.h"

#include <atomic>

namespace {
std::atomic<int32_t> gWidth{0};
std::atomic<int32_t> gHeight{0};
}  // namespace

void Screen_SetSize(int32_t width, int32_t height) {
    gWidth = width;
    gHeight = height;
}

int32_t Screen_GetWidth() {
    return gWidth;
}
int32_t Screen_GetHeight() {
    return gHeight;
}
