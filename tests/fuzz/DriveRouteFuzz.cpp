// Fuzzes the drive route reply parser: the reply is parsed in one piece and again in
// pieces as it streams in; both must end alike, and any route handed over must hold no
// index that names a missing element.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "guide/parse/DriveParse.h"
#include "guide/parse/DriveParseHost.h"
#include "guide/route/RouteCalcResultInfo.h"

namespace {

// Compares two parses of one input. Each parser reports to its own Host, which counts the calls
// and keeps the last route. The first parser gets all bytes at once, the second a growing prefix,
// with its state carried over between calls. Afterwards the counters and status must match, and
// checkRoute walks both routes.
class Host : public DriveParseHost {
  public:
    RouteCalcResultInfo& currentResult() override { return result; }
    bool RouteCalcIsCancel() override { return false; }
    RouteCalcInfo headRequest() override { return {}; }
    void setCalcReturnCode(uint16_t) override {}
    void routeHandedOver(RouteCalcResultInfo& r) override {
        ++handOvers;
        route = r.driveDataRoute;
    }
    void firstPartUsable() override {}
    void routeCompleted(RouteCalcResultInfo&) override { ++completions; }

    RouteCalcResultInfo result;
    std::shared_ptr<DriveDataRoute> route;
    int handOvers = 0;
    int completions = 0;
};

void check(bool ok) {
    if (!ok) std::abort();
}

// Tests the range that starts at index: 3 and 2 fit a size of 5, 4 and 2 do not. Negatives are
// refused before the casts, and adding as size_t keeps large int32_t values from overflowing.
bool inList(int32_t index, int32_t count, size_t size) {
    return index >= 0 && count >= 0 && static_cast<size_t>(index) + static_cast<size_t>(count) <= size;
}

void checkRoute(const DriveDataRoute& route) {
    const size_t guides = route.m_RouteGuideInfoList.size();
    check(route.m_RouteLinkInfoList.size() == guides && route.m_RouteNodeInfoList.size() == guides);
    for (size_t g = 0; g < guides; ++g) {
        const routeGuideInfo& guide = route.m_RouteGuideInfoList[g];
        check(guide.ulIndex == g);
        // Here and below, -1 stands for no element, so it passes without a range test.
        check(guide.lVoiceGuideIndex == -1 ||
              inList(guide.lVoiceGuideIndex, 1, route.m_VoiceGuideInfoList.size()));
        check(guide.lRouteDetailIndex == -1 ||
              inList(guide.lRouteDetailIndex, 1, route.m_RouteDetailInfoList.size()));
        check(guide.lSimpleGuideIndex == -1 ||
              inList(guide.lSimpleGuideIndex, 1, route.m_SimleGuideInfoList.size()));
        check(guide.lAttrGuideIndex == -1 ||
              inList(guide.lAttrGuideIndex, 1, route.m_RouteRoadInfoList.size()));
        // With a count of 0 the index is not looked at.
        check(guide.iWarnIconPosCnt == 0 ||
              inList(guide.lWarnIconPosIndex, guide.iWarnIconPosCnt, route.m_WarnIconGuideInfoList.size()));
        if (guide.lBroadenMapIndex != -1) {
            check(inList(guide.lBroadenMapIndex, 1, route.m_BroadenMapInfoList.size()));
            const BroadenMapGuideInfo& map =
                route.m_BroadenMapInfoList[static_cast<size_t>(guide.lBroadenMapIndex)];
            check(inList(map.iLinkIndex, map.iLinkCnt, route.m_BroadenMapLinkInfoList.size()));
        }
    }
    for (const auto& kind : route.m_RouteGuidePosIndexList) {
        for (uint32_t index : kind) check(index < guides);
    }
    // The results are dropped; the calls run so that a crash inside them shows.
    route.GetRouteDetailInfo();
    route.getCurRoadInfo();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Host whole;
    DriveParse wholeParser(&whole);
    std::vector<uint8_t> all(data, data + size);
    wholeParser.ParseRequestData_size_data(all.data(), all.size());

    // The pieces' length follows from the size, so mutations of the size try other cuts.
    Host pieces;
    DriveParse piecesParser(&pieces);
    // 1000 bytes give steps of 31, 10000 give 156. The size / 64 part keeps the calls below 128,
    // as each one passes the whole prefix again.
    const size_t step = std::max<size_t>(1 + size % 97, size / 64);
    for (size_t have = 0; have < size;) {
        have = std::min(size, have + step);
        // The buffer lives for one call only, so a parser that kept a pointer into it would read
        // freed memory.
        std::vector<uint8_t> sofar(data, data + have);  // exactly the bytes so far
        piecesParser.ParseRequestData_size_data(sofar.data(), sofar.size());
    }

    // For an empty input the second parser is never called, so the first must leave these values
    // as they started.
    check(whole.handOvers == pieces.handOvers && whole.completions == pieces.completions);
    check(whole.result.ulParseStatus == pieces.result.ulParseStatus);
    check(whole.result.bParseFailed == pieces.result.bParseFailed);
    if (whole.route) {
        checkRoute(*whole.route);
        // Relies on the handOvers check above: without it, the second Host might never have been
        // given a route.
        checkRoute(*pieces.route);
        check(whole.route->m_RouteGuideInfoList.size() == pieces.route->m_RouteGuideInfoList.size());
    }
    return 0;
}
