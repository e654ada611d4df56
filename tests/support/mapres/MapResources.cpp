/*
 * Copies the tables into a new temporary folder, writes a small configuration beside them and
 * loads it. A failure on the way leaves ok() false rather than throwing, so callers have to check
 * it.
 */
#include "mapres/MapResources.h"

#include <stdlib.h>

#include <fstream>
#include <string>
#include <system_error>

#include "engine/config/Config.h"
#include "map/grid/MapScreen.h"

namespace fs = std::filesystem;

namespace mapres {

MapResources::MapResources(const fs::path& bundle) {
    std::string pattern = (fs::temp_directory_path() / "pellox-map-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    root_ = pattern;
    // The data folder the configuration makes lies beside the resource folder, inside root_.
    resources_ = root_ / "Pellox.app";
    std::error_code error;
    fs::create_directories(resources_, error);
    for (const char* file : {"dayColor.txt", "nightColor.txt", "scale1.txt", "lineType.txt", "point.txt",
                             "polygon.txt", "polyline.txt", "Scale.txt", "ScaleX2.txt"}) {
        // root_ is already set here, so the destructor still removes a half-filled folder.
        if (!fs::copy_file(bundle / file, resources_ / file, error)) return;
    }
    const fs::path config = root_ / "PelloxConfig";
    // The temporary stream closes at the end of this statement, so the text is written out before
    // the load reads it.
    std::ofstream(config) << "$RESPATH,bundle\n$EDBPATH,edb\n";
    MapScreen_Set(MapScreenInfo{640, 960, 2.0f});
    ok_ = UPF_Config_Load(config.c_str(), resources_.c_str()) == 0;
}

MapResources::~MapResources() {
    std::error_code ignored;
    if (!root_.empty()) fs::remove_all(root_, ignored);
}

}  // namespace mapres
