#include "platform/location/GpsdSource.h"

#include <gps.h>
#include <sys/socket.h>

#include <QSocketNotifier>

#include <cerrno>
#include <cstring>

#include "platform/foundation/Timer.h"
#include "platform/location/GpsdReports.h"

namespace pellox::location {

struct GpsdSource::Impl {
    gps_data_t data{};
    bool open = false;
    std::unique_ptr<QSocketNotifier> notifier;
    foundation::Timer retry;
    GpsdReports reports;
};

GpsdSource::GpsdSource(std::string host, std::string port)
    : host_(std::move(host)), port_(std::move(port)), impl_(std::make_unique<Impl>()) {}

GpsdSource::~GpsdSource() { disconnect(); }

std::string GpsdSource::describe() const { return "gpsd at " + host_ + ":" + port_; }

bool GpsdSource::connected() const { return impl_->open; }

void GpsdSource::start(Handlers handlers) {
    handlers_ = std::move(handlers);
    running_ = true;
    connect();
}

void GpsdSource::stop() {
    running_ = false;
    handlers_ = Handlers();
    impl_->retry.invalidate();
    disconnect();
}

void GpsdSource::connect() {
    if (!running_ || impl_->open) return;
    std::memset(&impl_->data, 0, sizeof impl_->data);
    if (gps_open(host_.c_str(), port_.c_str(), &impl_->data) != 0) {
        lost();
        return;
    }
    if (gps_stream(&impl_->data, WATCH_ENABLE | WATCH_JSON, nullptr) < 0) {
        gps_close(&impl_->data);
        lost();
        return;
    }
    impl_->open = true;
    impl_->reports.reset();
    impl_->notifier = std::make_unique<QSocketNotifier>(impl_->data.gps_fd, QSocketNotifier::Read);
    QObject::connect(impl_->notifier.get(), &QSocketNotifier::activated, [this] { readReports(); });
}

void GpsdSource::disconnect() {
    impl_->notifier.reset();
    if (impl_->open) gps_close(&impl_->data);
    impl_->open = false;
}

void GpsdSource::lost() {
    disconnect();
    if (!running_) return;
    impl_->retry = foundation::Timer::scheduledTimer(kReconnectSeconds, false, [this] { connect(); });
    const auto failure = handlers_.failure;
    if (failure) failure(LocationError::kLocationUnknown);
}

int GpsdSource::skipped() const { return impl_->reports.skipped(); }

void GpsdSource::readReports() {
    // One read per wake-up, never waiting: half a report stays for the next, and a flood
    // yields the loop between reads. The socket is read here, not through the library,
    // whose reader waits for the rest of a line and re-reports the last fix meanwhile.
    char chunk[kReadChunk];
    const ssize_t n = ::recv(impl_->data.gps_fd, chunk, sizeof chunk, MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
        lost();
        return;
    }
    if (n < 0) return;
    impl_->reports.feed(chunk, static_cast<size_t>(n), [this](const Location& fix) {
        const auto handler = handlers_.fix;
        if (handler) handler(fix);
        return impl_->open;  // false once stopped from inside the handler
    });
}

}  // namespace pellox::location
