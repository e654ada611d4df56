/*
 * Writes road-network blocks byte by byte, high byte first. Nodes and links are collected first
 * and body() writes them as a whole, since each link record carries the offsets of its end nodes
 * and its shape, and those move as links and nodes are added. Offsets count from the start of the
 * reply entry, whose 11 header bytes replyEntry() puts before the body; reply() joins such entries
 * behind a one-byte count.
 */
#include "roadnet/BodyBuilder.h"

namespace roadnettest {
namespace {

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v >> 16);
    put16(out, v & 0xFFFF);
}

}  // namespace

// Bits 25-29 hold fow and bit 30 one way; construct 1, 2 or 3 sets bit 22, 23 or 24, and 0 sets
// none. For fow 3, one way, construct 2: 0x06000000 | 0x40000000 | 0x00800000 = 0x46800000.
uint32_t BodyBuilder::attr(int fow, bool oneWay, int construct) {
    uint32_t a = static_cast<uint32_t>(fow & 0x1F) << 25;
    if (oneWay) a |= 1u << 30;
    if (construct > 0) a |= 1u << (21 + construct);
    return a;
}

BodyBuilder& BodyBuilder::firstRoadId(uint32_t id) {
    firstRoadId_ = id;
    return *this;
}

BodyBuilder& BodyBuilder::shapesReversed() {
    shapesReversed_ = true;
    return *this;
}

int BodyBuilder::node(std::vector<NodeEntry> entries, int16_t attribute, int dummies, int rules) {
    nodes_.push_back(Node{std::move(entries), attribute, dummies, rules});
    return static_cast<int>(nodes_.size()) - 1;
}

int BodyBuilder::link(std::vector<std::pair<int, int>> points, int start, int end, uint32_t attribute,
                      uint8_t attribute2) {
    links_.push_back(Link{std::move(points), start, end, attribute, attribute2});
    return static_cast<int>(links_.size()) - 1;
}

// Node records follow the link table, so the result moves by 11 with each link added and is final
// only once the links are all in. With n the number of nodes it gives where the shapes begin. One
// link and two nodes of one entry each: 31, 40 and, for n = 2, 49.
int BodyBuilder::nodeOffset(int n) const {
    int at = linkOffset(static_cast<int>(links_.size()));
    for (int i = 0; i < n; ++i) {
        const Node& node = nodes_[i];
        at += 5 + 4 * static_cast<int>(node.entries.size()) + 4 * node.dummies + 2 * node.rules;
    }
    return at;
}

std::vector<uint8_t> BodyBuilder::body() const {
    // Indexed by link, not by place in the output, so that link records find their shapes in
    // either order.
    std::vector<int> shapeAt(links_.size());
    int at = nodeOffset(static_cast<int>(nodes_.size()));
    for (size_t k = 0; k < links_.size(); ++k) {
        const size_t i = shapesReversed_ ? links_.size() - 1 - k : k;
        shapeAt[i] = at;
        at += 2 + 2 * static_cast<int>(links_[i].points.size());
    }
    std::vector<uint8_t> out;
    put32(out, firstRoadId_);
    put16(out, static_cast<uint32_t>(links_.size()));
    put16(out, static_cast<uint32_t>(nodes_.size()));
    out.push_back(0);
    for (size_t i = 0; i < links_.size(); ++i) {
        const Link& l = links_[i];
        put16(out, static_cast<uint32_t>(shapeAt[i]));
        put16(out, static_cast<uint32_t>(nodeOffset(l.start)));
        put16(out, static_cast<uint32_t>(nodeOffset(l.end)));
        put32(out, l.attribute);
        out.push_back(l.attribute2);
    }
    for (const Node& n : nodes_) {
        put16(out, static_cast<uint16_t>(n.attribute));
        out.push_back(static_cast<uint8_t>(n.entries.size()));
        out.push_back(static_cast<uint8_t>(n.dummies));
        out.push_back(static_cast<uint8_t>(n.rules));
        for (const NodeEntry& e : n.entries) {
            out.push_back(0);
            out.push_back(static_cast<uint8_t>(e.code));
            put16(out, static_cast<uint16_t>(e.index));
        }
        out.insert(out.end(), static_cast<size_t>(4 * n.dummies + 2 * n.rules), 0);
    }
    // Must go through the links in the same order as the loop that filled shapeAt.
    for (size_t k = 0; k < links_.size(); ++k) {
        const Link& l = links_[shapesReversed_ ? links_.size() - 1 - k : k];
        put16(out, static_cast<uint32_t>(l.points.size()));
        for (auto [x, y] : l.points) {
            out.push_back(static_cast<uint8_t>(x));
            out.push_back(static_cast<uint8_t>(y));
        }
    }
    return out;
}

std::vector<uint8_t> replyEntry(int32_t x, int32_t y, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> out{0};
    put32(out, static_cast<uint32_t>(x));
    put32(out, static_cast<uint32_t>(y));
    // The length counts the header too: a body of 44 bytes gives 55.
    put16(out, static_cast<uint32_t>(11 + body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

std::vector<uint8_t> reply(const std::vector<std::vector<uint8_t>>& entries, int count) {
    // A given count is written even when it differs from the entries that follow.
    std::vector<uint8_t> out{static_cast<uint8_t>(count < 0 ? entries.size() : static_cast<size_t>(count))};
    for (const auto& e : entries) out.insert(out.end(), e.begin(), e.end());
    return out;
}

}  // namespace roadnettest
