/*
 * Returns early on the main thread; with NDEBUG defined the body is empty and the parameter goes
 * unread.
 */
#include "overlay/manager/OverlayThread.h"

#include <cstdio>
#include <cstdlib>

#include "platform/foundation/RunLoop.h"

void Overlay_CheckMainThread([[maybe_unused]] const char* operation) {
#ifndef NDEBUG
    if (pellox::foundation::isMainThread()) return;
    std::fprintf(stderr, "BMKOverlayMng: %s called off the main thread\n", operation);
    std::abort();
#endif
}
