/*
 * Collects reported blocks in two lists, received and failed, each change made under one mutex.
 * Initialising fixes the block size and colours and empties both lists; after that, writers append
 * and readers take copies, so a drawing pass can walk its lists while reports keep arriving.
 */
#include "engine/diag/PreBlockGraphicInfo.h"

#include "engine/diag/DebugInfo.h"

namespace {

// A kind without a case, including a combination of bits, gives 0, which is black.
int32_t colourOf(int kind) {
    switch (kind) {
        case DebugInfoType::kMapView:
            return 0xFF0000;
        case DebugInfoType::kRoadNetPrefetch:
            return 0x00FF00;
        case DebugInfoType::kRoadNetMatching:
            return 0x00FFFF;
        case DebugInfoType::kCamera:
            return 0x0000FF;
        default:
            return 0;
    }
}

}  // namespace

void PreBlockGraphicInfo::initWithBlockWidth_BlockHeight_Type(int32_t width, int32_t height, int kind) {
    std::lock_guard<std::mutex> guard(_lock);
    _preRectList.clear();
    _preFailRecList.clear();
    _iWidth = width;
    _iHeight = height;
    _color = colourOf(kind);
    _Linecolor = _color;
}

void PreBlockGraphicInfo::addPreBlock(const DebugBlock& block) {
    std::lock_guard<std::mutex> guard(_lock);
    _preRectList.push_back(block);
}

void PreBlockGraphicInfo::addFailPreBlock(const DebugBlock& block) {
    std::lock_guard<std::mutex> guard(_lock);
    _preFailRecList.push_back(block);
}

void PreBlockGraphicInfo::clearData() {
    std::lock_guard<std::mutex> guard(_lock);
    _preRectList.clear();
    _preFailRecList.clear();
}

// Both copies are made under one lock, so they belong to the same moment.
PreBlockGraphicInfo::Lists PreBlockGraphicInfo::lists() const {
    std::lock_guard<std::mutex> guard(_lock);
    return Lists{_preRectList, _preFailRecList};
}
