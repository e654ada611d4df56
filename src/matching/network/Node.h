// One junction as seen from one block: the roads that meet there, each named by its
// block (column, row) and its index in that block's road list. The same junction read
// from a neighbouring block is another object that compares equal.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class MemoryData;
class Road;

class Node {
  public:
    // The roads of every entry whose block the pool holds, in entry order; entries of
    // blocks that are not in the pool, or whose index the block does not have, give none.
    std::vector<std::shared_ptr<Road>> getRoads(MemoryData& pool) const;
    // The same from the process's pool.
    std::vector<std::shared_ptr<Road>> getRoads() const;
    // Same number of entries and, entry by entry, equal index, column and row.
    bool isEqual(const Node& other) const;
    // Copies the other node's entry lists and edge flag.
    void clone(const Node& other);

    std::vector<int16_t> m_roadIndex;
    std::vector<int16_t> m_blockIndexX;
    std::vector<int16_t> m_blockIndexY;
    std::vector<int16_t> m_rules;  // stays empty: the rules of a block are not read
    uint8_t m_bEdgeFlag = 0;       // 1 when a road of another block meets here
};
