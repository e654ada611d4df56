// The screen size in pixels, registered once at start-up for the engine's plain
// functions (the map chooses its scale table by the pixel count).
#pragma once

#include <cstdint>

void Screen_SetSize(int32_t width, int32_t height);
// 0 before the size is registered.
int32_t Screen_GetWidth();
int32_t Screen_GetHeight();
