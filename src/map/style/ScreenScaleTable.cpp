/*
 * Chooses a table file by the screen's pixel count, parses its JSON into records and finds scales
 * by data level. A missing file or malformed text ends in an empty table instead of an error.
 */
#include "map/style/ScreenScaleTable.h"

#include <nlohmann/json.hpp>
#include <string>

#include "engine/config/Config.h"
#include "map/grid/MapScreen.h"
#include "map/style/StyleFile.h"

namespace {

// A number written as 2.0 is not an integer to the parser and gives 0, like a missing member.
int32_t member(const nlohmann::json& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end() || !it->is_number_integer()) return 0;
    return it->get<int32_t>();
}

bool hasInteger(const nlohmann::json& object, const char* name) {
    auto it = object.find(name);
    return it != object.end() && it->is_number_integer();
}

}  // namespace

std::vector<ScreenScaleRec> ScreenScale_Parse(std::string_view text) {
    std::vector<ScreenScaleRec> table;
    const nlohmann::json root = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    // A failed parse yields a discarded value, neither array nor object, and so leaves here.
    if (!root.is_array() && !root.is_object()) return table;
    for (const auto& element : root) {
        if (!element.is_object() || !hasInteger(element, "scale") || !hasInteger(element, "level")) continue;
        table.push_back({member(element, "scale"), member(element, "level"), member(element, "index"),
                         member(element, "width"), member(element, "height")});
    }
    return table;
}

// 480 x 800 is 384000 and takes the first file; 320 x 480 is 153600, the upper end of the second.
// Counts between the two ranges or below 76800 have none.
const char* ScreenScale_FileFor(int64_t pixels) {
    if (pixels > 383999) return "ScaleX2.txt";
    if (pixels >= 76800 && pixels <= 153600) return "Scale.txt";
    return nullptr;
}

// The screen size is read on the first call only; a later change does not choose another file.
const std::vector<ScreenScaleRec>& ScreenScale_Table() {
    // Never destroyed: the parse thread may still read the table while exit runs.
    static const std::vector<ScreenScaleRec>* table = new std::vector<ScreenScaleRec>([] {
        const MapScreenInfo screen = MapScreen_Get();
        const char* file = ScreenScale_FileFor(static_cast<int64_t>(screen.widthPx) * screen.heightPx);
        std::string text;
        if (!file ||
            !pellox::map::readWholeFile(pellox::map::styleFilePath(UPF_Config_GetResPath(), file), &text)) {
            return std::vector<ScreenScaleRec>();
        }
        return ScreenScale_Parse(text);
    }());
    return *table;
}

// The first match in file order wins, so it is the smallest scale only if the file lists a level's
// scales ascending.
int32_t ScreenScale_MinScaleOfLevel(const std::vector<ScreenScaleRec>& table, int level) {
    for (const auto& rec : table) {
        if (rec.level == level) return rec.scale;
    }
    return -1;
}
