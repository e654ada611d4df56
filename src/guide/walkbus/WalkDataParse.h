// The parser of the walk route reply (little-endian): the head, then per route its walk
// links with their steps, length, time, shape and name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "guide/walkbus/WalkBusRecords.h"

class ReplyCursor;
struct RouteCalcInfo;

class WalkDataParse {
  public:
    // The routes of a reply of size bytes. None when its return code is not 0, it holds
    // no route, or it is malformed: a count or length that runs past its end, or a shape
    // that leaves the coordinate range. *returnCode gets the reply's code (-1 for an empty
    // reply). The destination address and name of the reply, when not empty, go into the
    // request once the whole reply is read.
    static std::vector<WalkData> parseWalkData_dataBuffer_size_returnCode(RouteCalcInfo& request,
                                                                          const uint8_t* data, size_t size,
                                                                          int* returnCode);
    // One route at the cursor: links of 'V' or 'W' are read; any other letter stands alone.
    static bool parseWalkDataRoute_size_walkData(ReplyCursor& cursor, WalkData& route);
    // The body of one walk link, after its letter.
    static bool parseWalkDataLink_size_linkInf(ReplyCursor& cursor, WalkLinkInfo& link);
};
