// A private resource folder holding the bundle's map style and scale tables, with the
// configuration pointed at it, so the map's process-wide tables load from there on first
// use. The folder goes with the object.
#pragma once

#include <filesystem>

namespace mapres {

class MapResources {
  public:
    // Copies the tables of the bundle and loads the configuration; the screen is the
    // 640 x 960 pixel screen at scale 2.
    explicit MapResources(const std::filesystem::path& bundle);
    ~MapResources();
    MapResources(const MapResources&) = delete;
    MapResources& operator=(const MapResources&) = delete;

    bool ok() const { return ok_; }
    const std::filesystem::path& resourceDir() const { return resources_; }

  private:
    std::filesystem::path root_;
    std::filesystem::path resources_;
    bool ok_ = false;
};

}  // namespace mapres
