// Fuzzes the label pass over a block's point records: the input is a stored block record;
// its first pass gives point records, the second pass makes point layers of them (names
// measured in the map font, icons from the bundle's icon file).
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/icon/IconMgr.h"
#include "map/block/MapViewDataParse.h"
#include "map/labels/PointPass.h"
#include "mapres/MapResources.h"
#include "platform/graphics/Font.h"

namespace {

std::unique_ptr<mapres::MapResources> g_resources;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* bundle = std::getenv("PELLOX_BUNDLE");
    if (!bundle) std::abort();
    g_resources = std::make_unique<mapres::MapResources>(bundle);
    std::filesystem::copy_file(std::filesystem::path(bundle) / "EMG_1082424.DAT",
                               g_resources->resourceDir() / "EMG_1082424.DAT",
                               std::filesystem::copy_options::overwrite_existing);
    if (!g_resources->ok() || IconMgr_Create() != 0 || !pellox::gfx::startText()) std::abort();
    std::atexit([] {
        IconMgr_Destroy();
        g_resources.reset();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int8_t level = static_cast<int8_t>(size > 2 ? data[2] % 8 : 0);
    MapViewDataParse view;
    view.parseBlockData_data(BlockID(level, 24640, 15320), data, size);
    const auto text = MapViewDataParse_parsePointGraphicData(view);
    if (!text || !text->pcBlockId.isEqual(view.pcBlockId)) std::abort();
    return 0;
}
