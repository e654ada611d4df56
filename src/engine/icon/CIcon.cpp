/*
 * Fills icon records whose pixels pointer leads into the icon's own storage, so a record is usable
 * only while the icon lives. An 8-bit icon is given either as its indices or as an RGBA copy,
 * built through the palette on the first request and kept for later ones.
 */
#include "engine/icon/CIcon.h"

void CFontPalette::rgba(uint8_t index, uint8_t out[4]) const {
    const uint32_t v = index < entries_.size() ? entries_[index] : 0;
    out[0] = static_cast<uint8_t>(v);
    out[1] = static_cast<uint8_t>(v >> 8);
    out[2] = static_cast<uint8_t>(v >> 16);
    out[3] = static_cast<uint8_t>(v >> 24);
}

void CIcon::getInfo(int* x, int* y, int* width, int* height) const {
    if (x) *x = x_;
    if (y) *y = y_;
    if (width) *width = width_;
    if (height) *height = height_;
}

void CIcon::fillCommon(IconRecord_t* record, const uint8_t* pixels, uint8_t kind) const {
    *record = IconRecord_t{};
    record->pixels = pixels;
    record->width = width_;
    record->height = height_;
    record->kind = kind;
    record->x = x_;
    record->y = y_;
}

void CIcon_32Bit::fillRecord(IconRecord_t* record) const {
    fillCommon(record, pixels_.data(), ICON_KIND_32BIT);
}

void CIcon_8Bit::fillRecord(IconRecord_t* record) const {
    fillCommon(record, indices_.data(), ICON_KIND_8BIT);
}

void CIcon_8Bit::fillRecordRGBA(IconRecord_t* record) const {
    if (rgba_.empty()) {
        rgba_.resize(indices_.size() * 4);
        for (size_t i = 0; i < indices_.size(); ++i) {
            // Without a palette the bytes stay 0 from resize, which is fully transparent.
            if (palette_) {
                palette_->rgba(indices_[i], &rgba_[i * 4]);
            }
        }
    }
    fillCommon(record, rgba_.data(), ICON_KIND_32BIT);
}
