// The drive demo's timeline: one JSON line per event, with the time on the drive's clock
// (ms), the event's name and guidance event id (0 where the system has none), the rest
// distance and time to the destination, the current guide point, the distance driven
// along the route and the car's position. Events of later parts add lines of their own
// names with fields of their own: guidance's prompts are "prompt_request" and
// "prompt_cancel" with the text as queued ("*NN" a recorded prompt), the function id, the
// sound manager's result (a cancel says whether a request was withdrawn) and, for route prompts, the distance to their guide point
// ("to_point") and camera ("to_camera"); map items follow with their part.
#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

class DriveTimeline {
  public:
    bool open(const std::string& path);
    // Writes the line with guidance's state now.
    void add(int64_t ms, const std::string& event, int id, const nlohmann::json& extra = nlohmann::json::object());
    size_t count(const std::string& event) const;
    // Guidance's state now, as a line gives it.
    static nlohmann::json state();
    // Lines that reached the file, and lines that did not.
    size_t lines() const { return lines_; }
    size_t lost() const { return lost_; }
    // Closes the file; one that no line reached is removed. True when every line reached it.
    bool close();

  private:
    std::string path_;
    std::ofstream out_;
    std::map<std::string, size_t> counts_;
    size_t lines_ = 0;
    size_t lost_ = 0;
};
