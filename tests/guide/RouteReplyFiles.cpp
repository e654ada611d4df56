/*
 * Reads stored route replies with their expected contents, feeds the bytes to the parser in
 * growing portions and compares the resulting route with the expectation. LoadRouteCase supplies
 * bytes and JSON, RandomPieces the portion lengths and FeedInPieces the parser calls, while
 * RecordingHost keeps the route it is handed. ExpectModelMatchesTruth then checks summary,
 * simplified lists and guides, going down through one helper per kind of record. It ends with
 * ExpectModelConsistent, which needs no expectation and tests only that the route's indexes and
 * distances agree among themselves.
 */
#include "RouteReplyFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

#include "TruthNodes.h"
#include "guide/parse/DriveParse.h"

namespace guidetest {
namespace {

using nlohmann::json;

std::string routesDir() {
    // getenv gives null for an unset variable, and a std::string must not be built from null, so
    // that case is replaced first.
    const char* dir = std::getenv("PELLOX_ROUTES");
    return dir ? dir : "";
}

void expectVoices(const std::vector<voiceInfo>& voices, const json& truth, size_t g) {
    // The sizes are asserted before the loop because both lists are indexed by the same `k`. A
    // failed assertion leaves only this helper; the caller carries on with its remaining checks.
    ASSERT_EQ(voices.size(), truth.size()) << "guide " << g;
    for (size_t k = 0; k < voices.size(); ++k) {
        const voiceInfo& v = voices[k];
        const json& t = truth[k];
        SCOPED_TRACE("guide " + std::to_string(g) + " prompt " + std::to_string(k));
        EXPECT_EQ(v.iType, t.at("type").get<int>());
        EXPECT_EQ(v.ulGuideDist, t.at("guideDist").get<uint32_t>());
        EXPECT_EQ(v.iForward, t.at("forward").get<int>());
        EXPECT_EQ(v.ulWarnIconToGuidePosDist, t.at("toGuide").get<uint32_t>());
        EXPECT_EQ(v.usWarnCancelDist, t.at("cancel").get<uint32_t>());
        EXPECT_EQ(v.usLimitSpeed, t.at("limit").get<uint32_t>());
        EXPECT_EQ(v.acVoiceStr, t.at("text").get<std::string>());
        EXPECT_EQ(v.iPromKind, 0);
    }
}

void expectBroadenMap(const DriveDataRoute& route, const routeGuideInfo& guide, const json& t, size_t g) {
    SCOPED_TRACE("enlarged map of guide " + std::to_string(g));
    // at() gives a pointer, and ASSERT_NE leaves the helper on null before anything is read
    // through it. The other lists of the route are looked up in the same way below.
    const BroadenMapGuideInfo* map =
        route.m_BroadenMapInfoList.at(static_cast<size_t>(guide.lBroadenMapIndex));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->iType, t.at("type").get<int>());
    EXPECT_EQ(map->ulGuideDist, t.at("guideDist").get<uint32_t>());
    EXPECT_EQ(map->iCancelDist, t.at("cancelDist").get<int>());
    EXPECT_EQ(map->stPos, location(t.at("pos")));
    // The four numbers are two corners, each with longitude before latitude: the first pair is
    // LocationA, the second LocationB.
    const json& range = t.at("range");
    EXPECT_EQ(map->stRARange.LocationA, GeoLocation(range[0].get<int32_t>(), range[1].get<int32_t>()));
    EXPECT_EQ(map->stRARange.LocationB, GeoLocation(range[2].get<int32_t>(), range[3].get<int32_t>()));
    const json& links = t.at("links");
    ASSERT_EQ(map->iLinkCnt, static_cast<int>(links.size()));
    // Adds up the nodes of the map's links, since ulRouteNodeCnt has to be their total: links of 4
    // and 6 nodes must give 10.
    uint32_t nodes = 0;
    // The links of all maps share one list, and a map owns a consecutive run of it. With
    // iLinkIndex 7 and three links, the entries are 7, 8 and 9.
    for (size_t l = 0; l < links.size(); ++l) {
        const broadenMapLinkInfo* link =
            route.m_BroadenMapLinkInfoList.at(static_cast<size_t>(map->iLinkIndex) + l);
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->iNodeCnt, static_cast<int>(links[l].size()));
        expectNodes(link->routeNodeList, links[l], "map link " + std::to_string(l));
        nodes += static_cast<uint32_t>(link->iNodeCnt);
    }
    EXPECT_EQ(map->ulRouteNodeCnt, nodes);
    EXPECT_EQ(map->iExitSequence, t.at("exitSequence").get<int>());
    ASSERT_EQ(map->iExitCnt, static_cast<int>(t.at("exits").size()));
    ASSERT_EQ(map->stPosList.size(), t.at("exits").size());
    for (size_t e = 0; e < map->stPosList.size(); ++e)
        EXPECT_EQ(map->stPosList[e], location(t.at("exits")[e]));
}

// Checks one guide with everything it refers to. Guide, link and shape nodes stand at the same
// position `g` in their lists, whose sizes the caller has asserted, so they are indexed directly.
// `nodeStart` is the number of shape nodes in all guides before this one. Voices, detail, panel
// and the like are optional: null in the expectation means the guide's index must be -1.
void expectGuide(const DriveDataRoute& route, size_t g, const json& t, uint32_t nodeStart) {
    SCOPED_TRACE("guide " + std::to_string(g));
    const routeGuideInfo& guide = route.m_RouteGuideInfoList[g];
    const routeLinkInfo& link = route.m_RouteLinkInfoList[g];
    EXPECT_EQ(guide.ulIndex, g);
    EXPECT_EQ(guide.ulInLinkIndex, g);
    EXPECT_EQ(guide.usMark, t.at("mark").get<uint16_t>());
    EXPECT_EQ(guide.ulRoadLen, t.at("roadLen").get<uint32_t>());
    EXPECT_EQ(guide.ulTime, t.at("time").get<uint32_t>());
    EXPECT_EQ(guide.ulRoadKind, t.at("roadKind").get<uint32_t>());
    EXPECT_EQ(guide.ulToRouteStartDist, t.at("toStartDist").get<uint32_t>());
    EXPECT_EQ(guide.ulToRouteStartTime, t.at("toStartTime").get<uint32_t>());
    EXPECT_EQ(guide.stPos, location(t.at("pos")));
    EXPECT_EQ(guide.usGuideCode, t.at("guideCode").get<uint16_t>());
    expectNodes(route.m_RouteNodeInfoList[g], t.at("nodes"), "shape");

    EXPECT_EQ(link.usIndex, g);
    EXPECT_EQ(link.usNodeStartIndex, nodeStart);
    EXPECT_EQ(link.usNodeCnt, t.at("nodes").size());
    // The link repeats the guide's figures, so it is compared with the guide, which was itself
    // checked against the expectation above.
    EXPECT_EQ(link.ulLength, guide.ulRoadLen);
    EXPECT_EQ(link.ulToRouteStartDist, guide.ulToRouteStartDist);
    EXPECT_EQ(link.ulToRouteStartTime, guide.ulToRouteStartTime);
    // A link starts at the first node of its shape, so the expectation must hold at least one node
    // for every guide.
    EXPECT_EQ(link.stStartPos, location(t.at("nodes")[0]));
    EXPECT_EQ(link.ulRoadKind, guide.ulRoadKind);

    // Copied into a plain vector of uint32_t so that the whole list can be compared in one go with
    // the expected one.
    std::vector<uint32_t> related(guide.arRelevancePosIndex.begin(), guide.arRelevancePosIndex.end());
    EXPECT_EQ(related, t.at("relevance").get<std::vector<uint32_t>>());
    EXPECT_EQ(guide.iRelevancePosCnt, static_cast<int>(related.size()));

    if (t.at("voices").is_null()) {
        EXPECT_EQ(guide.lVoiceGuideIndex, -1);
        EXPECT_EQ(guide.usHasNormalVoice, 0);
    } else {
        const std::vector<voiceInfo>* voices =
            route.m_VoiceGuideInfoList.at(static_cast<size_t>(guide.lVoiceGuideIndex));
        ASSERT_NE(voices, nullptr);
        expectVoices(*voices, t.at("voices"), g);
        // A prompt of type 0 is what sets usHasNormalVoice: prompts of types 3 and 0 give 1,
        // prompts of types 3 and 5 give 0, even though the guide has voices in both cases.
        bool manoeuvre = false;
        for (const json& v : t.at("voices")) manoeuvre = manoeuvre || v.at("type").get<int>() == 0;
        EXPECT_EQ(guide.usHasNormalVoice, manoeuvre ? 1 : 0);
    }

    if (t.at("detail").is_null()) {
        EXPECT_EQ(guide.lRouteDetailIndex, -1);
    } else {
        const DriveRouteDetailInfo* step =
            route.m_RouteDetailInfoList.at(static_cast<size_t>(guide.lRouteDetailIndex));
        ASSERT_NE(step, nullptr);
        // A detail record carries its own position in the detail list, so it must agree with the
        // index that led to it.
        EXPECT_EQ(step->iIndex, guide.lRouteDetailIndex);
        EXPECT_EQ(step->acDetailStr, t.at("detail").at("text").get<std::string>());
        EXPECT_EQ(step->iHeaderMark, t.at("detail").at("header").get<int>());
        EXPECT_EQ(step->iEndMark, t.at("detail").at("end").get<int>());
        EXPECT_EQ(step->usReserved, t.at("detail").at("reserved").get<uint16_t>());
    }

    if (t.at("broaden").is_null()) {
        EXPECT_EQ(guide.lBroadenMapIndex, -1);
    } else {
        expectBroadenMap(route, guide, t.at("broaden"), g);
    }

    if (t.at("panel").is_null()) {
        EXPECT_EQ(guide.lSimpleGuideIndex, -1);
    } else {
        const SimpleGuideInfo* panel =
            route.m_SimleGuideInfoList.at(static_cast<size_t>(guide.lSimpleGuideIndex));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->ulToStartDist, 0u);
        const json& entries = t.at("panel");
        ASSERT_EQ(panel->arSimpleGuideBaseInfoList.size(), entries.size());
        for (size_t k = 0; k < entries.size(); ++k) {
            const SimpleGuideBaseInfo& e = panel->arSimpleGuideBaseInfoList[k];
            EXPECT_EQ(e.iType, entries[k].at("code").get<int>());
            EXPECT_EQ(e.ulGuideDist, entries[k].at("guideDist").get<uint32_t>());
            EXPECT_EQ(e.iCancelDist, entries[k].at("cancelDist").get<int>());
            EXPECT_EQ(e.acVoiceStr, entries[k].at("text").get<std::string>());
        }
    }

    if (t.at("road").is_null()) {
        EXPECT_EQ(guide.lAttrGuideIndex, -1);
        EXPECT_EQ(link.usRoadAttr, 0);
    } else {
        const RouteRoadInfo* names = route.m_RouteRoadInfoList.at(static_cast<size_t>(guide.lAttrGuideIndex));
        ASSERT_NE(names, nullptr);
        EXPECT_EQ(names->acCurRoadName, t.at("road").at("cur").get<std::string>());
        EXPECT_EQ(names->acNextRoadName, t.at("road").at("next").get<std::string>());
        // The road attribute arrives in the guide's usReserved and must be repeated in the link. A
        // guide without road names leaves the link's attribute at 0, as checked above.
        EXPECT_EQ(guide.usReserved, t.at("road").at("attr").get<uint16_t>());
        EXPECT_EQ(link.usRoadAttr, guide.usReserved);
    }

    const json& icons = t.at("icons");
    ASSERT_EQ(guide.iWarnIconPosCnt, static_cast<int>(icons.size()));
    if (icons.empty()) {
        EXPECT_EQ(guide.lWarnIconPosIndex, -1);
    }
    // The icons lie one after another in a list shared by all guides, from lWarnIconPosIndex on:
    // index 4 with two icons means entries 4 and 5. With no icons the loop does not run, so the -1
    // is never used as a position.
    for (size_t k = 0; k < icons.size(); ++k) {
        const WarnIconGuideInfo* icon =
            route.m_WarnIconGuideInfoList.at(static_cast<size_t>(guide.lWarnIconPosIndex) + k);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->usType, icons[k].at("type").get<uint16_t>());
        EXPECT_EQ(icon->iGuideDist, icons[k].at("guideDist").get<int>());
        EXPECT_EQ(icon->iCancelDist, icons[k].at("cancelDist").get<int>());
        EXPECT_EQ(icon->stPos, location(icons[k].at("pos")));
    }
}

}  // namespace

RouteCase LoadRouteCase(const std::string& name) {
    RouteCase out;
    out.name = name;
    const std::string dir = routesDir();
    // Binary mode keeps the bytes as they are, where text mode could change line ends on some
    // platforms.
    std::ifstream bin(dir + "/replies/" + name + ".bin", std::ios::binary);
    std::ifstream truth(dir + "/truth/" + name + ".json");
    if (!bin || !truth) {
        // ADD_FAILURE records the failure and goes on, which a function returning a value needs,
        // as the ASSERT macros return nothing. The caller then gets a case with only its name, so
        // its bytes and expectation are empty.
        ADD_FAILURE() << "missing route case " << name << " in " << dir;
        return out;
    }
    out.bytes.assign(std::istreambuf_iterator<char>(bin), std::istreambuf_iterator<char>());
    out.truth = json::parse(truth);
    return out;
}

// A new request asks for a bus route, so the host turns it into a drive request. The iRCType of
// the request also comes back as the route's index, which ExpectModelMatchesTruth checks.
RecordingHost::RecordingHost() {
    request.iModel = kRouteModelDrive;
    request.iRCType = 1;
}

void RecordingHost::routeHandedOver(RouteCalcResultInfo& r) {
    ++handOvers;
    stored = r.driveDataRoute;
    storedKey = r.iRouteIndex;
}

// Completion replaces the kept route but not storedKey, which is set only when the route is handed
// over.
void RecordingHost::routeCompleted(RouteCalcResultInfo& r) {
    ++completions;
    stored = r.driveDataRoute;
}

// Clears results, counters and the kept route for another run. The request is left alone, so
// changes a test made to it still hold afterwards.
void RecordingHost::reset() {
    result = RouteCalcResultInfo();
    returnCode = RouteRequest::kNoRoute;
    handOvers = firstPartEvents = completions = 0;
    stored.reset();
    storedKey = 0;
    cancelled = false;
}

// Each call passes everything received so far, from the first byte, and not just the new piece.
// With 25 bytes and pieces of 10 and 20 the parser sees 10 and then 25 bytes. Feeding goes on
// whatever the parser answers; the last answer is returned, or 1 if there was no call at all. If
// the pieces add up to less than the reply, the rest is never fed.
int FeedInPieces(DriveParse& parser, const std::vector<uint8_t>& bytes, const std::vector<size_t>& pieces) {
    int answer = 1;
    size_t have = 0;
    for (size_t k = 0; k < pieces.size() && have < bytes.size(); ++k) {
        have = std::min(bytes.size(), have + pieces[k]);
        // A buffer of exactly the bytes so far, so that a read past them is caught.
        std::vector<uint8_t> sofar(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(have));
        answer = parser.ParseRequestData_size_data(sofar.data(), sofar.size());
    }
    return answer;
}

// Draws lengths between `lo` and `hi` until they cover `size`; the last may reach beyond the end,
// which FeedInPieces trims. The same seed repeats the same pieces with the same standard library.
// `lo` must not exceed `hi`, and `hi` must be above zero, or the total would never grow.
std::vector<size_t> RandomPieces(size_t size, size_t lo, size_t hi, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<size_t> length(lo, hi);
    std::vector<size_t> out;
    for (size_t total = 0; total < size;) {
        out.push_back(length(rng));
        total += out.back();
    }
    return out;
}

// Compares a parsed route with its expectation, either after the whole reply or, with `complete`
// false, after the first part only. The flag decides the parse status, how many guides must be
// there and whether the total node count is checked.
void ExpectModelMatchesTruth(const RouteCalcResultInfo& result, const json& truth, bool complete) {
    SCOPED_TRACE("route case " + truth.at("name").get<std::string>());
    ASSERT_TRUE(result.driveDataRoute);
    const DriveDataRoute& route = *result.driveDataRoute;
    EXPECT_EQ(result.usReturnCode, 0);
    EXPECT_EQ(result.ulParseStatus,
              complete ? RouteCalcResultInfo::kComplete : RouteCalcResultInfo::kFirstPartParsed);
    EXPECT_EQ(result.calcHeaderInfo.ulMidSize, truth.at("midSize").get<uint32_t>());
    EXPECT_EQ(result.calcHeaderInfo.ulAllSize, truth.at("allSize").get<uint32_t>());
    EXPECT_EQ(result.calcHeaderInfo.iHeaderLen, 27);
    EXPECT_EQ(result.TextData.iCnt, truth.at("textCount").get<int>());
    EXPECT_EQ(result.TextData.wideReferences(), truth.at("wideReferences").get<bool>());
    EXPECT_EQ(result.iGuidePosCnt, truth.at("guidePosCnt").get<int>());
    EXPECT_EQ(result.usDifNodePrecison, truth.at("precision").get<uint16_t>());
    EXPECT_EQ(result.iRouteIndex, result.calcInfo.iRCType);

    const json& s = truth.at("summary");
    const allRouteInfo& summary = route.m_AllRouteInfo;
    // The destination name is compared with the reply's only when the request left
    // cRequireNameFlag at 0; with the flag set it is not checked here.
    if (result.calcInfo.cRequireNameFlag == 0) {
        EXPECT_EQ(result.calcInfo.DestPtName, s.at("destName").get<std::string>());
    }
    EXPECT_EQ(summary.acStartGuideVoice, s.at("startVoice").get<std::string>());
    EXPECT_EQ(summary.acDestGuideVoice, s.at("destVoice").get<std::string>());
    EXPECT_EQ(summary.iArriveDist, s.at("arriveDist").get<int>());
    EXPECT_EQ(summary.ulTotalLen, s.at("totalLen").get<uint32_t>());
    EXPECT_EQ(summary.ulCostTime, s.at("costTime").get<uint32_t>());
    const json& range = s.at("range");
    EXPECT_EQ(summary.stRouteRange.LocationA, GeoLocation(range[0].get<int32_t>(), range[1].get<int32_t>()));
    EXPECT_EQ(summary.stRouteRange.LocationB, GeoLocation(range[2].get<int32_t>(), range[3].get<int32_t>()));
    EXPECT_EQ(summary.ulSimpleNodeListCnt, s.at("simpleListCnt").get<uint32_t>());
    EXPECT_EQ(summary.iSummaryIndex, s.at("summaryIndex").get<int>());
    EXPECT_TRUE(summary.NaviID.empty());

    const json& lists = truth.at("simpleLists");
    ASSERT_EQ(route.m_RouteSimpleNodeListRecordInfo.size(), lists.size());
    for (size_t k = 0; k < lists.size(); ++k) {
        EXPECT_EQ(route.m_RouteSimpleNodeListRecordInfo[k].ulScale, lists[k].at("scale").get<uint32_t>());
        expectNodes(route.m_RouteSimpleNodeListRecordInfo[k].arPosList, lists[k].at("nodes"),
                    "simplified list " + std::to_string(k));
    }
    // However many simplified lists the reply has, only the first is also kept for drawing: three
    // lists give one entry here, none gives an empty list.
    ASSERT_EQ(route.m_RouteSimpleNodeInfoList.size(), lists.empty() ? 0u : 1u);
    if (!lists.empty())
        expectNodes(route.m_RouteSimpleNodeInfoList[0], lists[0].at("nodes"), "drawn simplified list");

    const json& guides = truth.at("guides");
    // The three asserts on this number come before the loop, because expectGuide indexes these
    // lists without checking.
    const size_t expectedGuides = complete ? guides.size() : truth.at("firstPartGuides").get<size_t>();
    ASSERT_EQ(route.m_RouteGuideInfoList.size(), expectedGuides);
    ASSERT_EQ(route.m_RouteLinkInfoList.size(), expectedGuides);
    ASSERT_EQ(route.m_RouteNodeInfoList.size(), expectedGuides);
    // After the first part the link count already holds the number of guides the reply announces,
    // while the lists themselves are measured against firstPartGuides.
    EXPECT_EQ(summary.ulLinkCnt.load(), complete ? guides.size() : truth.at("guidePosCnt").get<uint32_t>());
    // Running total of shape nodes: if the first two guides have 5 and 8 nodes, the third must
    // start at 13.
    uint32_t nodeStart = 0;
    for (size_t g = 0; g < expectedGuides; ++g) {
        expectGuide(route, g, guides[g], nodeStart);
        nodeStart += static_cast<uint32_t>(guides[g].at("nodes").size());
    }
    if (complete) {
        EXPECT_EQ(route.nodeCount(), truth.at("nodeCount").get<size_t>());
    }

    // The use-kind lists: voice points, detail points, every point, ascending.
    std::vector<uint32_t> kinds[kUseKindCount];
    // The expected lists are built from the mark bits, so a guide may enter several. If guide 0
    // has the voice bit and guide 1 both bits, voice is {0, 1}, detail {1} and all {0, 1}. Going
    // upwards through the guides gives the ascending order.
    for (size_t g = 0; g < expectedGuides; ++g) {
        const auto mark = guides[g].at("mark").get<uint16_t>();
        if (mark & kGuideMarkVoice) kinds[kUseKindVoice].push_back(static_cast<uint32_t>(g));
        if (mark & kGuideMarkDetail) kinds[kUseKindDetail].push_back(static_cast<uint32_t>(g));
        kinds[kUseKindAll].push_back(static_cast<uint32_t>(g));
    }
    for (int kind = 0; kind < kUseKindCount; ++kind) {
        std::vector<uint32_t> got;
        for (uint32_t index : route.m_RouteGuidePosIndexList[kind]) got.push_back(index);
        EXPECT_EQ(got, kinds[kind]) << "use kind " << kind;
    }
    ExpectModelConsistent(route);
}

// Checks that a route holds together without knowing what it should contain, so it suits any
// route, finished or partial. Each optional index must be -1 or lie inside its list, and distances
// from the start must not fall.
void ExpectModelConsistent(const DriveDataRoute& route) {
    const size_t guides = route.m_RouteGuideInfoList.size();
    // Tells whether `count` entries from `index` on fit into a list of `size`: index 3 with two
    // entries fits 5 but not 4. The sign is tested first, because a negative index cast to size_t
    // would become a huge number.
    auto inList = [](int32_t index, size_t count, size_t size) {
        return index >= 0 && static_cast<size_t>(index) + count <= size;
    };
    uint32_t lastDist = 0;
    for (size_t g = 0; g < guides; ++g) {
        const routeGuideInfo& guide = route.m_RouteGuideInfoList[g];
        // Equal distances are allowed, so two guides may stand at the same distance from the
        // start.
        EXPECT_GE(guide.ulToRouteStartDist, lastDist);
        lastDist = guide.ulToRouteStartDist;
        EXPECT_NE(route.m_RouteNodeInfoList.at(guide.ulIndex), nullptr);
        EXPECT_NE(route.m_RouteLinkInfoList.at(guide.ulInLinkIndex), nullptr);
        if (guide.lVoiceGuideIndex != -1) {
            EXPECT_TRUE(inList(guide.lVoiceGuideIndex, 1, route.m_VoiceGuideInfoList.size()));
        }
        if (guide.lRouteDetailIndex != -1) {
            EXPECT_TRUE(inList(guide.lRouteDetailIndex, 1, route.m_RouteDetailInfoList.size()));
        }
        if (guide.lSimpleGuideIndex != -1) {
            EXPECT_TRUE(inList(guide.lSimpleGuideIndex, 1, route.m_SimleGuideInfoList.size()));
        }
        if (guide.lAttrGuideIndex != -1) {
            EXPECT_TRUE(inList(guide.lAttrGuideIndex, 1, route.m_RouteRoadInfoList.size()));
        }
        // The icon index counts only when there are icons; with none it is -1 and would fail the
        // range test.
        if (guide.iWarnIconPosCnt > 0) {
            EXPECT_TRUE(inList(guide.lWarnIconPosIndex, static_cast<size_t>(guide.iWarnIconPosCnt),
                               route.m_WarnIconGuideInfoList.size()));
        }
        if (guide.lBroadenMapIndex != -1) {
            // This one is an ASSERT because the map is read by direct indexing right after, which
            // must not happen with an index outside the list.
            ASSERT_TRUE(inList(guide.lBroadenMapIndex, 1, route.m_BroadenMapInfoList.size()));
            const BroadenMapGuideInfo& map =
                route.m_BroadenMapInfoList[static_cast<size_t>(guide.lBroadenMapIndex)];
            EXPECT_TRUE(inList(map.iLinkIndex, static_cast<size_t>(map.iLinkCnt),
                               route.m_BroadenMapLinkInfoList.size()));
        }
    }
    for (int kind = 0; kind < kUseKindCount; ++kind) {
        // In a route without guides these lists have to be empty, since no index is below 0.
        for (uint32_t index : route.m_RouteGuidePosIndexList[kind]) EXPECT_LT(index, guides);
    }
}

}  // namespace guidetest
