/*
 * Keeps two shared words of kind bits, one for what is drawn and one for what is recorded, and
 * routes debug data to the recorder of its kind. A block passes the test of the save word, then
 * recorderOf picks where it lands; positions skip the bits and depend on the match logging
 * callback. The draw word is only stored and handed back here, so it has no effect on recording.
 */
#include "engine/diag/DebugInfo.h"

#include <numbers>

#include "engine/net/UINetDeal.h"

namespace {

// Compares whole values, so a mask joining several kinds fails; recorderOf would give null for
// such a mask.
bool singleKind(int bits) {
    return bits == DebugInfoType::kMapView || bits == DebugInfoType::kRoadNetPrefetch ||
           bits == DebugInfoType::kRoadNetMatching || bits == DebugInfoType::kCamera;
}

// Sets or clears all the bits at once: cleared when any of them is set.
int toggle(std::atomic<int>& word, int bits) {
    int old = word.load();
    // A failed exchange reloads `old`, so the new value is worked out again and another thread's
    // change is kept. With word 5 and bits 6, bit 4 is shared: both bits go and 1 remains.
    while (!word.compare_exchange_weak(old, (old & bits) ? (old & ~bits) : (old | bits))) {
    }
    return old;
}

}  // namespace

DebugInfo& DebugInfo::Instance() {
    static DebugInfo info;
    return info;
}

DebugInfo::DebugInfo() {
    _viewPreGraphicInfo.initWithBlockWidth_BlockHeight_Type(-1, -1, DebugInfoType::kMapView);
    _RMPreGraphicInfo.initWithBlockWidth_BlockHeight_Type(kRoadNetBlockWidth, kRoadNetBlockHeight,
                                                          DebugInfoType::kRoadNetPrefetch);
    _EEyePreGraphicInfo.initWithBlockWidth_BlockHeight_Type(kCameraBlockWidth, kCameraBlockHeight,
                                                            DebugInfoType::kCamera);
    _RMGraphicInfo.initWithBlockWidth_BlockHeight_Type(kRoadNetBlockWidth, kRoadNetBlockHeight,
                                                       DebugInfoType::kRoadNetMatching);
}

PreBlockGraphicInfo* DebugInfo::recorderOf(int kind) {
    switch (kind) {
        case DebugInfoType::kMapView:
            return &_viewPreGraphicInfo;
        case DebugInfoType::kRoadNetPrefetch:
            return &_RMPreGraphicInfo;
        case DebugInfoType::kRoadNetMatching:
            return &_RMGraphicInfo;
        case DebugInfoType::kCamera:
            return &_EEyePreGraphicInfo;
        default:
            return nullptr;
    }
}

const PreBlockGraphicInfo* DebugInfo::recorder(int kind) {
    return Instance().recorderOf(kind);
}

const GpsGraphicInfo& DebugInfo::gps() {
    return GpsGraphicInfo::Instance();
}

void DebugInfo::setDrawDebugInfoType(int bits) {
    toggle(Instance()._iType, bits);
}

int DebugInfo::getDrawDebugInfoType() {
    return Instance()._iType.load();
}

void DebugInfo::setSaveDrawDebugInfoType(int bits) {
    DebugInfo& info = Instance();
    const int old = toggle(info._iSaveType, bits);
    // Switched off one kind alone: what it recorded goes.
    if ((old & bits) && singleKind(bits)) info.recorderOf(bits)->clearData();
}

int DebugInfo::getSaveDrawDebugInfoType() {
    return Instance()._iSaveType.load();
}

void DebugInfo::addPreBlock_Type(const DebugBlock& block, int kind) {
    DebugInfo& info = Instance();
    if (!(info._iSaveType.load() & kind)) return;
    if (PreBlockGraphicInfo* recorder = info.recorderOf(kind)) recorder->addPreBlock(block);
}

void DebugInfo::addFailPreBlock_Type(const DebugBlock& block, int kind) {
    // Failures are kept for the map, the prefetch and the cameras only.
    if (kind == DebugInfoType::kRoadNetMatching) return;
    DebugInfo& info = Instance();
    if (!(info._iSaveType.load() & kind)) return;
    if (PreBlockGraphicInfo* recorder = info.recorderOf(kind)) recorder->addFailPreBlock(block);
}

void DebugInfo::addGpsDebugInfo_angle(const GeoLocation& position, double course) {
    if (!matchLogging()) return;
    // Turns a clockwise course from north into a counterclockwise angle from east, in radians: 0
    // gives pi/2, 90 gives 0, 270 gives -pi (not wrapped).
    GpsGraphicInfo::Instance().makeGraphicData_angle(position, (90.0 - course) * std::numbers::pi / 180.0);
}

void DebugInfo::clearData() {
    DebugInfo& info = Instance();
    // Clears whether or not a kind is being recorded; both words and the GPS record stay as they
    // are.
    for (int kind : {DebugInfoType::kMapView, DebugInfoType::kRoadNetPrefetch,
                     DebugInfoType::kRoadNetMatching, DebugInfoType::kCamera})
        info.recorderOf(kind)->clearData();
    UINetDeal::Instance()->initNetFlow();
}

bool DebugInfo::matchLogging() {
    // Loaded once, so the null test and the call use the same pointer even if the source is
    // replaced meanwhile.
    bool (*source)() = Instance()._matchLogging.load();
    return source && source();
}

void DebugInfo::setMatchLoggingSource(bool (*source)()) { Instance()._matchLogging.store(source); }
