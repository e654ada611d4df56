// The replies of the region, category and start-picture services read into rows. The
// imports insert into a connection's tables as they stand (no transaction of their own)
// and fail on anything they cannot take whole: not JSON, an empty tree, an item without
// its required members, a failed insert.
#pragma once

#include <cstddef>
#include <cstdint>

#include "search/codetables/CityCodeRecord.h"
#include "search/codetables/StartLogInfo.h"
#include "search/codetables/TypeCodeRecord.h"

class DataBaseTemplate;

int importRegionTree(DataBaseTemplate& db, const char* text, size_t length);
int insertRegionRow(DataBaseTemplate& db, const CityCodeRecord& record, uint32_t key, int level);
int importCategoryTree(DataBaseTemplate& db, const char* text, size_t length);
int insertCategoryRow(DataBaseTemplate& db, const TypeCodeRecord& record, uint32_t key, int level);
// True when "begin", "finish" and "icon" were found; "show_time" defaults to 3000.
bool parseStartPictureAnswer(const char* text, size_t length, StartLog_Info* info);
