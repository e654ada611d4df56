/*
 * Decodes a road's packed attributes, finds where one can drive on from either end, and turns
 * points on it into geographic positions. Where a road's end and the next road's entry point do
 * not coincide, getDummyRoad_outRoad bridges the gap with a two-point dummy road that leads only
 * to that next road. Onward roads come from the pool, so those in blocks it does not hold are not
 * found. Points are in units of the road's own block, so a gap between two blocks is measured in
 * the next road's block.
 */
#include "matching/network/Road.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "matching/network/Node.h"
#include "matching/network/TypeDef.h"
#include "matching/network/makeBlockData.h"
#include "matching/store/MemoryData.h"

namespace {

constexpr int kDummyFow = 4;
constexpr int kDummyNrc = 6;

}  // namespace

// Both ends start as empty nodes, so that they can be followed before Block::bindNodes puts the
// parsed ones in.
Road::Road() : m_startNode(std::make_shared<Node>()), m_endNode(std::make_shared<Node>()) {}

uint32_t Road::getBits_startBit_endBit(uint32_t value, int startBit, int endBit) {
    const int width = endBit - startBit + 1;
    // Both bits are included: bits 4 to 7 of 0xA3 give 10. A width of 32 is set apart because
    // shifting a 32-bit value by 32 is undefined.
    const uint32_t mask = width >= 32 ? 0xFFFFFFFFu : ((1u << width) - 1u);
    return (value >> startBit) & mask;
}

int Road::getFow() const {
    if (m_bIsDummyFlag) return kDummyFow;
    return static_cast<int>(getBits_startBit_endBit(static_cast<uint32_t>(m_iLinkAttr), 25, 29));
}

int Road::getNRC() const {
    if (m_bIsDummyFlag) return kDummyNrc;
    return static_cast<int>(getBits_startBit_endBit(static_cast<uint32_t>(m_iLinkAttr2), 4, 7));
}

int Road::getConstructType() const {
    if (m_bIsDummyFlag) return 0;
    const auto attr = static_cast<uint32_t>(m_iLinkAttr);
    // The highest bit wins: with bits 24 and 22 both set the answer is 3.
    if (getBits_startBit_endBit(attr, 24, 24)) return 3;
    if (getBits_startBit_endBit(attr, 23, 23)) return 2;
    if (getBits_startBit_endBit(attr, 22, 22)) return 1;
    return 0;
}

int Road::isTunnel() const {
    return static_cast<int>(getBits_startBit_endBit(static_cast<uint32_t>(m_iLinkAttr), 23, 23));
}

int Road::getDTF() const {
    return getBits_startBit_endBit(static_cast<uint32_t>(m_iLinkAttr), 30, 30) ? kOneWay : kBothWays;
}

int Road::isBodyRoad() const {
    const int fow = getFow();
    return fow == 1 || fow == 2;
}

int16_t Road::headingOf(double dx, double dy) {
    // atan2 counts anticlockwise from the x axis; taking it from a quarter turn gives degrees
    // clockwise from the y axis. dx = -1, dy = 0 gives 90 - 180 = -90, hence 270; two equal points
    // give 90.
    int heading = static_cast<int>((std::numbers::pi / 2.0 - std::atan2(dy, dx)) * 180.0 / std::numbers::pi);
    if (heading < 0) heading += 360;
    if (heading >= 360) heading -= 360;
    return static_cast<int16_t>(heading);
}

std::vector<std::shared_ptr<Road>> Road::getOutRoads(bool endFlag, MemoryData& pool) const {
    // Whichever end is asked, a dummy road goes on to the road it was made for.
    if (m_bIsDummyFlag) return {m_outRoad};
    const std::shared_ptr<Node>& node = endFlag ? m_endNode : m_startNode;
    std::vector<std::shared_ptr<Road>> out;
    if (!node) return out;
    for (std::shared_ptr<Road>& r : node->getRoads(pool)) {
        const int dtf = r->getDTF();
        if (dtf == 4) continue;
        // A one-way road can be entered only at its start node. Nodes are compared by content,
        // since a road of a neighbouring block has its own object for this junction.
        if (dtf == kBothWays || (dtf == kOneWay && r->m_startNode && r->m_startNode->isEqual(*node)))
            out.push_back(std::move(r));
    }
    return out;
}

std::vector<std::shared_ptr<Road>> Road::getOutRoads(bool endFlag) const {
    return getOutRoads(endFlag, *MemoryData::Instance());
}

std::shared_ptr<Road> Road::getDummyRoad_outRoad(bool endFlag, const std::shared_ptr<Road>& next) const {
    if (m_bIsDummyFlag || !next || m_pointxs.empty() || next->m_pointxs.empty()) return nullptr;
    const size_t leave = endFlag ? m_pointxs.size() - 1 : 0;
    int lx = m_pointxs[leave];
    int ly = m_pointys[leave];
    const std::shared_ptr<Node>& leavingNode = endFlag ? m_endNode : m_startNode;
    uint8_t direction = 0;
    // Entry at the last point is assumed until the start node proves to be the junction.
    size_t enter = next->m_pointxs.size() - 1;
    std::shared_ptr<Node> entryNode = next->m_endNode;
    if (leavingNode && next->m_startNode && next->m_startNode->isEqual(*leavingNode)) {
        direction = 1;
        enter = 0;
        entryNode = next->m_startNode;
    }
    const int ex = next->m_pointxs[enter];
    const int ey = next->m_pointys[enter];
    // Unit coordinates count from each block's own origin, so the leaving point is carried over
    // into the next road's block before the two ends are compared.
    if (!m_blockIDData.isEqual(next->m_blockIDData)) {
        const GeoLocation at = makeBlockData::getGeoPoint_lat_blockID(
            GeoPoint{static_cast<float>(lx), static_cast<float>(ly)}, m_blockIDData);
        const GeoPoint unit =
            makeBlockData::getUnitPoint_lat_blockID(at.longitude, at.latitude, next->m_blockIDData);
        lx = static_cast<int>(unit.fX + 0.5);
        ly = static_cast<int>(unit.fY + 0.5);
    }
    if (lx == ex && ly == ey) return nullptr;
    auto dummy = std::make_shared<Road>();
    makeDummyRoad_outRoadDir_startUnitPoint_endUnitPoint_starNode_endNode_dummyRoad(
        next, direction, lx, ly, ex, ey, leavingNode, entryNode, *dummy);
    return dummy;
}

void Road::makeDummyRoad_outRoadDir_startUnitPoint_endUnitPoint_starNode_endNode_dummyRoad(
    const std::shared_ptr<Road>& outRoad, uint8_t outRoadDir, int startX, int startY, int endX, int endY,
    const std::shared_ptr<Node>& startNode, const std::shared_ptr<Node>& endNode, Road& dummy) {
    dummy.m_bIsDummyFlag = 1;
    dummy.m_blockIDData = BlockDataID(outRoad->m_blockIDData.m_iIndexX, outRoad->m_blockIDData.m_iIndexY);
    dummy.m_iRoadID = outRoad->m_iRoadID;
    dummy.m_pointxs = {static_cast<int16_t>(startX), static_cast<int16_t>(endX)};
    dummy.m_pointys = {static_cast<int16_t>(startY), static_cast<int16_t>(endY)};
    const double dx = endX - startX;
    const double dy = endY - startY;
    // Unlike a block's segments, this length has no minimum of 1 m; iDummyCross therefore tests
    // for a length above 0.
    const auto length = static_cast<int>(std::sqrt(dx * dx + dy * dy) * typeDef::MetresPerUnit() + 0.5);
    dummy.m_distance = {static_cast<int16_t>(length)};
    dummy.m_iLength = length;
    dummy.m_angles = {headingOf(dx, dy)};
    dummy.m_outRoad = outRoad;
    dummy.m_bOutRoadDirection = outRoadDir;
    dummy.m_startNode = startNode;
    dummy.m_endNode = endNode;
}

int Road::iDummyCross(bool endFlag, MemoryData& pool) const {
    for (const std::shared_ptr<Road>& r : getOutRoads(endFlag, pool)) {
        // The road itself can be among the onward roads, as a turn back, and does not count.
        if (r.get() == this) continue;
        const std::shared_ptr<Road> dummy = getDummyRoad_outRoad(endFlag, r);
        if (dummy && dummy->m_iLength > 0) return 1;
    }
    return 0;
}

GeoLocation Road::positionOf(float x, float y) const {
    const size_t points = m_pointxs.size();
    // Dummy roads go this way, as they are made without raw y values.
    if (points < 2 || m_rawPointys.size() != points || m_pointys.size() != points)
        return makeBlockData::getRoadGeoPoint_lat_blockID(GeoPoint{x, y}, m_blockIDData);
    // The segment nearest the point, and how far along it the point lies.
    size_t best = 0;
    double bestT = 0, bestD = -1;
    for (size_t j = 0; j + 1 < points; ++j) {
        const double ax = m_pointxs[j], ay = m_pointys[j];
        const double dx = m_pointxs[j + 1] - ax, dy = m_pointys[j + 1] - ay;
        const double length2 = dx * dx + dy * dy;
        // The share of the segment up to the point's foot, held to its ends: from x = 0 to 10 on a
        // level segment, x = 4 gives 0.4 and x = 13 gives 1.
        const double t = length2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / length2, 0.0, 1.0) : 0.0;
        const double ex = ax + t * dx - x, ey = ay + t * dy - y;
        const double d = ex * ex + ey * ey;
        // A negative bestD means nothing is measured yet; on a tie the earlier segment stays.
        if (bestD < 0 || d < bestD) {
            bestD = d;
            best = j;
            bestT = t;
        }
    }
    const double from = m_rawPointys[best], to = m_rawPointys[best + 1];
    // The share is applied to the raw values, which still have full precision: from 10 to 20 with
    // 0.4 gives 14, and scaling follows without rounding to whole units.
    const double raw = from + bestT * (to - from);
    return makeBlockData::getGeoPoint_lat_blockID(GeoPoint{x, static_cast<float>(raw * roadnet::kYScale)},
                                                  m_blockIDData);
}

bool Road::isEqual(const Road& other) const {
    if (m_bIsDummyFlag != other.m_bIsDummyFlag) return false;
    if (!m_bIsDummyFlag) return m_iRoadID == other.m_iRoadID;
    // Dummy roads carry the id of the road they lead to, so several can share one; length, heading
    // and both points tell them apart. A missing value reads as -1.
    const auto firstTwo = [](const std::vector<int16_t>& v, size_t i) {
        return i < v.size() ? v[i] : int16_t{-1};
    };
    return m_iRoadID == other.m_iRoadID && m_iLength == other.m_iLength &&
           firstTwo(m_angles, 0) == firstTwo(other.m_angles, 0) &&
           firstTwo(m_pointxs, 0) == firstTwo(other.m_pointxs, 0) &&
           firstTwo(m_pointxs, 1) == firstTwo(other.m_pointxs, 1) &&
           firstTwo(m_pointys, 0) == firstTwo(other.m_pointys, 0) &&
           firstTwo(m_pointys, 1) == firstTwo(other.m_pointys, 1);
}
