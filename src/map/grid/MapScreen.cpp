/*
 * Copies the screen values whole under one lock, so a reader never gets a half-written mix.
 */
#include "map/grid/MapScreen.h"

#include <mutex>

namespace {
std::mutex g_lock;
MapScreenInfo g_info;
}  // namespace

void MapScreen_Set(const MapScreenInfo& info) {
    std::lock_guard<std::mutex> guard(g_lock);
    g_info = info;
}

MapScreenInfo MapScreen_Get() {
    std::lock_guard<std::mutex> guard(g_lock);
    return g_info;
}
