// A display link: calls its target on every screen refresh, on the thread and clock of
// the run loop it was added to. It knows that run loop only as a tick source, so the main
// run loop's interface clock (real time in the app, driven by hand in tests) or any other
// clock can drive it.
#pragma once

#include <cstdint>
#include <functional>

namespace pellox::gl {

class TickSource {
public:
    using TickId = uint64_t;
    virtual ~TickSource() = default;
    virtual int64_t nowMs() const = 0;
    // Calls tick every periodMs from now on, until cancelled. Never returns 0.
    virtual TickId scheduleRepeating(int64_t periodMs, std::function<void()> tick) = 0;
    virtual void cancel(TickId id) = 0;
};

class DisplayLink {
public:
    using Target = std::function<void(DisplayLink& link)>;
    static constexpr int64_t kRefreshPeriodMs = 16;  // a 60 Hz screen

    explicit DisplayLink(Target target);
    ~DisplayLink();  // removes the link from its run loop
    DisplayLink(const DisplayLink&) = delete;
    DisplayLink& operator=(const DisplayLink&) = delete;

    // Starts the ticks on the source, once: false when the link was added before or has
    // been invalidated. The source must outlive the link or its invalidate().
    bool addToRunLoop(TickSource& source);
    // Removes the link from its run loop for good.
    void invalidate();
    bool isAdded() const { return source_ != nullptr; }

    // A paused link keeps its place on the run loop but does not call its target.
    bool isPaused() const { return paused_; }
    void setPaused(bool paused) { paused_ = paused; }

    // Time of the tick being delivered, by the source's clock.
    int64_t timestampMs() const { return timestampMs_; }
    double timestamp() const { return static_cast<double>(timestampMs_) / 1000.0; }
    double duration() const { return static_cast<double>(kRefreshPeriodMs) / 1000.0; }

private:
    void tick();

    Target target_;
    TickSource* source_ = nullptr;
    TickSource::TickId id_ = 0;
    bool invalidated_ = false;
    bool paused_ = false;
    int64_t timestampMs_ = 0;
};

}  // namespace pellox::gl
