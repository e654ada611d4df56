// The on-map diagnostics of downloads and GPS: which data blocks were received and which
// failed, per kind of data, and the last GPS fixes. The download code of the map, the
// road network and the cameras reports blocks here; the matching service reports fixes;
// the hidden diagnostics screen chooses what is recorded and what is drawn; the map's
// frame draws it (the overlays' side, which reads these records).
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/geo/GeoLocation.h"
#include "engine/diag/GpsGraphicInfo.h"
#include "engine/diag/PreBlockGraphicInfo.h"

// Bits of the kinds recorded and drawn.
namespace DebugInfoType {
inline constexpr int kMapView = 1;          // map-view blocks
inline constexpr int kRoadNetPrefetch = 2;  // road-network blocks fetched for the prefetch
inline constexpr int kRoadNetMatching = 4;  // road-network blocks fetched for matching
inline constexpr int kCamera = 8;           // camera data blocks
inline constexpr int kLabel = 16;           // recording set only: the memory and traffic label
}  // namespace DebugInfoType

class DebugInfo {
  public:
    // Block sizes in map units of the road-network and camera kinds.
    static constexpr int32_t kRoadNetBlockWidth = 72000;
    static constexpr int32_t kRoadNetBlockHeight = 48000;
    static constexpr int32_t kCameraBlockWidth = 1152000;
    static constexpr int32_t kCameraBlockHeight = 768000;

    static DebugInfo& Instance();

    // When any of the bits is drawn, none of them is drawn afterwards; else all are.
    static void setDrawDebugInfoType(int bits);
    static int getDrawDebugInfoType();
    // When none of the bits is recorded, all are afterwards; else none is, and a single
    // kind switched off drops what it recorded.
    static void setSaveDrawDebugInfoType(int bits);
    static int getSaveDrawDebugInfoType();

    // A block received (kinds 1, 2, 4, 8) or failed (kinds 1, 2, 8), while its kind is
    // recorded.
    static void addPreBlock_Type(const DebugBlock& block, int kind);
    static void addFailPreBlock_Type(const DebugBlock& block, int kind);
    // A fix (map units, after the coordinate offset) with its course (degrees clockwise
    // from north) for the trail, while match logging is on.
    static void addGpsDebugInfo_angle(const GeoLocation& position, double course);
    // Empties every record and resets the traffic counters.
    static void clearData();

    // The record of kind 1, 2, 4 or 8 (null for any other).
    static const PreBlockGraphicInfo* recorder(int kind);
    static const GpsGraphicInfo& gps();

    // Whether match logging is on: the trail is kept and drawn only then. The matching
    // log, which lives above this layer, tells its state through the source it sets
    // (off until one is set: nothing logs before the log exists).
    static bool matchLogging();
    static void setMatchLoggingSource(bool (*source)());

    DebugInfo();

  private:
    PreBlockGraphicInfo* recorderOf(int kind);

    PreBlockGraphicInfo _viewPreGraphicInfo;
    PreBlockGraphicInfo _RMPreGraphicInfo;
    PreBlockGraphicInfo _EEyePreGraphicInfo;
    PreBlockGraphicInfo _RMGraphicInfo;
    std::atomic<int> _iType{0};
    std::atomic<int> _iSaveType{0};
    std::atomic<bool (*)()> _matchLogging{nullptr};
};
