#include "platform/location/GpsdSource.h"

#include <gps.h>

#include <QSocketNotifier>

#include <cmath>
#include <cstring>
#include <ctime>

#include "platform/foundation/Timer.h"
#include "platform/location/NmeaReader.h"

namespace pellox::location {

struct GpsdSource::Impl {
    gps_data_t data{};
    bool open = false;
    std::unique_ptr<QSocketNotifier> notifier;
    foundation::Timer retry;
};

namespace {

double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

// The fix of one position report of the daemon.
Location fixOf(const gps_fix_t& f) {
    Location fix;
    fix.latitude = f.latitude;
    fix.longitude = f.longitude;
    fix.altitude = finiteOr(f.altMSL, finiteOr(f.altHAE, 0.0));
    double h = f.eph;
    if (!std::isfinite(h) && std::isfinite(f.epx) && std::isfinite(f.epy)) h = std::hypot(f.epx, f.epy);
    fix.horizontalAccuracy = finiteOr(h, NmeaReader::kUereMetres * std::sqrt(2.0));
    fix.verticalAccuracy = finiteOr(f.epv, -1.0);
    fix.course = finiteOr(f.track, -1.0);
    fix.speed = finiteOr(f.speed, -1.0);
    fix.timestamp = f.time.tv_sec > 0 ? static_cast<double>(f.time.tv_sec) + f.time.tv_nsec / 1e9
                                      : static_cast<double>(std::time(nullptr));
    return fix;
}

}  // namespace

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

void GpsdSource::readReports() {
    // The library keeps what one read brought beyond the first report; take them all.
    do {
        if (gps_read(&impl_->data, nullptr, 0) < 0) {
            lost();
            return;
        }
        const gps_mask_t set = impl_->data.set;
        const gps_fix_t& f = impl_->data.fix;
        if (!(set & LATLON_SET) || f.mode < MODE_2D) continue;
        const Location fix = fixOf(f);
        if (!isPlausible(fix)) {
            ++skipped_;
            continue;
        }
        const auto handler = handlers_.fix;
        if (handler) handler(fix);
        if (!impl_->open) return;  // stopped from inside the handler
    } while (gps_waiting(&impl_->data, 0));
}

}  // namespace pellox::location
