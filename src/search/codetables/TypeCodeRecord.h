// One category of the category code table in memory.
#pragma once

#include <cstdint>

struct TypeCodeRecord {
    uint32_t key = 0;
    uint32_t type_evel = 0;
    uint32_t code = 0;
    uint32_t attr = 0;  // 1 when the category has sub-categories
    char name[256] = {};
};

// Rows of this name stand for "all sub-categories"; lists without placeholders leave them out.
inline constexpr const char* kTypeCodeAllSubcategories = "全部子分类";
