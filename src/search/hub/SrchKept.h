// What a search keeps for the screens, in two copies. The worker decides, fetches and parses
// on a copy of its own; the copy the screens read changes only on the main thread, when the
// worker hands its copy over: the step handOver() makes runs there ahead of the outcome's
// delivery (SearchInside::sendMessageWithResult_type), so a screen that is told of a page
// finds it. A reset on the main thread starts a new session: both copies start again from
// the state it gives, and a hand-over of an older session is dropped.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

template <typename State>
class SrchKept {
  public:
    // Main thread: what the screens read.
    const State& shown() const { return shown_; }

    // The worker's copy: on the worker's thread, or on the main thread while no search runs.
    State& working() {
        std::lock_guard<std::mutex> guard(lock_);
        if (workerSession_ != session_) {
            worker_ = start_;
            workerSession_ = session_;
        }
        return worker_;
    }

    // Where working() is used: the main-thread step that shows a copy of the worker's state
    // as it is now.
    std::function<void()> handOver() {
        auto copy = std::make_shared<State>(working());
        return [this, session = workerSession_, copy] {
            if (session == currentSession()) shown_ = std::move(*copy);
        };
    }

    // Main thread: both copies start again from `start`.
    void reset(State start = State()) {
        std::lock_guard<std::mutex> guard(lock_);
        ++session_;
        start_ = start;
        shown_ = std::move(start);
    }

  private:
    uint64_t currentSession() {
        std::lock_guard<std::mutex> guard(lock_);
        return session_;
    }

    State shown_;  // main thread
    State worker_;
    uint64_t workerSession_ = 0;  // where working() is used
    std::mutex lock_;             // the session and its start, set on the main thread
    uint64_t session_ = 0;
    State start_;
};
