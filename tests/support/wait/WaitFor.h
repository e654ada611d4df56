// Waits on a condition with a bound instead of sleeping for a result.
#pragma once

#include <chrono>
#include <thread>

namespace pellox::test {

template <typename Pred>
bool waitFor(Pred pred, std::chrono::milliseconds bound = std::chrono::seconds(10)) {
    auto deadline = std::chrono::steady_clock::now() + bound;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline) return pred();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace pellox::test
