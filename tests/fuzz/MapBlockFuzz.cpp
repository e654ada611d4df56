// Fuzzes the first parse pass of map block records, with the area and line layers it builds.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "map/block/MapViewDataParse.h"
#include "map/layers/PolylineGraphicData.h"
#include "mapres/MapResources.h"

namespace {

std::unique_ptr<mapres::MapResources> g_resources;

void dropResources() {
    g_resources.reset();
}

}  // namespace

// With the bundle at hand the style tables are loaded, so that both the solid and the
// patterned line layers are built.
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    if (const char* bundle = std::getenv("PELLOX_BUNDLE")) {
        g_resources = std::make_unique<mapres::MapResources>(bundle);
        std::atexit(dropResources);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The level decides the block size and the reference scale of patterned lines.
    const int8_t level = static_cast<int8_t>(size > 2 ? data[2] % 8 : 0);
    MapViewDataParse block;
    block.parseBlockData_data(BlockID(level, 24640, 15320), data, size);
    for (const ElementData& layer : block.elementDataArray) {
        for (const auto& graphic : layer.elementDataArray) {
            const auto* line = dynamic_cast<const PolylineGraphicData*>(graphic.get());
            if (!line) continue;
            for (uint32_t index : line->psVertexIndex) {
                if (3 * static_cast<size_t>(index) >= line->pfVertexData.size()) std::abort();
            }
        }
    }
    return 0;
}
