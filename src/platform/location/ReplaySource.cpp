#include "platform/location/ReplaySource.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/foundation/UiClock.h"

namespace pellox::location {

ReplaySource::ReplaySource() : reader_([this](const Location& fix) { taken(fix); }) {}

ReplaySource::~ReplaySource() = default;

std::unique_ptr<ReplaySource> ReplaySource::open(const std::string& path, std::string* error) {
    auto file = std::make_unique<std::ifstream>(path, std::ios::binary);
    if (!*file) {
        if (error) *error = "cannot open " + path;
        return nullptr;
    }
    std::unique_ptr<ReplaySource> source(new ReplaySource);
    source->name_ = path;
    source->path_ = path;
    source->in_ = std::move(file);
    source->readAhead(SIZE_MAX);
    if (source->in_->bad() || source->ahead_.empty()) {
        if (error) *error = (source->in_->bad() ? "cannot read " : "no fix in ") + path;
        return nullptr;
    }
    return source;
}

std::unique_ptr<ReplaySource> ReplaySource::fromText(const std::string& nmea) {
    std::unique_ptr<ReplaySource> source(new ReplaySource);
    source->name_ = "NMEA text";
    source->text_ = nmea;
    source->in_ = std::make_unique<std::istringstream>(nmea);
    source->readAhead(SIZE_MAX);
    return source;
}

std::string ReplaySource::describe() const { return "replay of " + name_; }

std::vector<Location> ReplaySource::fixes() const {
    std::vector<Location> all;
    NmeaReader reader([&](const Location& fix) { all.push_back(fix); });
    std::ifstream file;
    std::istringstream text;
    std::istream* in = &text;
    if (path_.empty()) {
        text.str(text_);
    } else {
        file.open(path_, std::ios::binary);
        in = &file;
    }
    char piece[kReadPiece];
    while (*in) {
        in->read(piece, sizeof piece);
        reader.feed(piece, static_cast<size_t>(in->gcount()));
    }
    reader.finish();
    return all;
}

void ReplaySource::taken(const Location& fix) {
    // A time that runs backwards in the log comes at once after the fix before it.
    if (anyFix_) {
        const double gap = fix.timestamp - lastTimestamp_;
        offset_ += gap > kLongestGapSeconds ? 1.0 : std::max(0.0, gap);
    }
    anyFix_ = true;
    lastTimestamp_ = fix.timestamp;
    ahead_.push_back({fix, static_cast<int64_t>(std::llround(offset_ * 1000.0))});
}

void ReplaySource::readAhead(size_t most) {
    char piece[kReadPiece];
    size_t read = 0;
    while (ahead_.empty() && !atEnd_ && read < most) {
        in_->read(piece, sizeof piece);
        const auto got = static_cast<size_t>(in_->gcount());
        read += got;
        bytesRead_ += got;
        reader_.feed(piece, got);
        if (!*in_) {
            // The end, or a read error: what was read stands, the log ends there.
            reader_.finish();
            atEnd_ = true;
        }
    }
}

void ReplaySource::start(Handlers handlers) {
    handlers_ = std::move(handlers);
    const int64_t now = foundation::UiClock::shared().nowMs();
    if (!started_) {
        started_ = true;
        startMs_ = now;
    }
    for (;;) {
        readAhead(SIZE_MAX);
        if (ahead_.empty() || dueMs(ahead_.front()) >= now) break;
        ahead_.pop_front();
    }
    scheduleNext();
}

void ReplaySource::stop() {
    timer_.invalidate();
    handlers_ = Handlers();
}

void ReplaySource::scheduleNext() {
    // A long stretch without a fix is read a bounded piece per pass of the main loop.
    readAhead(kMostPerPass);
    if (ahead_.empty()) {
        if (!atEnd_) timer_ = foundation::Timer::scheduledTimer(0.0, false, [this] { scheduleNext(); });
        return;
    }
    const int64_t wait = std::max<int64_t>(0, dueMs(ahead_.front()) - foundation::UiClock::shared().nowMs());
    timer_ = foundation::Timer::scheduledTimer(static_cast<double>(wait) / 1000.0, false, [this] {
        const Location fix = ahead_.front().fix;
        ahead_.pop_front();
        ++delivered_;
        last_ = fix;
        scheduleNext();
        // A copy: the handler may stop this source or drop it.
        const auto handler = handlers_.fix;
        if (handler) handler(fix);
    });
}

}  // namespace pellox::location
