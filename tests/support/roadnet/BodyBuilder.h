// Road-network block bodies made by hand: nodes with their link entries (neighbour code
// and road index), links with unit points and attributes. Offsets are worked out as the
// format lays them; a test then breaks the bytes it wants to see refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace roadnettest {

struct NodeEntry {
    int code = 0;   // neighbour code of the road's block, 0 this block
    int index = 0;  // the road's index in that block
};

class BodyBuilder {
  public:
    // Link attribute bits: form of way, one way, construction type 0-3.
    static uint32_t attr(int fow, bool oneWay = false, int construct = 0);
    // Second attribute with the road class.
    static uint8_t nrc(int roadClass) { return static_cast<uint8_t>((roadClass & 0x0F) << 4); }

    BodyBuilder& firstRoadId(uint32_t id);
    // Writes the shape records in reverse link order.
    BodyBuilder& shapesReversed();
    // A node; returns its number for link().
    int node(std::vector<NodeEntry> entries, int16_t attribute = 0, int dummies = 0, int rules = 0);
    // A link from node start to node end through the raw unit points (x 0-255, y 0-255).
    int link(std::vector<std::pair<int, int>> points, int start, int end, uint32_t attribute = 0,
             uint8_t attribute2 = 0);

    std::vector<uint8_t> body() const;
    // Offset (from the entry header) of node n's record and of link i's record.
    int nodeOffset(int n) const;
    static int linkOffset(int i) { return 20 + 11 * i; }

  private:
    struct Node {
        std::vector<NodeEntry> entries;
        int16_t attribute;
        int dummies;
        int rules;
    };
    struct Link {
        std::vector<std::pair<int, int>> points;
        int start;
        int end;
        uint32_t attribute;
        uint8_t attribute2;
    };
    uint32_t firstRoadId_ = 1;
    bool shapesReversed_ = false;
    std::vector<Node> nodes_;
    std::vector<Link> links_;
};

// One reply entry: spare byte, column, row, entry length, body.
std::vector<uint8_t> replyEntry(int32_t x, int32_t y, const std::vector<uint8_t>& body);
// A reply: the count (the number of entries unless given) and the entries.
std::vector<uint8_t> reply(const std::vector<std::vector<uint8_t>>& entries, int count = -1);

}  // namespace roadnettest
