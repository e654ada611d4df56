// Icons of the icon file and the palette of its 8-bit icons. Icons are shared: the
// factory's map, aliases and the manager's user slots all hold the same icon.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/icon/IconMgr.h"

// Palette entries as R, G, B, A bytes.
class CFontPalette {
  public:
    explicit CFontPalette(std::vector<uint32_t> entries) : entries_(std::move(entries)) {}
    size_t count() const { return entries_.size(); }
    // Bytes R, G, B, A of an index; an index past the palette is transparent.
    void rgba(uint8_t index, uint8_t out[4]) const;

  private:
    std::vector<uint32_t> entries_;  // packed R | G << 8 | B << 16 | A << 24
};

class CIcon {
  public:
    CIcon(uint8_t width, uint8_t height, int8_t x, int8_t y) : width_(width), height_(height), x_(x), y_(y) {}
    virtual ~CIcon() = default;
    CIcon(const CIcon&) = delete;
    CIcon& operator=(const CIcon&) = delete;

    // Any output may be null.
    void getInfo(int* x, int* y, int* width, int* height) const;
    // The icon as stored: 8-bit indices (kind 2) or RGBA (kind 3).
    virtual void fillRecord(IconRecord_t* record) const = 0;
    // The icon as RGBA (kind 3) whatever it is stored as.
    virtual void fillRecordRGBA(IconRecord_t* record) const = 0;

  protected:
    void fillCommon(IconRecord_t* record, const uint8_t* pixels, uint8_t kind) const;

    uint8_t width_;
    uint8_t height_;
    int8_t x_;
    int8_t y_;
};

class CIcon_32Bit final : public CIcon {
  public:
    // pixels: width * height * 4 bytes, R, G, B, A.
    CIcon_32Bit(uint8_t width, uint8_t height, int8_t x, int8_t y, std::vector<uint8_t> pixels)
        : CIcon(width, height, x, y), pixels_(std::move(pixels)) {}
    void fillRecord(IconRecord_t* record) const override;
    void fillRecordRGBA(IconRecord_t* record) const override { fillRecord(record); }

  private:
    std::vector<uint8_t> pixels_;
};

class CIcon_8Bit final : public CIcon {
  public:
    // indices: width * height palette indices.
    CIcon_8Bit(uint8_t width, uint8_t height, int8_t x, int8_t y, std::vector<uint8_t> indices,
               std::shared_ptr<const CFontPalette> palette)
        : CIcon(width, height, x, y), indices_(std::move(indices)), palette_(std::move(palette)) {}
    void fillRecord(IconRecord_t* record) const override;
    // Expands once; callers serialise through the manager's lock.
    void fillRecordRGBA(IconRecord_t* record) const override;

  private:
    std::vector<uint8_t> indices_;
    std::shared_ptr<const CFontPalette> palette_;
    mutable std::vector<uint8_t> rgba_;
};
