// The screen scale table ("Scale.txt" or "ScaleX2.txt"): per entry a map scale and its
// data level (and three members nothing reads). The file is JSON: an array, or an object
// read member by member, of objects with integer members.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

struct ScreenScaleRec {
    int32_t scale = 0;
    int32_t level = 0;
    int32_t index = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// Records in file order; an unreadable text, another root or elements without integer
// "scale" and "level" give no records for them.
std::vector<ScreenScaleRec> ScreenScale_Parse(std::string_view json);
// The file a screen of this many pixels reads, or nullptr when it reads none.
const char* ScreenScale_FileFor(int64_t pixels);
// The process-wide table, loaded once from the resource folder; missing files leave it empty.
const std::vector<ScreenScaleRec>& ScreenScale_Table();
// The scale of the first record of the level, or -1.
int32_t ScreenScale_MinScaleOfLevel(const std::vector<ScreenScaleRec>& table, int level);
