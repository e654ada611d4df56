/*
 * Adds a hand-set heading to the fixes of another receiver, which may be null. Starting hands the
 * fix and failure handlers inward and then sends the present heading; later changes go out through
 * the same check.
 */
#include "platform/location/HeadingSource.h"

#include <cmath>
#include <cstdio>

namespace pellox::location {

HeadingSource::HeadingSource(std::unique_ptr<LocationSource> fixes, double degrees)
    : fixes_(std::move(fixes)), degrees_(degrees) {}

void HeadingSource::start(Handlers handlers) {
    handlers_ = std::move(handlers);
    running_ = true;
    if (fixes_) {
        Handlers inner;
        // The inner receiver's own headings are not asked for, so they cannot mix with the one
        // held here.
        inner.fix = handlers_.fix;
        inner.failure = handlers_.failure;
        fixes_->start(std::move(inner));
    }
    sendHeading();
}

void HeadingSource::stop() {
    running_ = false;
    if (fixes_) fixes_->stop();
    handlers_ = {};
}

std::string HeadingSource::describe() const {
    char text[64];
    std::snprintf(text, sizeof text, "a compass at %.1f degrees", degrees_);
    return fixes_ ? fixes_->describe() + " and " + text : std::string(text);
}

void HeadingSource::setHeading(double degrees) {
    degrees_ = degrees;
    sendHeading();
}

void HeadingSource::sendHeading() const {
    // Before start() and after stop() a new heading is only stored.
    if (!running_ || !handlers_.heading || !std::isfinite(degrees_)) return;
    Heading h;
    h.magneticHeading = degrees_;
    h.trueHeading = degrees_;
    h.headingAccuracy = 5.0;
    handlers_.heading(h);
}

}  // namespace pellox::location
