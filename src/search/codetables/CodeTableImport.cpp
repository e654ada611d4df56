/*
 * Turns the JSON of the code services into table rows and a start-picture record. Both tree
 * imports walk the document from the top down, check each item before its insert and derive every
 * key from the item's position in its list, so the order of the reply decides the keys. The first
 * failure ends the walk with -1, and rows inserted before it remain until the caller rolls back.
 * The start-picture parser touches no database and fills its record only once the required members
 * are there.
 */
#include "search/codetables/CodeTableImport.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/db/DataBaseTemplate.h"
#include "search/codetables/CodeTableJson.h"

namespace {

// Keys hold 8 bits of province, 12 of city and 12 of district; index 1 below a parent
// is its unnamed row.
constexpr size_t kMaxProvinces = 255;
// Children start at index 2, so the last of 4094 gets index 4095 (0xFFF), the highest that 12 bits
// hold. One more would spill into the parent's bits.
constexpr size_t kMaxChildren = 4094;

bool isMunicipality(uint32_t code) {
    return code == 110000 || code == 120000 || code == 310000 || code == 500000;
}

bool fitsInt32(int64_t v) {
    return v >= INT32_MIN && v <= INT32_MAX;
}

// name, first_letter and admin_code are required; the rectangle is read as a group
// when "minX" is there, and then all four must be numbers.
bool readRegion(const nlohmann::json& item, CityCodeRecord* rec) {
    *rec = CityCodeRecord{};
    std::string name, letters;
    int64_t code = 0;
    // The range is checked on the 64-bit value, before the cast to uint32_t could wrap a negative
    // or oversized code into another region's.
    if (!codetable::jsonText(item, "name", &name) || !codetable::jsonText(item, "first_letter", &letters) ||
        !codetable::jsonInt(item, "admin_code", &code) || code < 0 || code > UINT32_MAX)
        return false;
    // Texts too long for the record are shortened, not refused: a name keeps at most 511 bytes and
    // first_letter at most 31.
    codeTableCopyText(rec->name, sizeof rec->name, name);
    codeTableCopyText(rec->first_letter, sizeof rec->first_letter, letters);
    rec->admin_code = static_cast<uint32_t>(code);
    // Without "minX" the bounds stay zero and the region is still accepted.
    if (item.contains("minX")) {
        int64_t v[4];
        const char* names[4] = {"minX", "minY", "maxX", "maxY"};
        for (int k = 0; k < 4; ++k)
            if (!codetable::jsonInt(item, names[k], &v[k]) || !fitsInt32(v[k])) return false;
        rec->bounds[0] = {static_cast<int32_t>(v[0]), static_cast<int32_t>(v[1])};
        rec->bounds[1] = {static_cast<int32_t>(v[2]), static_cast<int32_t>(v[3])};
    }
    return true;
}

}  // namespace

// The key and level columns come from the arguments; the record's own key and cityLevel are not
// read, so the imports can leave them at 0.
int insertRegionRow(DataBaseTemplate& db, const CityCodeRecord& r, uint32_t key, int level) {
    return db.execSql(
        "insert into cityCode (key, attr, admin_code, cityLevel, name, first_letter, minX, minY, maxX, maxY) "
        "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?);",
        {key, r.attr, r.admin_code, level, std::string(r.name), std::string(r.first_letter), r.bounds[0].x,
         r.bounds[0].y, r.bounds[1].x, r.bounds[1].y});
}

namespace {

// Keeps the parent's admin_code, attr and bounds and clears only the two texts. The copy therefore
// shares its admin_code with the parent, and lookups by code must choose between the two rows.
CityCodeRecord unnamedCopy(const CityCodeRecord& parent) {
    CityCodeRecord rec = parent;
    rec.name[0] = '\0';
    rec.first_letter[0] = '\0';
    return rec;
}

int importDistricts(DataBaseTemplate& db, const nlohmann::json& city, const CityCodeRecord& cityRec, uint32_t cityKey) {
    const nlohmann::json* dists = codetable::jsonArray(city, "dists");
    if (!dists || dists->empty()) return 0;
    if (dists->size() > kMaxChildren) return -1;
    // The unnamed row is written only when there are districts. For the city key 0x03002000 it
    // gets 0x03002001, and the first district gets 0x03002002.
    if (insertRegionRow(db, unnamedCopy(cityRec), cityKey | 1u, 3) != 0) return -1;
    for (size_t s = 0; s < dists->size(); ++s) {
        CityCodeRecord rec;
        if (!readRegion((*dists)[s], &rec)) return -1;
        rec.attr = kRegionAttrDistrict;
        if (insertRegionRow(db, rec, cityKey + 2 + static_cast<uint32_t>(s), 3) != 0) return -1;
    }
    return 0;
}

int importCities(DataBaseTemplate& db, const nlohmann::json& province, const CityCodeRecord& provRec,
                 uint32_t provKey) {
    const nlohmann::json* cities = codetable::jsonArray(province, "cities");
    if (!cities || cities->empty()) return 0;
    if (cities->size() > kMaxChildren) return -1;
    if (insertRegionRow(db, unnamedCopy(provRec), provKey | 0x1000u, 2) != 0) return -1;
    for (size_t j = 0; j < cities->size(); ++j) {
        CityCodeRecord rec;
        if (!readRegion((*cities)[j], &rec)) return -1;
        // The second level below a municipality already holds districts, so its rows get the
        // district attr although their level is 2.
        rec.attr = provRec.attr == kRegionAttrMunicipality ? kRegionAttrDistrict : kRegionAttrCity;
        // For the third province (0x03000000) the unnamed row is 0x03001000 and the first city, j
        // = 0, is 0x03002000.
        const uint32_t cityKey = provKey | (static_cast<uint32_t>(j + 2) << 12);
        if (insertRegionRow(db, rec, cityKey, 2) != 0 || importDistricts(db, (*cities)[j], rec, cityKey) != 0) return -1;
    }
    return 0;
}

}  // namespace

int importRegionTree(DataBaseTemplate& db, const char* text, size_t length) {
    if (!text) return -1;
    // With exceptions switched off, malformed text gives a discarded value, which the check below
    // turns into -1.
    const nlohmann::json doc = nlohmann::json::parse(text, text + length, nullptr, false);
    // An empty list is a valid answer: the server has no regions now.
    if (doc.is_discarded() || !doc.is_array() || doc.size() > kMaxProvinces) return -1;
    for (size_t i = 0; i < doc.size(); ++i) {
        CityCodeRecord rec;
        if (!readRegion(doc[i], &rec)) return -1;
        rec.attr = isMunicipality(rec.admin_code) ? kRegionAttrMunicipality : kRegionAttrProvince;
        // Top-level indexes start at 1 and have no unnamed row, so the limit of 255 entries just
        // fills the upper 8 bits.
        const uint32_t key = static_cast<uint32_t>(i + 1) << 24;
        if (insertRegionRow(db, rec, key, 1) != 0 || importCities(db, doc[i], rec, key) != 0) return -1;
    }
    return 0;
}


int insertCategoryRow(DataBaseTemplate& db, const TypeCodeRecord& r, uint32_t key, int level) {
    return db.execSql("insert into typeCode (key, attr, code, type_evel, name) values (?, ?, ?, ?, ?);",
                      {key, r.attr, r.code, level, std::string(r.name)});
}

namespace {

constexpr size_t kMaxTopCategories = 255;
constexpr size_t kMaxSubcategories = 4094;

// A category needs "name" and "code"; attr says whether it has sub-categories.
bool readCategory(const nlohmann::json& item, const nlohmann::json** childs, TypeCodeRecord* rec) {
    *rec = TypeCodeRecord{};
    std::string name;
    int64_t code = 0;
    if (!codetable::jsonText(item, "name", &name) || !codetable::jsonInt(item, "code", &code) || code < 0 ||
        code > UINT32_MAX)
        return false;
    codeTableCopyText(rec->name, sizeof rec->name, name);
    rec->code = static_cast<uint32_t>(code);
    if (childs) {
        *childs = codetable::jsonArray(item, "childs");
        // An empty list counts as no sub-categories: attr stays 0 and no copy row is written at
        // index 1.
        if (*childs && (*childs)->empty()) *childs = nullptr;
        rec->attr = *childs ? 1 : 0;
    }
    return true;
}

// Below a category with sub-categories: its own copy at index 1, then the children.
int importChildren(DataBaseTemplate& db, const nlohmann::json& childs, const TypeCodeRecord& parent,
                   uint32_t parentKey, int level) {
    if (childs.size() > kMaxSubcategories) return -1;
    // Second-level indexes sit in bits 12 to 23 and third-level ones in bits 0 to 11. Below
    // 0x01000000 the copy is 0x01001000 and the first child 0x01002000; below that child they are
    // 0x01002001 and 0x01002002.
    const int shift = level == 2 ? 12 : 0;
    // Unlike the unnamed region row, this copy keeps the parent's name, code and attr.
    if (insertCategoryRow(db, parent, parentKey | (1u << shift), level) != 0) return -1;
    for (size_t w = 0; w < childs.size(); ++w) {
        TypeCodeRecord rec;
        const nlohmann::json* grand = nullptr;
        // Third-level objects' own "childs" are not read.
        if (!readCategory(childs[w], level == 2 ? &grand : nullptr, &rec)) return -1;
        const uint32_t key = parentKey | (static_cast<uint32_t>(w + 2) << shift);
        if (insertCategoryRow(db, rec, key, level) != 0) return -1;
        // The recursion ends at level 3, where grand stays null.
        if (grand && importChildren(db, *grand, rec, key, 3) != 0) return -1;
    }
    return 0;
}

}  // namespace

int importCategoryTree(DataBaseTemplate& db, const char* text, size_t length) {
    if (!text) return -1;
    const nlohmann::json doc = nlohmann::json::parse(text, text + length, nullptr, false);
    // An empty list is a valid answer: the server has no categories now.
    if (doc.is_discarded() || !doc.is_array() || doc.size() > kMaxTopCategories) return -1;
    for (size_t i = 0; i < doc.size(); ++i) {
        TypeCodeRecord rec;
        const nlohmann::json* childs = nullptr;
        if (!readCategory(doc[i], &childs, &rec)) return -1;
        const uint32_t key = static_cast<uint32_t>(i + 1) << 24;
        if (insertCategoryRow(db, rec, key, 1) != 0) return -1;
        if (childs && importChildren(db, *childs, rec, key, 2) != 0) return -1;
    }
    return 0;
}


namespace {

// Takes integers and fractions alike, but no numeric strings, and refuses a value that is not
// finite.
bool answerNumber(const nlohmann::json& object, const char* member, double* out) {
    const auto it = object.find(member);
    if (it == object.end() || !it->is_number()) return false;
    *out = it->get<double>();
    return std::isfinite(*out);
}

}  // namespace

bool parseStartPictureAnswer(const char* text, size_t length, StartLog_Info* info) {
    if (!text || !info) return false;
    const nlohmann::json doc = nlohmann::json::parse(text, text + length, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return false;
    // Read into locals first, so that a refused answer leaves the caller's record as it was.
    double begin = 0, finish = 0;
    const auto icon = doc.find("icon");
    if (!answerNumber(doc, "begin", &begin) || !answerNumber(doc, "finish", &finish) || icon == doc.end() ||
        !icon->is_string())
        return false;
    info->beginTime = begin;
    info->finishTime = finish;
    info->iconUrl = icon->get<std::string>();
    double show = 0;
    // A missing, non-numeric or out-of-range show_time falls back to the default instead of
    // failing the answer. A fraction is dropped: 2500.7 becomes 2500.
    info->showTime = answerNumber(doc, "show_time", &show) && show >= INT32_MIN && show <= INT32_MAX
                         ? static_cast<int32_t>(show)
                         : kStartPictureDefaultShowTime;
    return true;
}
