// The steps that turn a parsed block into the road-network model: the roads with their
// segment lengths and headings in the block plane.
#pragma once

#include <memory>
#include <vector>

#include "matching/network/BlockDataID.h"

class Block;

class BlockDataEvolution {
  public:
    // The block's roads in link order, each with its block, segments and scaled y values.
    static std::vector<std::shared_ptr<Road>> makeRoads_blockID(Block& block, const BlockDataID& id);
    // Nodes are reached through roads: an empty list.
    static std::vector<std::shared_ptr<Node>> makeNodes() { return {}; }
    // Topology and turn rules are not built.
    static void makeTopology_list2(const std::vector<std::shared_ptr<Road>>&) {}
    static void makeRules() {}
};
