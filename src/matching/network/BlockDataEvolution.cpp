/*
 * Measures each road of a parsed block segment by segment, then scales its y values in place. The
 * measuring reads the unscaled values, so it must come first. A block may go through only once: a
 * second run would append the segments again and scale y twice.
 */
#include "matching/network/BlockDataEvolution.h"

#include <cmath>

#include "matching/network/Block.h"
#include "matching/network/Road.h"
#include "matching/network/TypeDef.h"
#include "matching/network/makeBlockData.h"

std::vector<std::shared_ptr<Road>> BlockDataEvolution::makeRoads_blockID(Block& block,
                                                                         const BlockDataID& id) {
    const double metresPerUnit = typeDef::MetresPerUnit();
    std::vector<std::shared_ptr<Road>> roads;
    roads.reserve(block.links.size());
    for (LinkRec& link : block.links) {
        Road& road = *link.m_roadData;
        road.m_blockIDData = BlockDataID(id.m_iIndexX, id.m_iIndexY);
        road.m_iLength = 0;
        const size_t points = road.m_pointxs.size();
        // Guards the unsigned subtraction, which would wrap to a huge size for a road without
        // points.
        road.m_angles.reserve(points ? points - 1 : 0);
        road.m_distance.reserve(points ? points - 1 : 0);
        for (size_t j = 0; j + 1 < points; ++j) {
            const int dx = road.m_pointxs[j + 1] - road.m_pointxs[j];
            const float dy = static_cast<float>(road.m_pointys[j + 1] - road.m_pointys[j]) * roadnet::kYScale;
            const double units = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
            auto length = static_cast<int16_t>(static_cast<int>(metresPerUnit * units + 0.5));
            // A segment under half a metre rounds to 0, yet counts as 1 m.
            if (length == 0) length = 1;
            road.m_distance.push_back(length);
            road.m_iLength += length;
            road.m_angles.push_back(Road::headingOf(dx, dy));
        }
        // Kept because the scaled values lose their fraction; Road::positionOf interpolates
        // between these.
        road.m_rawPointys.assign(road.m_pointys.begin(), road.m_pointys.end());
        for (int16_t& y : road.m_pointys) y = static_cast<int16_t>(static_cast<float>(y) * roadnet::kYScale);
        roads.push_back(link.m_roadData);
    }
    return roads;
}
