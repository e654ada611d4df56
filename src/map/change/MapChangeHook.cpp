/*
 * Passes changes of shown data to the attached map's redraw request, unless the calling thread
 * holds the hook quiet.
 */
#include "map/change/MapChangeHook.h"

namespace {

// The hook this thread keeps quiet, and how many Quiet hold it so.
thread_local const MapChangeHook* t_quiet = nullptr;
thread_local int t_quietDepth = 0;

}  // namespace

void MapChangeHook::attach(const void* map, std::function<void()> requestDraw) {
    std::lock_guard<std::mutex> guard(lock_);
    map_ = map;
    requestDraw_ = std::move(requestDraw);
}

void MapChangeHook::detach(const void* map) {
    std::lock_guard<std::mutex> guard(lock_);
    if (map_ != map) return;
    map_ = nullptr;
    requestDraw_ = nullptr;
}

void MapChangeHook::changed() const {
    if (t_quiet == this) return;
    std::lock_guard<std::mutex> guard(lock_);
    // Runs under lock_, which is not recursive: the request must not attach, detach or report a
    // change on this same hook.
    if (requestDraw_) requestDraw_();
}

MapChangeHook::Quiet::Quiet(const MapChangeHook& hook) {
    if (t_quiet && t_quiet != &hook) return;
    t_quiet = &hook;
    ++t_quietDepth;
    engaged_ = true;
}

MapChangeHook::Quiet::~Quiet() {
    // Nested Quiet count down; the last engaged one ends the silence.
    if (engaged_ && --t_quietDepth == 0) t_quiet = nullptr;
}
