// Builds small format-1 icon files byte by byte, so that each test shows exactly which
// entry, offset or pixel block is broken.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Collects categories, icons, aliases and a palette, then lays them out in build(). A category has
// to be added first, because icon() and alias() take the index it returns. Pixel counts and alias
// targets are stored unchecked, so a test can write inconsistent ones on purpose.
class IconFileBuilder {
  public:
    // Returns the category's index. fileId is the id as the file stores it.
    size_t category(uint16_t fileId) {
        // The index is the position in cats_, separate from the file id, so two categories may
        // carry the same id.
        cats_.push_back({fileId, {}});
        return cats_.size() - 1;
    }
    // pixels: B, G, R, A per pixel for 32 bits, one index per pixel for 8 bits.
    void icon(size_t cat, uint16_t id, uint8_t flags, uint8_t w, uint8_t h, int8_t x, int8_t y, uint8_t bits,
              std::vector<uint8_t> pixels) {
        // Six header bytes come before the pixels. The signed x and y are stored as two's
        // complement, so -1 becomes 0xFF.
        std::vector<uint8_t> block = {w, h, static_cast<uint8_t>(x), static_cast<uint8_t>(y), bits, 0};
        block.insert(block.end(), pixels.begin(), pixels.end());
        cats_[cat].entries.push_back({id, flags, 0, 0, block});
    }
    // flags gets the alias bit added.
    void alias(size_t cat, uint16_t id, uint8_t flags, uint16_t targetFileCat, uint16_t targetId) {
        cats_[cat].entries.push_back({id, static_cast<uint8_t>(flags | 2), targetFileCat, targetId, {}});
    }
    // Entries take four bytes each, as build() writes size / 4 as their count.
    void palette(std::vector<uint8_t> bgraEntries) { palette_ = std::move(bgraEntries); }

    std::vector<uint8_t> build() const {
        std::vector<uint8_t> out;
        put32(out, 0x5A5A5A59);
        put32(out, 0);
        put32(out, static_cast<uint32_t>(cats_.size()));
        // 12 header bytes, 8 per category and 8 for the closing pair. One category with two icons
        // puts the tables at 28 and the blocks at 28 + 16 = 44.
        uint32_t tableAt = 12 + 8 * static_cast<uint32_t>(cats_.size()) + 8;
        uint32_t entries = 0;
        for (const Cat& c : cats_) entries += 8 * static_cast<uint32_t>(c.entries.size());
        uint32_t blockAt = tableAt + entries;
        std::vector<uint8_t> tables, blocks;
        for (const Cat& c : cats_) {
            put16(out, c.id);
            put16(out, static_cast<uint16_t>(c.entries.size()));
            put32(out, tableAt + static_cast<uint32_t>(tables.size()));
            for (const Entry& e : c.entries) {
                tables.push_back(static_cast<uint8_t>(e.id >> 8));
                tables.push_back(static_cast<uint8_t>(e.id));
                tables.push_back(0);
                tables.push_back(e.flags);
                // The last four bytes of an entry depend on the alias bit: a target category and
                // id, or the absolute offset of a pixel block.
                if (e.flags & 2) {
                    put16(tables, e.targetCat);
                    put16(tables, e.targetId);
                } else {
                    // The offset is taken before the block is appended, so it marks the block's
                    // start. After a first block of 10 bytes at 44, the second is at 54.
                    put32(tables, blockAt + static_cast<uint32_t>(blocks.size()));
                    blocks.insert(blocks.end(), e.block.begin(), e.block.end());
                }
            }
        }
        put32(out, 0);
        // The palette follows the last block, so its absolute position is known once the loop has
        // gathered all the blocks.
        put32(out, blockAt + static_cast<uint32_t>(blocks.size()));
        out.insert(out.end(), tables.begin(), tables.end());
        out.insert(out.end(), blocks.begin(), blocks.end());
        // Written even without a palette, as a count of 0.
        put32(out, static_cast<uint32_t>(palette_.size() / 4));
        out.insert(out.end(), palette_.begin(), palette_.end());
        return out;
    }

    static void put16(std::vector<uint8_t>& v, uint16_t x) {
        // High byte first; put32 keeps the same order by writing its upper half first.
        v.push_back(static_cast<uint8_t>(x >> 8));
        v.push_back(static_cast<uint8_t>(x));
    }
    static void put32(std::vector<uint8_t>& v, uint32_t x) {
        put16(v, static_cast<uint16_t>(x >> 16));
        put16(v, static_cast<uint16_t>(x));
    }

  private:
    struct Entry {
        uint16_t id;
        uint8_t flags;
        uint16_t targetCat;
        uint16_t targetId;
        std::vector<uint8_t> block;
    };
    struct Cat {
        uint16_t id;
        std::vector<Entry> entries;
    };
    std::vector<Cat> cats_;
    std::vector<uint8_t> palette_;
};
