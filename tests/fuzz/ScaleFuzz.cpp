// Fuzzes the screen scale table's JSON: any text gives records or none, and the level
// lookups stay within the table.
#include <cstdint>
#include <string_view>

#include "map/style/ScreenScaleTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto table = ScreenScale_Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    for (int level = -1; level < 10; ++level) ScreenScale_MinScaleOfLevel(table, level);
    return 0;
}
