#include "screens/framework/UISrchMethod.h"

#include <memory>

#include "map/control/BMKMapControl.h"
#include "screens/framework/UILib_RM.h"
#include "search/hub/SrchServerIF.h"

namespace {

SrchLocation toSrch(const GeoLocation& at) { return SrchLocation{at.longitude, at.latitude}; }

}  // namespace

UISrchMethod& UISrchMethod::Instance() {
    static UISrchMethod instance;
    return instance;
}

void UISrchMethod::sreachName_name(uint32_t cityCode, const std::string& name) {
    auto request = std::make_unique<SearchReq>();
    request->location = toSrch(UILib_RM::Instance().UILib_MM_GetUFOAbsPosition());
    request->pageInfo = SrchPageInfo{1, kPageCount};
    request->searchName = name;
    request->cityCode = cityCode;
    SrchServerIF::startSearchPOIInfo_reqInfo(kSrchName, std::move(request));
}

void UISrchMethod::sreachPage_type(int32_t page, int32_t kind) {
    if (kind == kSrchIntersectionOneRoad || kind == kSrchIntersectionTwoRoads) {
        // Wired when the intersection search lands: it keeps those kinds' last requests.
        return;
    }
    std::unique_ptr<SearchReq> last = SrchServerIF::getLastSearchReq(kind);
    // Without an earlier request of the kind there is nothing to page through.
    if (!last) return;
    last->pageInfo = SrchPageInfo{page, kPageCount};
    SrchServerIF::startSearchPOIInfo_reqInfo(kind, std::move(last));
}

void UISrchMethod::aroundSrchWithSrcKind_orClassCode_orName(int32_t kind, int32_t code, const std::string& name) {
    auto request = std::make_unique<SearchReq>();
    request->location = toSrch(BMKMapControl::Instance().getMapCenterPoint());
    request->pageInfo = SrchPageInfo{1, kPageCount};
    request->cityCode = 0;
    request->radois = kAroundRadius;
    if (kind == kSrchAroundName) {
        request->searchName = name;
    } else if (kind == kSrchAroundMinType) {
        request->mintype = code;
    } else if (kind == kSrchAroundActivity) {
        request->activety = code;
    }
    SrchServerIF::startSearchPOIInfo_reqInfo(kind, std::move(request));
}

// Wired when the bus search lands (its request: city code, name, kind, page of 32).
void UISrchMethod::searchBusByCityCode_page_srchType_srchName(uint32_t, int32_t, int32_t, const std::string&) {}

// Wired when the bus search lands (its request: the location, name, kind, page of 32).
void UISrchMethod::searchBusByGeom_page_srchType_srchName(const GeoLocation&, int32_t, int32_t,
                                                          const std::string&) {}

// Wired when the road search lands (its request: city code, page of 32, road name).
void UISrchMethod::srchRoadName_city_startPage(const std::string&, uint32_t, int32_t) {}

// Wired when the intersection search lands (its request: kind, city, page of 32, the
// vehicle position; both names for kind 16, the first for kind 15).
void UISrchMethod::srchIntersectionBySrchKind_FirstRdName_secondRdName_city_startPage(int32_t, const std::string&,
                                                                                      const std::string&, uint32_t,
                                                                                      int32_t) {}
