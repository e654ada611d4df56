/*
 * Supplies positions at exact measured distances and brackets each recorder test with a clean
 * start and end. Setup and teardown both stop the recorder, remove the drawn history track and let
 * queued main-thread work finish.
 */
#include "RecorderSupport.h"

#include "engine/geo/Geodesy.h"
#include "platform/foundation/RunLoop.h"
#include "userdata/store/DBManger.h"
#include "userdata/track/TrackNodeControl.h"

namespace userdatatest {

GeoLocation eastOf(const GeoLocation& from, uint32_t metres) {
    // The smallest offset measured as at least `metres`.
    int32_t lo = 0;
    // Starts at 200 units a metre, which must reach past the distance wanted: for 60 metres the
    // search covers 0 to 12200.
    int32_t hi = static_cast<int32_t>(metres) * 200 + 200;
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        uint32_t d = 0;
        CalcDistanceMeters(&d, from, GeoLocation(from.longitude + mid, from.latitude));
        if (d < metres) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return GeoLocation(from.longitude + lo, from.latitude);
}

void RecorderCase::SetUp() {
    OverlaySuite::SetUp();
    DBManger::Instance().useDataFolder(folder_.slash());
    TrackNodeControl::Instance().SaveTrackNodeList();
    TrackNodeControl::Instance().removeHistoryTrackNodeGraphData();
    pellox::foundation::settleMainQueue();
}

void RecorderCase::TearDown() {
    // Stopping may store a track, so it happens while the temporary folder is still in use.
    TrackNodeControl::Instance().SaveTrackNodeList();
    TrackNodeControl::Instance().removeHistoryTrackNodeGraphData();
    pellox::foundation::settleMainQueue();
    DBManger::Instance().useDataFolder("");
    OverlaySuite::TearDown();
}

}  // namespace userdatatest
