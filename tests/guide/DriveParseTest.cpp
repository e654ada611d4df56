// The drive route reply parser on replies of the sample city's route maker: the model it
// builds equals the maker's truth however the reply is cut into pieces, the route is
// handed over exactly when the first part is in and completed in place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RouteReplyFiles.h"
#include "engine/net/ChunkStruct.h"
#include "guide/parse/DriveParse.h"
#include "guide/parse/ReplyCursor.h"
#include "guide/route/RouteModelRecords.h"

namespace guidetest {
namespace {

// The names are both the reply files to load and the suffixes of the test names.
const char* const kRoundTripCases[] = {
    "city_fastest", "city_shortest", "city_alternative", "city_heading_south", "short",    "highway_toll",
    "highway_exit", "long",          "long_one_part",    "texts256",           "texts257", "unreferenced",
    "edges",
};

class RoundTrip : public ::testing::TestWithParam<const char*> {};

// Runs each reply once in one piece and three times in random pieces, with a new host and parser
// each time. The seeds are fixed, so a cut that fails comes back on the next run.
TEST_P(RoundTrip, OnePieceAndRandomPiecesGiveTheMakersModel) {
    const RouteCase reply = LoadRouteCase(GetParam());
    ASSERT_FALSE(reply.bytes.empty());
    const bool twoParts = reply.midSize() < reply.allSize();
    std::vector<std::vector<size_t>> cuts = {{reply.bytes.size()}};
    for (uint32_t seed : {1u, 2u, 3u}) cuts.push_back(RandomPieces(reply.bytes.size(), 1, 500, seed));
    for (const auto& pieces : cuts) {
        SCOPED_TRACE(std::to_string(pieces.size()) + " pieces");
        RecordingHost host;
        DriveParse parser(&host);
        EXPECT_EQ(FeedInPieces(parser, reply.bytes, pieces), 1);
        ExpectModelMatchesTruth(host.result, reply.truth, true);
        EXPECT_EQ(host.handOvers, 1);
        // A reply in two parts gives an event for the first part and later a completion; a reply
        // in one part gives neither, only the hand-over.
        EXPECT_EQ(host.firstPartEvents, twoParts ? 1 : 0);
        EXPECT_EQ(host.completions, twoParts ? 1 : 0);
        EXPECT_EQ(host.returnCode, 0);
        // Compares the pointers: the host's stored route and the result share one object.
        EXPECT_EQ(host.stored, host.result.driveDataRoute);
        EXPECT_EQ(host.storedKey, host.request.iRCType);
    }
}

INSTANTIATE_TEST_SUITE_P(MakerReplies, RoundTrip, ::testing::ValuesIn(kRoundTripCases),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // GoogleTest allows letters, digits and underscores in these names
                             // and needs them unique, which a new case has to respect too.
                             return std::string(info.param);
                         });

TEST(DriveParse, HandsTheRouteOverWhenMidSizeBytesAreInAndCompletesItInPlace) {
    const RouteCase reply = LoadRouteCase("long");
    ASSERT_LT(reply.midSize(), reply.allSize());
    RecordingHost host;
    DriveParse parser(&host);
    const size_t mid = reply.midSize();

    // One byte short of the first part, the header has been read but the host hears nothing yet.
    EXPECT_EQ(FeedInPieces(parser, reply.bytes, {mid - 1}), 1);
    EXPECT_EQ(host.handOvers, 0);
    EXPECT_EQ(host.result.ulParseStatus, RouteCalcResultInfo::kHeaderParsed);

    // Each call gets the bytes from the start of the reply, not just the new ones. The parser
    // keeps its own state between calls and goes on from what it has already read.
    std::vector<uint8_t> prefix(reply.bytes.begin(), reply.bytes.begin() + static_cast<std::ptrdiff_t>(mid));
    EXPECT_EQ(parser.ParseRequestData_size_data(prefix.data(), prefix.size()), 1);
    EXPECT_EQ(host.handOvers, 1);
    EXPECT_EQ(host.firstPartEvents, 1);
    EXPECT_EQ(host.returnCode, 0);
    // The last argument says whether the whole route or just its first part is expected.
    ExpectModelMatchesTruth(host.result, reply.truth, false);
    // Holding the pointer keeps the object alive, so the comparison at the end cannot be fooled by
    // a new route at the same address.
    const std::shared_ptr<DriveDataRoute> handedOver = host.stored;

    prefix.assign(reply.bytes.begin(), reply.bytes.end() - 1);
    EXPECT_EQ(parser.ParseRequestData_size_data(prefix.data(), prefix.size()), 1);
    EXPECT_EQ(host.completions, 0) << "the rest is read only when all of it is in";
    EXPECT_EQ(host.result.ulParseStatus, RouteCalcResultInfo::kFirstPartParsed);

    EXPECT_EQ(parser.ParseRequestData_size_data(reply.bytes.data(), reply.bytes.size()), 1);
    EXPECT_EQ(host.completions, 1);
    EXPECT_EQ(host.stored, handedOver) << "completed in place";
    ExpectModelMatchesTruth(host.result, reply.truth, true);
}

// With nothing left to wait for, the hand-over is also the end, so the status goes straight to
// kComplete. Code waiting for a completion event would wait in vain on such a reply.
TEST(DriveParse, AReplyWhoseFirstPartIsAllOfItCompletesAtOnce) {
    const RouteCase reply = LoadRouteCase("short");
    ASSERT_EQ(reply.midSize(), reply.allSize());
    RecordingHost host;
    DriveParse parser(&host);
    EXPECT_EQ(parser.ParseRequestData_size_data(reply.bytes.data(), reply.bytes.size()), 1);
    EXPECT_EQ(host.result.ulParseStatus, RouteCalcResultInfo::kComplete);
    EXPECT_EQ(host.handOvers, 1);
    EXPECT_EQ(host.firstPartEvents, 0);
    EXPECT_EQ(host.completions, 0);
}

// 256 texts have the indexes 0 to 255, which fit into one byte. The 257th has index 256, so the
// references in the whole reply become two bytes wide.
TEST(DriveParse, ReferencesAreOneByteUpTo256TextsAndTwoBytesBeyond) {
    const RouteCase plain = LoadRouteCase("city_fastest");
    struct Case {
        const char* name;
        int texts;
        bool wide;
    };
    for (const Case& c : {Case{"texts256", 256, false}, Case{"texts257", 257, true}}) {
        SCOPED_TRACE(c.name);
        const RouteCase reply = LoadRouteCase(c.name);
        RecordingHost host;
        DriveParse parser(&host);
        parser.ParseRequestData_size_data(reply.bytes.data(), reply.bytes.size());
        EXPECT_EQ(host.result.TextData.iCnt, c.texts);
        EXPECT_EQ(host.result.TextData.wideReferences(), c.wide);
        // The same route as without padding: every text reads the same.
        const DriveDataRoute& route = *host.result.driveDataRoute;
        // A wrong reference width would shift whatever follows the first reference, so equal step
        // texts show that the width was right throughout.
        ASSERT_EQ(route.m_RouteDetailInfoList.size(), plain.guides());
        for (size_t g = 0; g < plain.guides(); ++g) {
            EXPECT_EQ(route.m_RouteDetailInfoList[g].acDetailStr,
                      plain.truth["guides"][g]["detail"]["text"].get<std::string>());
        }
    }
}

TEST(DriveParse, ReferenceToIndex255OrPastTheTableNamesNoText) {
    const RouteCase reply = LoadRouteCase("unreferenced");
    RecordingHost host;
    DriveParse parser(&host);
    parser.ParseRequestData_size_data(reply.bytes.data(), reply.bytes.size());
    const LetterData& texts = host.result.TextData;
    // Of 300 texts the last index is 299, so 300 is just past the end. Index 255 names no text
    // even in a table this large, where references are two bytes wide.
    ASSERT_EQ(texts.iCnt, 300);
    EXPECT_EQ(texts.text(255), nullptr);
    EXPECT_EQ(texts.text(0xFFFF), nullptr);
    EXPECT_EQ(texts.text(300), nullptr);
    // The neighbour of 255 is an ordinary text, so only that one index is set aside.
    ASSERT_NE(texts.text(254), nullptr);
    const DriveDataRoute& route = *host.result.driveDataRoute;
    EXPECT_EQ(route.m_AllRouteInfo.iSummaryIndex, 0xFFFF) << "kept as the raw index";
    // A name without a text becomes an empty string, so readers need no null check.
    EXPECT_EQ(route.m_RouteRoadInfoList[0].acCurRoadName, "");
    // Refs 255, 300 and 65535 add nothing to the step text; 254 adds its text.
    const std::string& step = route.m_RouteDetailInfoList[0].acDetailStr;
    EXPECT_EQ(step, reply.truth["guides"][0]["detail"]["text"].get<std::string>());
    EXPECT_NE(step.find(*texts.text(254)), std::string::npos);
}

TEST(DriveParse, HandmadeEdgesOfTheFormat) {
    const RouteCase reply = LoadRouteCase("edges");
    RecordingHost host;
    DriveParse parser(&host);
    ASSERT_EQ(parser.ParseRequestData_size_data(reply.bytes.data(), reply.bytes.size()), 1);
    const DriveDataRoute& route = *host.result.driveDataRoute;

    // Prompts of 100, 300 and 200 m are kept as 300, 100, 200.
    const std::vector<voiceInfo>& prompts = route.m_VoiceGuideInfoList[0];
    // The farthest prompt is in front, but the list is not sorted: that would give 300, 200, 100.
    // Code using it must not take the second prompt for the next farthest.
    ASSERT_EQ(prompts.size(), 3u);
    EXPECT_EQ(prompts[0].ulGuideDist, 300u);
    EXPECT_EQ(prompts[1].ulGuideDist, 100u);
    EXPECT_EQ(prompts[2].ulGuideDist, 200u);
    EXPECT_EQ(prompts[0].ulWarnIconToGuidePosDist, 0u) << "manoeuvre prompts carry no camera fields";

    // The step of a 1500 m link gets the metric distance text; one without "*" stays.
    EXPECT_EQ(route.m_RouteDetailInfoList[0].acDetailStr, "沿测试路行驶1.5km，右转");
    EXPECT_EQ(route.m_RouteDetailInfoList[1].acDetailStr, "无距离的步骤");

    // The empty record adds no guide point: five announced, four there.
    EXPECT_EQ(host.result.iGuidePosCnt, 5);
    // iGuidePosCnt keeps the announced number, so loops have to use the list size. The link count
    // follows the points that were really added.
    ASSERT_EQ(route.m_RouteGuideInfoList.size(), 4u);
    EXPECT_EQ(route.m_AllRouteInfo.ulLinkCnt.load(), 4u);

    // A point without further nodes keeps the position it was made with.
    EXPECT_EQ(route.m_RouteGuideInfoList[1].stPos, GeoLocation());
    // The first node counts, so a link without further nodes still has one.
    EXPECT_EQ(route.m_RouteLinkInfoList[1].usNodeCnt, 1u);

    // The enlarged map's spare bytes are skipped by its size field.
    const BroadenMapGuideInfo& map = route.m_BroadenMapInfoList[0];
    // The distance is signed and can be below zero.
    EXPECT_EQ(map.iCancelDist, -50);
    EXPECT_EQ(map.iExitCnt, 2);
    EXPECT_EQ(map.iExitSequence, 2);
    EXPECT_EQ(route.m_RouteGuideInfoList[1].lSimpleGuideIndex, 0);

    // The guide code is the first manoeuvre entry, past speed limits and exits.
    EXPECT_EQ(route.m_RouteGuideInfoList[1].usGuideCode, 39);
    EXPECT_EQ(route.m_RouteGuideInfoList[2].usGuideCode, 0);
    EXPECT_EQ(route.m_RouteGuideInfoList[2].usHasNormalVoice, 0);
    // Camera prompts do fill the warning fields that stayed 0 for the manoeuvre prompt above.
    const voiceInfo& camera = route.m_VoiceGuideInfoList[1][0];
    EXPECT_EQ(camera.iType, 5);
    EXPECT_EQ(camera.usLimitSpeed, 60);
    EXPECT_EQ(camera.ulWarnIconToGuidePosDist, 150u);
    EXPECT_EQ(camera.usWarnCancelDist, 20);

    // A related point is this point's index plus the offset.
    EXPECT_EQ(route.m_RouteGuideInfoList[0].arRelevancePosIndex, std::vector<uint32_t>{2});

    // Equal consecutive nodes of a simplified list are stored once; a negative count
    // holds no node.
    ASSERT_EQ(route.m_RouteSimpleNodeListRecordInfo.size(), 2u);
    EXPECT_EQ(route.m_RouteSimpleNodeListRecordInfo[0].arPosList.size(), 4u);
    EXPECT_TRUE(route.m_RouteSimpleNodeListRecordInfo[1].arPosList.empty());

    // The link's road type and construction come from the attribute word.
    EXPECT_EQ(route.m_RouteLinkInfoList[0].getRoadType(), 2);
    EXPECT_EQ(route.m_RouteLinkInfoList[0].getRoadConstruct(), kRoadConstructBridge);
    EXPECT_EQ(route.m_RouteLinkInfoList[3].getRoadType(), 3);
    EXPECT_EQ(route.m_RouteLinkInfoList[3].getRoadConstruct(), kRoadConstructNone);
}

// A simplified list stores each distinct node once: nodes are compared, not offsets, so
// that a precision of 0 (every offset zero) does not repeat the first node.
TEST(DriveParse, ASimplifiedListStoresEqualNodesOnceWhateverThePrecision) {
    struct Case {
        uint16_t precision;
        std::vector<std::pair<int16_t, int16_t>> deltas;
        size_t nodes;
    };
    // Each offset starts from the node before it. In the second row (3, 4) gives a new node, (0,
    // 0) repeats it and is left out, and (-3, -4) leads back to the first node. That one is stored
    // again, since only neighbours are compared: three nodes in all.
    const Case cases[] = {
        {0, {{3, 4}, {5, -1}, {0, 0}}, 1},
        {2, {{3, 4}, {0, 0}, {-3, -4}}, 3},
        {1, {{0, 0}, {1, 0}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.precision);
        std::vector<uint8_t> bytes;
        // Appends the low n bytes of a value, lowest first, as the reply has them.
        const auto put = [&](uint64_t v, int n) {
            for (int i = 0; i < n; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        };
        put(5000, 4);                 // scale
        put(c.precision, 2);          // precision
        put(1072000000, 4);           // first node
        put(367777468, 4);
        // The fields up to here take 18 bytes; each offset adds four, two for each coordinate.
        put(c.deltas.size(), 4);      // offsets
        for (const auto& [lon, lat] : c.deltas) {
            // The cast keeps the bit pattern of a negative offset: -1 goes out as the bytes FF FF.
            put(static_cast<uint16_t>(lon), 2);
            put(static_cast<uint16_t>(lat), 2);
        }
        ReplyCursor cursor(bytes.data(), bytes.size());
        allRouteNodeInfo list;
        // The function is static and works on a cursor alone, so no parser or host is needed.
        ASSERT_TRUE(DriveParse::ParseSimplePosInfo_simpleNodeInfo(cursor, list));
        EXPECT_EQ(list.arPosList.size(), c.nodes);
        for (size_t i = 1; i < list.arPosList.size(); ++i)
            EXPECT_NE(list.arPosList[i].notePos, list.arPosList[i - 1].notePos) << i;
    }
}

TEST(DriveParse, ANonZeroReturnCodeLeavesNoRouteAndReceivesTheRest) {
    const RouteCase reply = LoadRouteCase("no_route");
    RecordingHost host;
    DriveParse parser(&host);
    // The return code fills the first two bytes, so the third piece arrives when the request has
    // already failed. It is still answered with 1, and the transfer can run to its end.
    EXPECT_EQ(FeedInPieces(parser, reply.bytes, {1, 1, 1}), 1);
    EXPECT_EQ(host.result.usReturnCode, 1);
    EXPECT_EQ(host.result.ulParseStatus, RouteCalcResultInfo::kNothingParsed);
    EXPECT_EQ(host.handOvers, 0);
    EXPECT_EQ(host.returnCode, RouteRequest::kNoRoute) << "the control keeps its own code";
}

TEST(DriveParse, ACancelledRequestAbortsTheTransferAndAddsNothing) {
    const RouteCase reply = LoadRouteCase("long");
    RecordingHost host;
    DriveParse parser(&host);
    host.cancelled = true;
    // A return of 0 is the sign to stop the transfer, unlike the 1 a faulty reply gets.
    EXPECT_EQ(parser.ParseRequestData_size_data(reply.bytes.data(), reply.bytes.size()), 0);
    EXPECT_EQ(host.handOvers, 0);

    // The same parser goes on with the reset host: the cancelled attempt leaves nothing behind
    // that would hold up the next one.
    host.reset();
    EXPECT_EQ(FeedInPieces(parser, reply.bytes, {reply.midSize()}), 1);
    ASSERT_EQ(host.handOvers, 1);
    host.cancelled = true;
    // Cancelled between the two parts, the route already handed over stays as it is, with the
    // first part's points and without the rest.
    EXPECT_EQ(parser.ParseRequestData_size_data(reply.bytes.data(), reply.bytes.size()), 0);
    EXPECT_EQ(host.completions, 0);
    EXPECT_EQ(host.stored->m_RouteGuideInfoList.size(), reply.firstPartGuides());
}

TEST(DriveParse, WithoutAHostTheTransferIsAborted) {
    const RouteCase reply = LoadRouteCase("short");
    // The bytes are well formed, so the 0 comes from the missing host alone: there is nobody to
    // give a route to.
    DriveParse parser;
    EXPECT_EQ(parser.ParseRequestData_size_data(reply.bytes.data(), reply.bytes.size()), 0);
}

TEST(DriveParse, RunsAsTheReplyRecordsProgressHook) {
    const RouteCase reply = LoadRouteCase("long");
    RecordingHost host;
    DriveParse parser(&host);
    ChunkStruct chunk;
    // The chunk keeps a plain pointer to the callback and the returned holder owns it, so the
    // holder must live as long as pieces are appended.
    const std::unique_ptr<ChunkCallback> holder = parser.setParseDriveCallBack(chunk);
    ASSERT_EQ(chunk.callback, holder.get());
    // Pieces of 1024 bytes, the last one shorter. The append answers with the number of bytes it
    // took, and the parser runs from inside it.
    for (size_t at = 0; at < reply.bytes.size(); at += 1024) {
        const size_t n = std::min<size_t>(1024, reply.bytes.size() - at);
        ASSERT_EQ(ChunkStruct_Append(reply.bytes.data() + at, 1, n, &chunk), static_cast<int>(n));
    }
    ExpectModelMatchesTruth(host.result, reply.truth, true);

    // A cancel stops the transfer at the next piece.
    host.reset();
    // A second transfer needs its own chunk, since the first still holds the bytes of the finished
    // reply.
    ChunkStruct again;
    const std::unique_ptr<ChunkCallback> second = parser.setParseDriveCallBack(again);
    host.cancelled = true;
    // The callback's 0 comes back as the append's own answer, which tells the sender that the
    // piece was not taken.
    EXPECT_EQ(ChunkStruct_Append(reply.bytes.data(), 1, 100, &again), 0);
}

}  // namespace
}  // namespace guidetest
