/*
 * Resolves a junction's entries, held as three parallel lists, into roads through the block pool.
 * Comparison goes by the entries alone, so that objects read from different blocks can stand for
 * one junction.
 */
#include "matching/network/Node.h"

#include "matching/network/Road.h"
#include "matching/store/MemoryData.h"

std::vector<std::shared_ptr<Road>> Node::getRoads(MemoryData& pool) const {
    std::vector<std::shared_ptr<Road>> roads;
    std::shared_ptr<BlockDataID> block;
    for (size_t i = 0; i < m_roadIndex.size(); ++i) {
        // The pool is asked again only when the block changes.
        if (i == 0 || m_blockIndexX[i] != m_blockIndexX[i - 1] || m_blockIndexY[i] != m_blockIndexY[i - 1])
            block = pool.getBlockID_y(m_blockIndexX[i], m_blockIndexY[i]);
        // An absent block costs only its own entries, so the result can be shorter than the entry
        // lists.
        if (!block || !block->m_data) continue;
        const auto& list = block->m_data->m_roads;
        const int16_t index = m_roadIndex[i];
        if (index >= 0 && static_cast<size_t>(index) < list.size()) roads.push_back(list[index]);
    }
    return roads;
}

std::vector<std::shared_ptr<Road>> Node::getRoads() const {
    return getRoads(*MemoryData::Instance());
}

bool Node::isEqual(const Node& other) const {
    // Order counts here, which is why Block sorts the entries of border nodes. Two nodes without
    // entries are equal.
    return m_roadIndex == other.m_roadIndex && m_blockIndexX == other.m_blockIndexX &&
           m_blockIndexY == other.m_blockIndexY;
}

void Node::clone(const Node& other) {
    m_roadIndex = other.m_roadIndex;
    m_blockIndexX = other.m_blockIndexX;
    m_blockIndexY = other.m_blockIndexY;
    m_bEdgeFlag = other.m_bEdgeFlag;
}
