// A road-network block's identifier (column and row of the grid), which also serves as
// a download request and, holding the parsed block, as a memory-pool entry.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class Road;
class Node;

// One parsed block: its roads in the block's link order, so that a road index of a node
// entry indexes m_roads.
class BlockData {
  public:
    std::vector<std::shared_ptr<Road>> m_roads;
    std::vector<std::shared_ptr<Node>> m_nodes;  // stays empty: nodes are reached through roads
};

class BlockDataID {
  public:
    static constexpr int32_t kMatching = 0;   // iDataType: a block that matching needs now
    static constexpr int32_t kPrefetch = 2;   // iDataType: a prefetch request
    static constexpr int32_t kDelivered = 4;  // iReqStatus: the current reply delivered it

    BlockDataID() = default;
    BlockDataID(int32_t x, int32_t y, int32_t dataType = kMatching)
        : m_iIndexX(x), m_iIndexY(y), iDataType(dataType) {}

    // Equal when column and row are; no other field counts.
    bool isEqual(const BlockDataID& other) const {
        return m_iIndexX == other.m_iIndexX && m_iIndexY == other.m_iIndexY;
    }
    // The block's left and bottom edges in 1/2560 arc-second.
    double getLeft() const;
    double getBottom() const;

    std::shared_ptr<BlockData> m_data;  // the parsed block, or none for a bare identifier
    double m_dateUseTime = 0.0;         // seconds since 1970 of the last use by the pool
    int32_t m_iIndexX = 0;
    int32_t m_iIndexY = 0;
    int32_t m_iSize = 0;  // body size of the entry last read into this record
    int32_t iDataType = kMatching;
    int32_t iReqStatus = 0;
};
