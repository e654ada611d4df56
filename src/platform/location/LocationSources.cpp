/*
 * Turns the text of a setting into a receiver, or into null with a reason. One function reads the
 * text; the two over it word the outcome for the user and choose when it is printed.
 */
#include <cstdio>
#include <string>

#include "platform/location/GpsdSource.h"
#include "platform/location/LocationManager.h"
#include "platform/location/ReplaySource.h"

namespace pellox::location {

std::unique_ptr<LocationSource> openLocationSource(const std::string& spec, std::string* error) {
    const std::string replay = "replay:";
    if (spec.rfind(replay, 0) == 0) return ReplaySource::open(spec.substr(replay.size()), error);
    if (spec == "gpsd" || spec.rfind("gpsd:", 0) == 0) {
        std::string host = GpsdSource::kDefaultHost, port = GpsdSource::kDefaultPort;
        // "gpsd" and "gpsd:" keep both defaults. Otherwise the last colon parts host from port:
        // "gpsd:box" keeps the default port, "gpsd:box:3000" takes 3000, and "gpsd:box:" is
        // refused for its empty port.
        if (spec.size() > 5) {
            const std::string rest = spec.substr(5);
            const size_t colon = rest.rfind(':');
            host = rest.substr(0, colon);
            if (colon != std::string::npos) port = rest.substr(colon + 1);
            // Tested before std::stoi, which throws on text without digits or a number too large
            // for int; five digits always fit.
            const bool digits = !port.empty() && port.size() <= 5 && port.find_first_not_of("0123456789") == std::string::npos;
            if (host.empty() || !digits || std::stoi(port) < 1 || std::stoi(port) > 65535) {
                if (error) *error = "bad gpsd address in " + spec;
                return nullptr;
            }
        }
        return std::make_unique<GpsdSource>(host, port);
    }
    if (error) *error = "unknown location source " + spec + " (replay:FILE or gpsd[:HOST[:PORT]])";
    return nullptr;
}

std::unique_ptr<LocationSource> openLocationSetting(const std::string& spec, std::string* notice) {
    std::string error;
    std::unique_ptr<LocationSource> source = openLocationSource(spec, &error);
    if (notice) {
        *notice = std::string("[Location] ") + kLocationSourceEnv + "=" + spec +
                  (source ? ": positions from " + source->describe()
                          : " cannot be used (" + error + "): no receiver, so no position");
    }
    return source;
}

std::unique_ptr<LocationSource> openLocationFromSetting(const std::string& spec) {
    std::string notice;
    std::unique_ptr<LocationSource> source = openLocationSetting(spec, &notice);
#ifndef PELLOX_DEBUG_LOG
    // Without the debug log, only a value that failed gets as far as the print.
    if (source) return source;
#endif
    std::fprintf(stderr, "%s\n", notice.c_str());
    return source;
}

}  // namespace pellox::location
