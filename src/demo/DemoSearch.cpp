/*
 * Runs the demo's searches on the search server and prints each outcome as a step.
 * DemoSearch_FindPlace is the way in: its name search picks the destination, then helpers look up
 * the bus lines near the start, the crossing near the destination and the search histories. Each
 * search goes the same way: an outcome object on the stack is set as the delegate, the request is
 * handed over, the wait ends, the delegate is taken away, and then the result list is read.
 * SrchServerIF hands out results by kind, so two searches of one kind share a list.
 */
#include "demo/DemoSearch.h"

#include <cstdio>
#include <memory>
#include <string>
#include <variant>

#include "demo/DemoSteps.h"
#include "platform/foundation/RunLoop.h"
#include "search/hub/SearchInside.h"
#include "search/hub/SrchProtocol.h"
#include "search/hub/SrchServerIF.h"
#include "search/road/IntersectionSearchManger.h"

namespace {

// Bounds each wait on its own: DemoSearch_FindPlace waits for the answer and then joins the
// worker, so it may take up to twice this.
constexpr int kSearchWaitMs = 30000;
constexpr int32_t kPageSize = 32;

// A fare of the reply, in tenths of a yuan, as yuan ("2.5").
std::string yuan(int16_t tenths) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", tenths / 10.0);
    return text;
}

// Keeps what a name search reported. state stays -1 until an answer is heard, which failure()
// words as a search that did not end in time.
class NameOutcome : public SrchProtocol {
  public:
    int srchNameSucessProtocol(int32_t state) override { return heard(state, true); }
    int srchNameFailProtocol(int32_t state) override { return heard(state, false); }
    bool done = false;
    bool success = false;
    int32_t state = -1;

  private:
    int heard(int32_t s, bool ok) {
        done = true, success = ok, state = s;
        return 0;
    }
};

// The outcome of the bus and intersection searches (kind 8 has none: its list tells).
class TransitOutcome : public SrchProtocol {
  public:
    int srchBusStationSucessProtocol(int32_t s) override { return heard(s, true); }
    int srchBusStationFailProtocol(int32_t s) override { return heard(s, false); }
    int srchIntersectionSucessProtocol_srchType(int32_t s, SrchType) override { return heard(s, true); }
    int srchIntersectionFailProtocol_srchType(int32_t s, SrchType) override { return heard(s, false); }
    // One object may hear several searches; each answer overwrites the one before, so these tell
    // of the last one heard.
    bool success = false;
    int32_t state = -1;

  private:
    int heard(int32_t s, bool ok) {
        success = ok, state = s;
        return 0;
    }
};

// What a search that found nothing to show went through, in words.
std::string failure(int32_t state) {
    switch (state) {
        case -1:
            return "the search did not end in time";
        // Found comes here when the state was good but the result list was missing or empty, so it
        // reads the same as nothing.
        case kSrchStateFound:
        case kSrchStateNothing:
            return "nothing found";
        case kSrchStateNetFailed:
            return "the server did not answer in time";
        case kSrchStateUnreadable:
            return "the server's reply could not be read";
        case kSrchStateServerFailed:
            return "the server failed: it answered with an error status";
        case kSrchStateNoKeyword:
            return "no search word";
        case kSrchStateFailed:
            return "the search could not run";
        default:
            return "the search failed (state " + std::to_string(state) + ")";
    }
}

// Runs the queued searches to their end and delivers their outcomes.
void settleSearches() {
    // The worker comes first, so that what it has posted by its end is in the main queue to be
    // delivered. The other way round, a late outcome would be left undelivered and the caller
    // would read state -1.
    SearchInside::Instance()->joinWorker(kSearchWaitMs);
    pellox::foundation::settleMainQueue();
}

std::string strip(std::string text, const std::string& suffix) {
    // The length test comes first, because the subtraction would wrap round for a text shorter
    // than the suffix. At most one suffix is removed.
    if (text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0)
        text.resize(text.size() - suffix.size());
    return text;
}

// The road of an address of the sample city: after the district ("…区"), before the number.
std::string roadOfAddress(const std::string& address) {
    const std::string district = "区";
    const size_t from = address.find(district);
    // Positions and sizes are in bytes, so adding district.size() skips the whole character.
    // Without a district the address is taken from its start.
    std::string road = address.substr(from == std::string::npos ? 0 : from + district.size());
    // The 号 has to go before the digits are at the end: "石景山区阜石路12号" becomes "阜石路12号", "阜石路12",
    // then "阜石路".
    road = strip(road, "号");
    while (!road.empty() && road.back() >= '0' && road.back() <= '9') road.pop_back();
    return road;
}

// Eight sectors of 45 degrees, clockwise from north: 0 is north, 2 east, 6 west. Users mask the
// index with & 7, so that no value reads past the end.
const char* const kSectors[] = {"北", "东北", "东", "东南", "南", "西南", "西", "西北"};

// The stop nearest the start (a place of the name search), its lines (services 10060002
// and 10060001) and what goes into the bus histories.
void showBusLinesNearStart(const GeoLocation& start) {
    NameOutcome named;
    SrchServerIF::Srch_setSrchDelegate(&named);
    auto near = std::make_unique<SearchReq>();
    near->pageInfo = {1, 1};
    near->location = {start.longitude, start.latitude};
    near->searchName = "公交站";
    SrchServerIF::startSearchPOIInfo_reqInfo(kSrchName, std::move(near));
    settleSearches();
    // Taken away before any return, since the delegate points to a local object.
    SrchServerIF::Srch_deallocSrchDelegate(&named);
    const std::vector<SearchRslt>* places = SrchServerIF::getPOISearchResult(kSrchName);
    if (!demo::step("The bus stop nearest the start", named.success && places && !places->empty(),
                    places && !places->empty() ? places->front().poiName : failure(named.state)))
        return;
    // The station's lines follow its name in brackets.
    const std::string& title = places->front().poiName;
    // The last bracket cuts the lines off; with no bracket rfind gives npos and substr keeps the
    // whole title. So "五棵松公交站(1路,4路)" becomes "五棵松公交站" and then "五棵松", the bare name both bus
    // searches ask for.
    const std::string stopName = strip(title.substr(0, title.rfind('(')), "公交站");

    TransitOutcome outcome;
    SrchServerIF::Srch_setSrchDelegate(&outcome);
    auto stop = std::make_unique<BusSearchReqInfo>();
    stop->m_srchType = kSrchBusStation;
    stop->m_geom = {start.longitude, start.latitude};
    stop->m_page = {1, 1};
    stop->m_strName = stopName;
    SrchServerIF::startSearchBusInfo(std::move(stop));
    auto lines = std::make_unique<BusSearchReqInfo>();
    lines->m_srchType = kSrchBusStationRoutes;
    lines->m_geom = {start.longitude, start.latitude};
    lines->m_page = {1, kPageSize};
    lines->m_strName = stopName;
    // Both searches are queued before the one settleSearches and share the outcome object; this
    // one is judged by its list.
    SrchServerIF::startSearchBusInfo(std::move(lines));
    settleSearches();
    SrchServerIF::Srch_deallocSrchDelegate(&outcome);
    const BusSearchResultList stopList = SrchServerIF::getBusSearchResult(kSrchBusStationsFound);
    const BusSearchResultList lineList = SrchServerIF::getBusSearchResult(kSrchBusRoutesFound);
    // Two levels can be null: get_if gives null when the variant holds another type, and the
    // pointer inside may itself be null. The test below therefore checks outer, inner, then
    // emptiness. The two variants stay named because get_if points into them.
    const auto* stops = std::get_if<const std::vector<BusStationInfo>*>(&stopList);
    const auto* found = std::get_if<const std::vector<BusRouteBaseInfo>*>(&lineList);
    const bool ok = outcome.success && stops && *stops && !(*stops)->empty() && found && *found && !(*found)->empty();
    if (!demo::step("Bus lines through the stop \"" + stopName + "\" (services 10060002, 10060001)", ok,
                    ok ? "lines " + (*stops)->front().m_strRelativeLine + "; " +
                             std::to_string(SrchServerIF::getBusSearchResultTotalCount(kSrchBusRoutesFound)) +
                             " lines stop there:"
                       : failure(outcome.state)))
        return;
    for (const BusRouteBaseInfo& line : **found) {
        demo::say("          " + line.m_strRouteName + "  " + line.m_strStartTime + "-" + line.m_strEndTime + "  every " +
                  std::to_string(line.m_sIntervalTime) + " min  " + std::to_string(line.m_iRouteLength) + " m, " +
                  std::to_string(line.m_iRouteStationCnt) + " stops  " + yuan(line.m_sStartingPrice) + "-" +
                  yuan(line.m_sFullPrice) + " yuan" + (line.m_bCardFlag ? ", card" : ""));
    }
    // Only a search that found something goes into the histories; showHistories prints these two
    // kinds later.
    SrchServerIF::Srch_HistoryInput_Insert_type(stopName, kSrchBusStationsFound);
    SrchServerIF::Srch_HistoryInput_Insert_type((*found)->front().m_strRouteName, kSrchBusRoutesFound);
}

// The intersection of the destination's road nearest to it (service 10030004).
void showCrossingAtDestination(const SearchRslt& dest) {
    const std::string road = roadOfAddress(dest.addrName);
    TransitOutcome outcome;
    SrchServerIF::Srch_setSrchDelegate(&outcome);
    auto request = std::make_unique<IntersectionSearchReqInfo>();
    request->m_iIntersectionSrchType = kSrchIntersectionOneRoad;
    request->m_stPageInfo = {1, 1};
    request->m_stGeom = dest.location;
    request->m_strRoadAName = road;
    SrchServerIF::startSearchIntersectionReqInfo(std::move(request));
    settleSearches();
    SrchServerIF::Srch_deallocSrchDelegate(&outcome);
    const auto* list = SrchServerIF::getIntersectionSrchResultList(kSrchIntersectionOneRoad);
    const bool ok = outcome.success && list && !list->empty();
    if (!demo::step("The intersection on " + road + " nearest the destination (service 10030004)", ok,
                    ok ? IntersectionSearchManger::bubbleTitle(list->front()) + ", " +
                             std::to_string(list->front().m_iDistance) + " m " + kSectors[list->front().m_iDirection & 7] +
                             " of " + dest.poiName + "; " +
                             std::to_string(SrchServerIF::getIntersectionSrchResultTotalCount(kSrchIntersectionOneRoad)) +
                             " along the road"
                       : failure(outcome.state)))
        return;
    // Integer division drops the district's two digits to give the city's code: 110107 / 100 is
    // 1101, times 100 is 110100.
    SrchServerIF::Srch_HistoryCity_Insert_code_type("北平市", list->front().m_iCityCode / 100 * 100,
                                                    kSrchIntersectionOneRoad);
}

void showHistories() {
    // An empty history counts as a failed step, so this has to run after the searches that fill
    // these kinds.
    const std::pair<SrchType, const char*> inputs[] = {
        {kSrchName, "names"}, {kSrchBusRoutesFound, "bus lines"}, {kSrchBusStationsFound, "bus stops"}};
    for (const auto& [kind, what] : inputs) {
        std::string texts;
        for (const std::string& t : SrchServerIF::SRch_HistrotyInput_GetData(kind)) texts += (texts.empty() ? "" : ", ") + t;
        demo::step(std::string("Search history of ") + what + ", newest first", !texts.empty(), texts);
    }
    std::string cities;
    for (const CityHitory& c : SrchServerIF::SRch_HistrotyCity_GetData(kSrchIntersectionOneRoad))
        cities += (cities.empty() ? "" : ", ") + c.cityName + " " + std::to_string(c.code);
    demo::step("Cities chosen for intersections, newest first", !cities.empty(), cities);
}

}  // namespace

std::optional<GeoLocation> DemoSearch_FindPlace(const std::string& keyword, const GeoLocation& near) {
    NameOutcome outcome;
    SrchServerIF::Srch_setSrchDelegate(&outcome);
    auto request = std::make_unique<SearchReq>();
    request->pageInfo = {1, kPageSize};
    request->location = {near.longitude, near.latitude};
    request->searchName = keyword;
    SrchServerIF::startSearchPOIInfo_reqInfo(kSrchName, std::move(request));
    // Ends on the first answer, or after kSearchWaitMs with done still false; state then normally
    // stays -1 and the step says so.
    pellox::foundation::waitOnMainUntil([&] { return outcome.done; }, kSearchWaitMs);
    SearchInside::Instance()->joinWorker(kSearchWaitMs);
    SrchServerIF::Srch_deallocSrchDelegate(&outcome);
    const std::vector<SearchRslt>* places = SrchServerIF::getPOISearchResult(kSrchName);
    // Success alone is not enough: the state must be found and the list filled, as front() is read
    // below.
    const bool found = outcome.success && outcome.state == kSrchStateFound && places && !places->empty();
    demo::step("Name search for \"" + keyword + "\" (service 10030006)", found,
               found ? std::to_string(SrchServerIF::getPOISearchResultTotalCount(kSrchName)) + " places, page 1:"
                     : failure(outcome.state));
    if (!found) return std::nullopt;
    for (size_t i = 0; i < places->size(); ++i) {
        const SearchRslt& p = (*places)[i];
        demo::say("          " + std::to_string(i + 1) + ". " + p.poiName + "  " + p.addrName + "  " +
                  std::to_string(p.dist) + " m " + kSectors[p.distPlayDir & 7] + "  " + p.telNum);
    }
    // A copy, not a reference: showBusLinesNearStart starts another kSrchName search, after which
    // the list behind places is not sure to hold this destination.
    const SearchRslt dest = places->front();
    SrchServerIF::Srch_HistoryInput_Insert_type(keyword, kSrchName);
    // These steps print and count their own failures; none of them changes the place returned.
    showBusLinesNearStart(near);
    showCrossingAtDestination(dest);
    showHistories();
    return GeoLocation(dest.location.iLongitude, dest.location.iLatitude);
}
