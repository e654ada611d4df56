// Fuzzes the parse of road-network block bodies and the model built from them: roads,
// their segments, the roads at their nodes and the connectors between them.
#include <cstdint>
#include <cstdlib>

#include "matching/network/Block.h"
#include "matching/network/Node.h"
#include "matching/network/Road.h"
#include "matching/network/makeBlockData.h"
#include "matching/store/MemoryData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const BlockDataID id(12328, 7662);
    Block block;
    block.initWithBlockID(id);
    // A body that parse refuses ends the run here, so the checks below hold only for blocks it
    // accepted.
    if (!block.parse(data, size)) return 0;
    auto entry = std::make_shared<BlockDataID>(id.m_iIndexX, id.m_iIndexY);
    entry->m_data = makeBlockData::fromBlock_blockID(block, id);
    MemoryData pool;
    // The pool must hold the block before the loop, since getOutRoads is handed this pool, and
    // this block is all that was put in it.
    pool.saveDataToMemory(entry);
    for (const auto& road : entry->m_data->m_roads) {
        const size_t points = road->m_pointxs.size();
        // Angles and distances belong to the segments between points: 5 points need 4 of each. A
        // road without points needs none, and testing for that keeps the unsigned points - 1 from
        // wrapping round.
        if (road->m_pointys.size() != points || road->m_angles.size() != (points ? points - 1 : 0) ||
            road->m_distance.size() != road->m_angles.size() || !road->m_startNode || !road->m_endNode)
            std::abort();
        for (int16_t angle : road->m_angles) {
            if (angle < 0 || angle >= 360) std::abort();
        }
        for (bool end : {false, true}) {
            for (const auto& next : road->getOutRoads(end, pool)) {
                if (!next) std::abort();
                // Having no connector is accepted; one that exists must lead to the very road it
                // was asked for.
                if (auto dummy = road->getDummyRoad_outRoad(end, next); dummy && dummy->m_outRoad != next)
                    std::abort();
            }
        }
    }
    return 0;
}
