// The keys under which the overlay manager files its groups, one table for the whole
// system. A key may hold a bubble group, a line group and a single-line group at once;
// the comment of each key names what it holds and who writes it.
#pragma once

#include <cstdint>

enum BMKOverlayType : int32_t {
    // Bubbles: results of a search kind without a key of its own (pick-up, bus lines,
    // roads and others). Lines: one stored track, outline only.
    kOverlaySearchOther = 0,
    kOverlayUserMarkLayer = 1,     // bubbles: the favourite-marks layer
    kOverlayUserEeyeLayer = 2,     // bubbles: the user-cameras layer
    kOverlayUserHistoryLayer = 3,  // bubbles: the destination-history layer
    kOverlayWalkRoute = 4,         // bubbles: walk-route guide points; lines: the walk route
    kOverlayBusRoute = 5,          // bubbles: bus-route guide points; lines: the bus route
    kOverlayDriveRoutes = 6,       // lines: drive routes 1 to 3
    kOverlayDayTrack = 7,          // lines: today's recorded track, drawn 18 wide
    kOverlayDriveGuidePoints = 8,  // bubbles: drive-route guide points
    kOverlayGuideLine = 9,         // single line: own position to the route destination
    kOverlayNameSearch = 10,       // bubbles: name-search results
    kOverlayAroundSearch = 11,     // bubbles: around-search results
    kOverlayBusLineSearch = 12,    // bubbles: the stops of a bus line; lines: its shape
    kOverlayBusStopSearch = 13,    // bubbles: bus-stop results; lines: the line's shape
    kOverlayIntersectionSearch = 14,  // bubbles: intersection-search results
    kOverlayUserDest = 15,         // bubbles: destinations opened from the user data
    kOverlayUserMark = 16,         // bubbles: marks opened from the user data
    kOverlayUserEeye = 17,         // bubbles: user cameras opened from the user data
    kOverlayRouteStart = 18,       // bubbles: the route start
    kOverlayRouteDest = 19,        // bubbles: the route destination
    kOverlayGuideEeye = 20,        // bubbles: the cameras ahead during guidance
    kOverlayNextGuidePoint = 21,   // bubbles: the next guide point in drive guidance, not selectable
    kOverlayMeasureLine = 22,      // single line: the distance-measuring line, 20 wide in dark blue
    kOverlayMeasureNodes = 23,     // bubbles on a shared atlas: the measuring line's nodes
    kOverlayOwnPosition = 24,      // bubbles: the own position
};

inline constexpr int32_t kOverlayTypeCount = 25;
