// Where a chosen area goes, by the kind of the screen that asked for it: 1 name search,
// 2 and 3 the bus search's line and stop pages, 4 the search menu's area search (the map
// is fitted to the region), 5 road and intersection search, 6 the profile editor.
#pragma once

#include <cstdint>
#include <string>

#include "search/hub/SrchTypes.h"

struct CityCodeRecord;
struct UICityInfo;

namespace areachoice {

inline constexpr int kKindNameSearch = 1;
inline constexpr int kKindBusLines = 2;
inline constexpr int kKindBusStops = 3;
inline constexpr int kKindAreaSearch = 4;
inline constexpr int kKindRoadSearch = 5;
inline constexpr int kKindProfile = 6;
inline constexpr SrchType kNoHistory = -1;

// Fine kinds open provinces down to districts; the others stop at cities.
bool isFineKind(int kind);
// The search type of the kind's recently chosen cities, or kNoHistory.
SrchType historyType(int kind);
// The kind's chosen-city record; null for the area search.
UICityInfo* recordOf(int kind);
// "name（province city）", or "province-city-name" for the profile editor.
std::string displayName(int kind, const CityCodeRecord& region);
// The record gets the name (cut whole characters to what it holds) and the code; the
// city history of the kind, when it has one, gets both.
void keepChoice(int kind, const std::string& name, int32_t code);
// The search-area rectangle that the bottom map fits itself to.
void keepSearchArea(const CityCodeRecord& region);
// A region chosen: the search area for the area search (YES: back to the map), else the
// kind's record and history under the region's display name (NO: back to the caller).
bool keepRegion(int kind, const CityCodeRecord& region);

}  // namespace areachoice
