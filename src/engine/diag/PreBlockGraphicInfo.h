// The diagnostics' record of the blocks of one kind of data: those received and those
// whose download failed, in report order (a block reported twice is held twice), with
// the size and colour they are drawn in. Download threads add, the render loop reads.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

// A block as the diagnostics record it: the map block's data level, column and row, or
// level 0 and the column and row of a road-network or camera block.
struct DebugBlock {
    int8_t iLevel = 0;
    int32_t iNo_x = 0;
    int32_t iNo_y = 0;

    bool isEqual(const DebugBlock& other) const {
        return iLevel == other.iLevel && iNo_x == other.iNo_x && iNo_y == other.iNo_y;
    }
};

class PreBlockGraphicInfo {
  public:
    // Width and height in map units, -1 and -1 for the size of each block's data level;
    // the kind (DebugInfoType) gives both colours.
    void initWithBlockWidth_BlockHeight_Type(int32_t width, int32_t height, int kind);
    void addPreBlock(const DebugBlock& block);
    void addFailPreBlock(const DebugBlock& block);
    void clearData();

    struct Lists {
        std::vector<DebugBlock> received;
        std::vector<DebugBlock> failed;
    };
    // Copies of both lists, taken under the lock.
    Lists lists() const;

    int32_t width() const { return _iWidth; }
    int32_t height() const { return _iHeight; }
    int32_t color() const { return _color; }          // 0xRRGGBB of received blocks
    int32_t lineColor() const { return _Linecolor; }  // of failed blocks

  private:
    mutable std::mutex _lock;
    std::vector<DebugBlock> _preRectList;
    std::vector<DebugBlock> _preFailRecList;
    int32_t _iWidth = -1;
    int32_t _iHeight = -1;
    int32_t _color = 0;
    int32_t _Linecolor = 0;
};
