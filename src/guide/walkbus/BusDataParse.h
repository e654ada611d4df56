// The parser of the bus route reply (little-endian): the head of the walk reply, then per
// alternative its links, walk links in the walk layout and bus or rail links with their
// line, stops, steps and shape.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "guide/walkbus/WalkBusRecords.h"

class ReplyCursor;
struct RouteCalcInfo;

class BusDataParse {
  public:
    // The alternatives of a reply of size bytes; none when its return code is not 0, it
    // holds none, or it is malformed (as for the walk reply). *returnCode and the
    // destination address and name as for the walk reply.
    static std::vector<BusData> parseBusData_dataBuffer_size_returnCode(RouteCalcInfo& request,
                                                                        const uint8_t* data, size_t size,
                                                                        int* returnCode);
    // One alternative at the cursor.
    static bool parseRouteData_size_busData(ReplyCursor& cursor, BusData& route);
    // The body of one bus or rail link, after its letter (already in link.cType).
    static bool parseBusDataLink_size_linkInf(ReplyCursor& cursor, BusLinkInfo& link);
    // One stop.
    static bool parseBusStationInfo_busStopInfo(ReplyCursor& cursor, BusStopInfo& stop);
    // Adds the length of a walk link to the walk distance; other links walk no distance.
    static void makeRouteWalkTime_busData(const WalkLinkInfo& link, int64_t& walkDistance);
    // Appends the line name of a 'B', 'M' or 'U' link to the alternative's name, after
    // " > " when the name holds one already. A link whose line name is empty adds nothing.
    static void editRouteString_busData(const BusLinkInfo& link, BusData& route);
};
