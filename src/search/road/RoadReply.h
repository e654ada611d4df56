// The JSON replies of the road and intersection searches, checked before use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/road/RoadSearchRecords.h"

// Longest kept road name, cut on a whole UTF-8 character.
inline constexpr size_t kRoadNameBytes = 63;

struct RoadReply {
    int32_t code = 6;  // 0 read (the list may be empty), 2 "message" 1, 6 unreadable
    int32_t total = 0; // "all_size", capped
    std::vector<RoadSearchResult> roads;
    std::vector<IntersecionSearchResult> intersections;
};

// Reads at most `pageCnt` entries; intersections get their direction from `origin`.
RoadReply Road_ParseReply(const char* data, size_t length, bool intersections, int32_t pageCnt,
                          const SrchLocation& origin);

// Sector 0 (north) to 7 (north-west), clockwise, of `place` seen from `origin`.
int32_t Road_Direction(const SrchLocation& origin, const SrchLocation& place);

// A name without the characters the services cannot take; absent when nothing is left.
std::optional<std::string> Road_FilterName(std::optional<std::string_view> name);
