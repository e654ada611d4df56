// A long route is read by another thread while the parser completes it in place.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "RouteReplyFiles.h"
#include "guide/parse/DriveParse.h"
#include "support/wait/WaitFor.h"

namespace guidetest {
namespace {

// Walks every list the way guidance and the screens do, checking that each index names an
// element that is there. Returns the number of guide points seen.
size_t walk(const DriveDataRoute& route, std::atomic<bool>* bad) {
    // The size is read once, so this walk covers the points that were there at its start; later
    // ones are left to the next walk. Whatever a point refers to has to be in its list before the
    // point itself is, or the checks below would find a missing element.
    const size_t guides = route.m_RouteGuideInfoList.size();
    uint32_t lastDist = 0;
    for (size_t g = 0; g < guides; ++g) {
        const routeGuideInfo& guide = route.m_RouteGuideInfoList[g];
        const std::vector<NoteInfo>* nodes = route.m_RouteNodeInfoList.at(guide.ulIndex);
        // A distance smaller than the one before would mean a half-filled point or a wrong order.
        bool ok = nodes && !nodes->empty() && guide.ulToRouteStartDist >= lastDist;
        ok = ok && route.m_RouteLinkInfoList.at(guide.ulInLinkIndex) != nullptr;
        if (guide.lVoiceGuideIndex >= 0) {
            const std::vector<voiceInfo>* prompts =
                route.m_VoiceGuideInfoList.at(static_cast<size_t>(guide.lVoiceGuideIndex));
            ok = ok && prompts && !prompts->empty() && !prompts->front().acVoiceStr.empty();
        }
        if (guide.lRouteDetailIndex >= 0)
            ok = ok && route.m_RouteDetailInfoList.at(static_cast<size_t>(guide.lRouteDetailIndex));
        if (guide.lAttrGuideIndex >= 0)
            ok = ok && route.m_RouteRoadInfoList.at(static_cast<size_t>(guide.lAttrGuideIndex));
        if (guide.iWarnIconPosCnt > 0) {
            // The icons of a point lie side by side, so checking the last is enough: first index 4
            // with a count of 3 ends at 4 + 3 - 1 = 6.
            ok = ok && route.m_WarnIconGuideInfoList.at(
                           static_cast<size_t>(guide.lWarnIconPosIndex + guide.iWarnIconPosCnt - 1));
        }
        lastDist = guide.ulToRouteStartDist;
        if (!ok) bad->store(true);
    }
    for (int kind = 0; kind < kUseKindCount; ++kind) {
        // These indexes are checked against the list as it is now, not against the earlier size,
        // as points may have been added since.
        for (uint32_t index : route.m_RouteGuidePosIndexList[kind].snapshot()) {
            if (!route.m_RouteGuideInfoList.at(index)) bad->store(true);
        }
    }
    // The results are dropped: the calls are here to run these readers while the other thread
    // appends.
    route.getCurRoadInfo();
    route.GetRouteDetailInfo();
    route.GetRouteOneNodeInfo_nodeIndex(-1, 100000);
    return guides;
}

TEST(DriveParseThreads, AReaderWalksTheRouteWhileItsRestIsAppended) {
    const RouteCase reply = LoadRouteCase("long");
    ASSERT_LT(reply.midSize(), reply.allSize());
    RecordingHost host;
    DriveParse parser(&host);
    ASSERT_EQ(FeedInPieces(parser, reply.bytes, {reply.midSize()}), 1);
    ASSERT_EQ(host.handOvers, 1);
    const std::shared_ptr<DriveDataRoute> route = host.stored;

    std::atomic<bool> done{false};
    std::atomic<bool> bad{false};
    std::atomic<int> walks{0};
    std::atomic<size_t> seenAtEnd{0};
    std::thread reader([&] {
        while (!done.load()) {
            walk(*route, &bad);
            walks.fetch_add(1);
        }
        seenAtEnd = walk(*route, &bad);
    });
    // Waits until the reader has finished one walk, so it is surely running before the rest
    // arrives.
    ASSERT_TRUE(pellox::test::waitFor([&] { return walks.load() > 0; }));
    // The rest arrives in pieces; it is added when the last one is in.
    EXPECT_EQ(FeedInPieces(parser, reply.bytes, RandomPieces(reply.bytes.size(), 64, 512, 7)), 1);
    const int walksAtCompletion = walks.load();
    // One walk may have been under way when the count was taken. With 5 counted, the sixth may
    // have begun before the rest was in, but the seventh began after it.
    ASSERT_TRUE(pellox::test::waitFor([&] { return walks.load() > walksAtCompletion + 1; }));
    done = true;
    // The join comes before the checks, so the reader's last walk, made after it saw done, is
    // included in what they see.
    reader.join();

    EXPECT_FALSE(bad.load());
    EXPECT_EQ(host.completions, 1);
    EXPECT_EQ(seenAtEnd.load(), reply.guides());
    ExpectModelMatchesTruth(host.result, reply.truth, true);
}

}  // namespace
}  // namespace guidetest
