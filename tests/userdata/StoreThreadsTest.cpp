// The one connection shared by threads: fixes fed and a track saved after a jump on one
// thread (as guidance does) while the main thread inserts and lists; run under the
// thread sanitizer too.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "RecorderSupport.h"
#include "platform/foundation/RunLoop.h"
#include "userdata/store/UserDataHistoryDestManger.h"
#include "userdata/store/UserDataMarkIF.h"
#include "userdata/track/TrackNodeControl.h"
#include "userdata/track/UserDataTrackManger.h"

namespace userdatatest {
namespace {

class StoreThreadsTest : public RecorderCase {};

TEST_F(StoreThreadsTest, FixesAndJumpsOnOneThreadWhileTheMainThreadWritesAndLists) {
    constexpr int kRounds = 6;
    TrackNodeControl& recorder = TrackNodeControl::Instance();
    recorder.StartRecordTrackNode();
    std::atomic<bool> done{false};
    std::thread guidance([&] {
        GeoLocation at(kBaseLon, kBaseLat);
        recorder.TrackNodeProc(at);
        for (int round = 0; round < kRounds; ++round) {
            for (int i = 0; i < 20; ++i) recorder.TrackNodeProc(at = eastOf(at, 40));
            // A jump: the recording so far is stored and a new one starts.
            at = GeoLocation(at.longitude, at.latitude + 1000000);
            recorder.TrackNodeProc(at);
        }
        done = true;
    });
    int inserted = 0;
    while (!done.load() || inserted < 20) {
        UserDataCollectInf m;
        m.name = "m" + std::to_string(inserted);
        m.iType = 512;
        m.stPos = GeoLocation(kBaseLon + inserted * 100, kBaseLat);
        m.state = UserDataSyncState::New;
        EXPECT_TRUE(UserDataMarkIF::InsertUserData(m));
        ++inserted;
        EXPECT_TRUE(UserDataTrackIF::GetTrackCnt());
        EXPECT_EQ(UserDataMarkIF::GetUserDataCnt(), inserted);
        pellox::foundation::settleMainQueue();
    }
    guidance.join();
    pellox::foundation::settleMainQueue();
    const auto tracks = UserDataTrackIF::GetUserData();
    ASSERT_TRUE(tracks);
    EXPECT_EQ(tracks->size(), static_cast<size_t>(kRounds));
    for (const userTrackInfo& t : *tracks) EXPECT_EQ(t.distince, 800u);
}

}  // namespace
}  // namespace userdatatest
