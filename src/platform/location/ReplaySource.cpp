#include "platform/location/ReplaySource.h"

#include <cmath>
#include <cstdio>

#include "platform/foundation/UiClock.h"

namespace pellox::location {

std::unique_ptr<ReplaySource> ReplaySource::open(const std::string& path, std::string* error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        if (error) *error = "cannot open " + path;
        return nullptr;
    }
    std::unique_ptr<ReplaySource> source(new ReplaySource);
    source->name_ = path;
    NmeaReader reader([&](const Location& fix) { source->fixes_.push_back(fix); });
    char buffer[16384];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) reader.feed(buffer, got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    reader.finish();
    source->stats_ = reader.stats();
    source->index();
    if (failed || source->fixes_.empty()) {
        if (error) *error = (failed ? "cannot read " : "no fix in ") + path;
        return nullptr;
    }
    return source;
}

std::unique_ptr<ReplaySource> ReplaySource::fromText(const std::string& nmea) {
    std::unique_ptr<ReplaySource> source(new ReplaySource);
    source->name_ = "NMEA text";
    NmeaReader reader([&](const Location& fix) { source->fixes_.push_back(fix); });
    reader.feed(nmea.data(), nmea.size());
    reader.finish();
    source->stats_ = reader.stats();
    source->index();
    return source;
}

std::string ReplaySource::describe() const { return "replay of " + name_; }

void ReplaySource::index() {
    // A time that runs backwards in the log comes at once after the fix before it.
    offsetMs_.assign(fixes_.size(), 0);
    double offset = 0;
    for (size_t k = 1; k < fixes_.size(); ++k) {
        const double gap = fixes_[k].timestamp - fixes_[k - 1].timestamp;
        offset += gap > kLongestGapSeconds ? 1.0 : std::max(0.0, gap);
        offsetMs_[k] = static_cast<int64_t>(std::llround(offset * 1000.0));
    }
}

void ReplaySource::start(Handlers handlers) {
    handlers_ = std::move(handlers);
    const int64_t now = foundation::UiClock::shared().nowMs();
    if (!started_) {
        started_ = true;
        startMs_ = now;
    }
    while (next_ < fixes_.size() && dueMs(next_) < now) ++next_;
    scheduleNext();
}

void ReplaySource::stop() {
    timer_.invalidate();
    handlers_ = Handlers();
}

void ReplaySource::scheduleNext() {
    if (next_ >= fixes_.size()) return;
    const int64_t wait = std::max<int64_t>(0, dueMs(next_) - foundation::UiClock::shared().nowMs());
    timer_ = foundation::Timer::scheduledTimer(static_cast<double>(wait) / 1000.0, false, [this] {
        const Location fix = fixes_[next_++];
        ++delivered_;
        scheduleNext();
        // A copy: the handler may stop this source or drop it.
        const auto handler = handlers_.fix;
        if (handler) handler(fix);
    });
}

}  // namespace pellox::location
