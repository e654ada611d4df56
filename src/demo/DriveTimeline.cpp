/*
 * Writes a drive's events to a file, one JSON object per line, and tallies them. add() takes a
 * fresh snapshot from state(), lays the event's own fields over it and flushes, so the file can be
 * followed while the drive runs. close() turns the tallies of written and lost lines into one
 * verdict.
 */
#include "demo/DriveTimeline.h"

#include <filesystem>

#include "engine/geo/GeoLocation.h"
#include "guide/records/GuidePointRecords.h"
#include "guide/server/RGServer.h"

bool DriveTimeline::open(const std::string& path) {
    path_ = path;
    out_.open(path, std::ios::trunc);
    return out_.good();
}

bool DriveTimeline::close() {
    if (out_.is_open()) {
        const bool good = out_.good();
        out_.close();
        // Counts a failure that shows only at closing; a stream that was already bad before it
        // adds nothing here.
        if (good && out_.fail()) ++lost_;
    }
    std::error_code ec;
    // The is_regular_file test keeps a path such as /dev/null from being removed.
    if (lines_ == 0 && std::filesystem::is_regular_file(path_, ec)) std::filesystem::remove(path_, ec);
    return lost_ == 0 && lines_ > 0;
}

nlohmann::json DriveTimeline::state() {
    nlohmann::json line = nlohmann::json::object();
    const RouteRestInfo rest = RGServer::getDriveRouteResetInfo();
    line["rest"] = rest.stDest.bValidFlag ? nlohmann::json(rest.stDest.ulRestDist) : nlohmann::json(nullptr);
    line["rest_time"] = rest.stDest.bValidFlag ? nlohmann::json(rest.stDest.ulRestTime) : nlohmann::json(nullptr);
    const auto current = RGServer::getDriveCurGuidePosIndexByUseKind(kUseKindAll);
    line["guide"] = current ? nlohmann::json(current->ulIndex) : nlohmann::json(nullptr);
    line["dist"] = RGServer::getDriveGuideUFOPosOnRoute();
    GeoLocation at;
    float angle = 0;
    RGServer::getUfoInfo_angle(&at, &angle);
    line["pos"] = {at.longitude, at.latitude};
    line["bearing"] = static_cast<int>(angle);
    return line;
}

void DriveTimeline::add(int64_t ms, const std::string& event, int id, const nlohmann::json& extra) {
    nlohmann::json line = state();
    line["t"] = ms;
    line["event"] = event;
    line["id"] = id;
    // Set last, so a field in extra replaces one of the same name, such as "dist" from state().
    for (const auto& [key, value] : extra.items()) line[key] = value;
    out_ << line.dump() << '\n';
    out_.flush();
    // Counted even if the write failed, so count() can exceed lines().
    ++counts_[event];
    // Only a line that reached the file counts: a full disk is not a written timeline.
    if (out_.good())
        ++lines_;
    else
        ++lost_;
}

size_t DriveTimeline::count(const std::string& event) const {
    const auto found = counts_.find(event);
    return found == counts_.end() ? 0 : found->second;
}
