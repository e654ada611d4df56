// How a search manager runs one queued request: one run of a manager at a time, and its
// outcome reported to the hub together with the hand-over of what the run left.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>

#include "search/hub/SearchInside.h"
#include "search/hub/SrchKept.h"
#include "search/hub/SrchTypes.h"

// Runs `search` unless a run of the same manager is under way (4); the status is 1 only
// during the run.
inline int32_t Srch_RunOnce(std::atomic<int32_t>& status, const std::function<int32_t()>& search) {
    int32_t idle = 0;
    if (!status.compare_exchange_strong(idle, 1)) return kSrchCannotRun;
    const int32_t code = search();
    status.store(0);
    return code;
}

// Worker thread: runs `search` for the queued item as Srch_RunOnce does and reports its code
// under the kind to the hub; an item cancelled meanwhile is reported as cancelled, however
// its run ended. On the main thread the hand-over of what the run left in `kept` (none for a
// run turned away) comes first, then `alsoOnMain`, then the delegates hear of the outcome.
template <typename State>
int32_t Srch_RunAndReport(const SearchReqQueue& item, std::atomic<int32_t>& status, SrchKept<State>& kept,
                          SrchType type, const std::function<int32_t()>& search,
                          std::function<void()> alsoOnMain = {}) {
    std::function<void()> shown;
    const int32_t code = Srch_RunOnce(status, [&] {
        const int32_t ran = search();
        shown = kept.handOver();
        return ran;
    });
    if (alsoOnMain)
        shown = [shown = std::move(shown), alsoOnMain = std::move(alsoOnMain)] {
            if (shown) shown();
            alsoOnMain();
        };
    SearchInside* hub = SearchInside::Instance();
    hub->sendMessageWithResult_type(hub->stateOf(item) == kSrchQueueCancelled ? kSrchCancelled : code, type,
                                    std::move(shown));
    return code;
}
