// The JSON replies of the place searches: lists of places (name and around searches, with
// city suggestions for the name search) and the one place at a point (pick-up and long
// press). Everything is checked for type and range before it is used; nothing here
// throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/hub/SearchRecords.h"

// Longest kept place name of a result list, and of a point reply.
inline constexpr size_t kSrchListNameBytes = 255;
inline constexpr size_t kSrchPointNameBytes = 511;

struct SrchPlaceReply {
    std::vector<SearchRslt> places;
    int32_t total = 0;  // "all_size", capped
    std::vector<SuggestSrchRslt> suggestions;
};

// Parses a place list. degrees: "lon"/"lat" are degrees (name search), else map units.
// suggestions: "message" 2 carries city suggestions (name search), else it is unexpected.
// The centre gives each place its direction sector. Returns the manager code: 0 places
// (in out->places, with out->total), 11 suggestions (in out->suggestions), or 2, 6, 8.
int32_t Srch_ParsePlaceList(const char* data, size_t length, bool degrees, bool suggestions,
                            const SrchLocation& centre, SrchPlaceReply* out);

struct SrchPointReply {
    enum Kind { kFound, kNothing, kUnexpected, kUnreadable };
    Kind kind = kUnreadable;
    // Each present only when the reply holds the key as a text.
    std::optional<std::string> poiName, address, postCode, telNum;
};

SrchPointReply Srch_ParsePointReply(const char* data, size_t length);

// A result-list name: when it reaches 255 bytes and holds two commas in them, the part
// before the second-to-last of those commas and ")"; else cut at the last whole character
// within the budget. Text that is no valid UTF-8 gives an empty name.
std::string Srch_CutListName(std::string_view name);
// A text cut at the last whole UTF-8 character within maxBytes; invalid UTF-8 gives "".
std::string Srch_CutText(std::string_view text, size_t maxBytes);

// Direction sector 0 (north) to 7 (north-west), clockwise, of the place from the centre;
// the centre itself gives 2.
int32_t Srch_DirectionSector(const SrchLocation& centre, const SrchLocation& place);
