// Fuzzes the JSON replies of the road and intersection searches.
#include <cstdint>
#include <cstdlib>

#include "search/road/RoadReply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    // The same bytes are read once as a road reply and once as an intersection reply, so each
    // reader also meets text meant for the other.
    for (bool crossings : {false, true}) {
        const RoadReply r = Road_ParseReply(text, size, crossings, 32, SrchLocation{1000, 1000});
        if (r.code != 0 && r.code != 2 && r.code != 6) std::abort();
        if (r.total < 0 && r.code == 0 && r.total < -2147483647) std::abort();
        // Both lists are held to the 32 passed to the parser above, whichever kind was asked for.
        if (r.roads.size() > 32 || r.intersections.size() > 32) std::abort();
        for (const auto& road : r.roads)
            if (road.m_strRdName.size() > kRoadNameBytes) std::abort();
        // Both names of a crossing share the byte limit of road names, and its direction must lie
        // in 0 to 7.
        for (const auto& c : r.intersections)
            if (c.m_strMainRdName.size() > kRoadNameBytes || c.m_strSecondRdName.size() > kRoadNameBytes ||
                c.m_iDirection < 0 || c.m_iDirection > 7)
                std::abort();
    }
    return 0;
}
