// The request queues of the block supply. Requests are the same when level, column and
// row are; requests for the current view go to the front (served newest first),
// prefetches to the back (served oldest first). The caller holds the queue's lock.
#pragma once

#include <algorithm>
#include <deque>

#include "map/grid/BlockID.h"

namespace blockqueue {

inline constexpr int16_t kPrefetch = 2;

inline bool holds(const std::deque<BlockID>& queue, const BlockID& id) {
    return std::any_of(queue.begin(), queue.end(), [&](const BlockID& q) { return q.isEqual(id); });
}

inline void add(std::deque<BlockID>& queue, const BlockID& id) {
    if (id.iDataType() == kPrefetch)
        queue.push_back(id);
    else
        queue.push_front(id);
}

inline void removePrefetches(std::deque<BlockID>& queue) {
    std::erase_if(queue, [](const BlockID& q) { return q.iDataType() == kPrefetch; });
}

}  // namespace blockqueue
