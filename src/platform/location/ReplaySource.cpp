#include "platform/location/ReplaySource.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/foundation/UiClock.h"

namespace pellox::location {

ReplaySource::ReplaySource() : reader_([this](const Location& fix) { taken(fix); }) {}

ReplaySource::~ReplaySource() {
    if (fd_ >= 0) ::close(fd_);
}

std::unique_ptr<ReplaySource> ReplaySource::open(const std::string& path, std::string* error) {
    // Without blocking: a pipe that nobody writes to opens at once (and reads as ended).
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = "cannot open " + path;
        return nullptr;
    }
    std::unique_ptr<ReplaySource> source(new ReplaySource);
    source->name_ = path;
    source->path_ = path;
    source->fd_ = fd;
    source->readAhead(kMostBeforeFirstFix);
    if (!source->ahead_.empty()) return source;
    if (error) {
        if (source->failed_) {
            *error = "cannot read " + path;
        } else if (source->atEnd_) {
            *error = "no fix in " + path;
        } else if (source->waiting_) {
            *error = "no fix from " + path + ": nothing more to read yet";
        } else {
            *error = "no fix in the first " + std::to_string(kMostBeforeFirstFix >> 20) + " MiB of " + path;
        }
    }
    return nullptr;
}

std::unique_ptr<ReplaySource> ReplaySource::fromText(const std::string& nmea) {
    std::unique_ptr<ReplaySource> source(new ReplaySource);
    source->name_ = "NMEA text";
    source->text_ = nmea;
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

long ReplaySource::readLog(char* into, size_t size) {
    if (fd_ < 0) {
        const size_t n = std::min(size, text_.size() - textAt_);
        std::memcpy(into, text_.data() + textAt_, n);
        textAt_ += n;
        return static_cast<long>(n);
    }
    for (;;) {
        const ssize_t n = ::read(fd_, into, size);
        if (n >= 0) return static_cast<long>(n);
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? kNothingYet : kReadFailed;
    }
}

void ReplaySource::readAhead(size_t most) {
    char piece[kReadPiece];
    size_t read = 0;
    waiting_ = false;
    while (ahead_.empty() && !atEnd_ && read < most) {
        const long got = readLog(piece, std::min(sizeof piece, most - read));
        if (got == kNothingYet) {
            waiting_ = true;
            return;
        }
        if (got > 0) {
            read += static_cast<size_t>(got);
            bytesRead_ += static_cast<uint64_t>(got);
            reader_.feed(piece, static_cast<size_t>(got));
            continue;
        }
        // The end, or a read error: what was read stands, the log ends there.
        failed_ = got == kReadFailed;
        reader_.finish();
        atEnd_ = true;
    }
}

void ReplaySource::start(Handlers handlers) {
    handlers_ = std::move(handlers);
    const int64_t now = foundation::UiClock::shared().nowMs();
    if (!started_) {
        started_ = true;
        startMs_ = now;
    }
    // Fixes that fell due while stopped are passed over; a pass without one leaves the rest
    // to the passes of the main loop.
    for (;;) {
        readAhead(kMostPerPass);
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
        if (!atEnd_)
            timer_ = foundation::Timer::scheduledTimer(waiting_ ? kStreamRetrySeconds : 0.0, false,
                                                       [this] { scheduleNext(); });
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
