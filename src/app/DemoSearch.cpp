/*
 * Turns the asynchronous name search into one blocking call: it registers a delegate on its own
 * stack, starts the request, waits for the answer and then for the worker, and reads the result
 * list. The first page is printed and the first place's position returned.
 */
#include "app/DemoSearch.h"

#include <memory>

#include "app/DemoSteps.h"
#include "platform/foundation/RunLoop.h"
#include "search/hub/SearchInside.h"
#include "search/hub/SrchProtocol.h"
#include "search/hub/SrchServerIF.h"

namespace {

constexpr int kSearchWaitMs = 30000;
constexpr int32_t kPageSize = 32;

class NameOutcome : public SrchProtocol {
  public:
    int srchNameSucessProtocol(int32_t state) override { return heard(state, true); }
    int srchNameFailProtocol(int32_t state) override { return heard(state, false); }
    // The wait polls this flag, which success and failure both set. If neither comes in time,
    // success stays false and state stays -1.
    bool done = false;
    bool success = false;
    int32_t state = -1;

  private:
    int heard(int32_t s, bool ok) {
        done = true, success = ok, state = s;
        return 0;
    }
};

}  // namespace

std::optional<GeoLocation> DemoSearch_FindPlace(const std::string& keyword, const GeoLocation& near) {
    NameOutcome outcome;
    // Set before the search starts, so that an early answer finds it.
    SrchServerIF::Srch_setSrchDelegate(&outcome);
    auto request = std::make_unique<SearchReq>();
    request->pageInfo = {1, kPageSize};
    request->location = {near.longitude, near.latitude};
    request->searchName = keyword;
    SrchServerIF::startSearchPOIInfo_reqInfo(kSrchName, std::move(request));
    pellox::foundation::waitOnMainUntil([&] { return outcome.done; }, kSearchWaitMs);
    // The outcome lives in this stack frame, so the worker is waited for and the delegate
    // withdrawn before the function returns.
    SearchInside::Instance()->joinWorker(kSearchWaitMs);
    SrchServerIF::Srch_deallocSrchDelegate(&outcome);
    const std::vector<SearchRslt>* places = SrchServerIF::getPOISearchResult(kSrchName);
    // The front() at the end relies on the last two tests.
    const bool found = outcome.success && outcome.state == kSrchStateFound && places && !places->empty();
    demo::step("Name search for \"" + keyword + "\" (service 10030006)", found,
               found ? std::to_string(SrchServerIF::getPOISearchResultTotalCount(kSrchName)) + " places, page 1:"
                     : "state " + std::to_string(outcome.state));
    if (!found) return std::nullopt;
    // Clockwise from north in steps of 45 degrees; the mask below keeps the index within the eight
    // names, so 9 reads as 1, northeast.
    static const char* const kSectors[] = {"北", "东北", "东", "东南", "南", "西南", "西", "西北"};
    for (size_t i = 0; i < places->size(); ++i) {
        const SearchRslt& p = (*places)[i];
        demo::say("          " + std::to_string(i + 1) + ". " + p.poiName + "  " + p.addrName + "  " +
                  std::to_string(p.dist) + " m " + kSectors[p.distPlayDir & 7] + "  " + p.telNum);
    }
    return GeoLocation(places->front().location.iLongitude, places->front().location.iLatitude);
}
