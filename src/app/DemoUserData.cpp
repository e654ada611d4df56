/*
 * Exercises the user-data stores during the drive demo and prints a step for each result. The
 * destination is inserted into the history and read back, and the recording is started, then saved
 * at the arrival and read back from the track store.
 */
#include "app/DemoUserData.h"

#include <string>

#include "app/DemoSteps.h"
#include "guide/server/RGServer.h"
#include "userdata/layers/UserDataMapSource.h"
#include "userdata/store/StoreCommon.h"
#include "userdata/store/UserDataHistoryDestManger.h"
#include "userdata/track/TrackNodeControl.h"
#include "userdata/track/UserDataTrackManger.h"

namespace demo {

void rememberDestination(const GeoLocation& destination) {
    UserDataMapSource::attach();
    // As the route planner's wrapper does for every calculated route, until the screens exist.
    UserDataHistoryDestInfo record;
    record.name = "目的地";
    record.stPos = destination;
    record.time = userstore::secondsText(userstore::nowSeconds());
    record.state = UserDataSyncState::New;
    const bool stored = UserDataHistoryDestIF::InsertUserData(record);
    const auto counts = UserDataHistoryDestIF::GetHisDesCnt();
    std::string periods;
    if (counts) {
        // The names follow the order of the counts: 2, 0, 1, 5 prints "2 today, 0 earlier this
        // week, 1 last week, 5 older". Period 0 is also the one asked for below.
        const char* names[] = {"today", "earlier this week", "last week", "older"};
        for (size_t i = 0; i < counts->size() && i < 4; ++i)
            periods += (i ? ", " : "") + std::to_string((*counts)[i]) + " " + names[i];
    }
    const auto today = UserDataHistoryDestIF::GetHisDesData(0);
    // Compared with the quantized longitude, not the raw one. Only the first entry of today is
    // looked at, and only its longitude.
    const bool listed = today && !today->empty() && today->front().stPos.longitude == userstore::quantize(destination.longitude);
    step("Destination kept in the history and listed today", stored && listed, periods);
}

void startTrack() {
    step("Track recording started", RGServer::trcakStartRecordTrackNode());
}

bool storeTrackAtArrival() {
    // Counted before the save, so the step shows the live line as it stood at the arrival.
    const int32_t drawn = TrackNodeControl::Instance().drawnDayNodeCount();
    step("Live track drawn on the map", drawn > 0, std::to_string(drawn) + " nodes of the live line");
    const bool stored = RGServer::trackSaveTrackNodeList();
    std::string detail = "nothing stored";
    // Details are read only after a successful save, so a track from an earlier drive is not
    // described as this one.
    if (const auto tracks = UserDataTrackIF::GetUserData(); stored && tracks && !tracks->empty()) {
        const userTrackInfo& t = tracks->front();
        // The points are divided by 20 to count nodes and the travel time by 1000 to get seconds:
        // 2400 and 95000 print as 120 nodes and 95 s.
        detail = std::to_string(t.points.size() / 20) + " nodes, " + std::to_string(t.distince) + " m, " +
                 std::to_string(t.travel_time / 1000) + " s, started " + t.start_time + "; " +
                 std::to_string(tracks->size()) + " track(s) stored";
    }
    return step("Track stored at the arrival", stored, detail);
}

}  // namespace demo
