/*
 * Sends a chosen area where its kind wants it. keepRegion splits the work: the area search only
 * saves a rectangle, while the other kinds go through displayName and keepChoice. keepChoice makes
 * two separate lookups, recordOf and historyType, so a kind can have a record without a history.
 */
#include "screens/search/AreaChoice.h"

#include "screens/framework/UILib_UIDef.h"
#include "search/codetables/CityCodeRecord.h"
#include "search/codetables/CodeTableJson.h"
#include "search/codetables/UICityCode.h"
#include "search/hub/SrchServerIF.h"

namespace areachoice {

bool isFineKind(int kind) { return kind == kKindNameSearch || kind == kKindAreaSearch || kind == kKindProfile; }

SrchType historyType(int kind) {
    switch (kind) {
        // Lines and stops share one history here and one record in recordOf, so a city chosen on
        // either page lands in the same place.
        case kKindNameSearch: return kSrchName;
        case kKindBusLines:
        case kKindBusStops: return kSrchBusRoutesFound;
        case kKindRoadSearch: return kSrchIntersectionOneRoad;
        default: return kNoHistory;
    }
}

UICityInfo* recordOf(int kind) {
    switch (kind) {
        case kKindNameSearch: return UILib_UIDef::changeCity();
        case kKindBusLines:
        case kKindBusStops: return UILib_UIDef::changePublicCarCity();
        case kKindRoadSearch: return UILib_UIDef::changeIntersectionCity();
        case kKindProfile: return UILib_UIDef::changeUserEditCity();
        default: return nullptr;
    }
}

std::string displayName(int kind, const CityCodeRecord& region) {
    UICityCode* table = UICityCode::Instance();
    return kind == kKindProfile ? table->getUserCityNameInfo(region) : table->getCityNameInfo(region);
}

void keepChoice(int kind, const std::string& name, int32_t code) {
    if (UICityInfo* record = recordOf(kind)) {
        record->code = code;
        // The bound is the size of the array inside the record. The name must stay an array member
        // there, since sizeof on a pointer would give the pointer's size.
        codeTableCopyText(record->name, sizeof record->name, name);
    }
    if (const SrchType type = historyType(kind); type != kNoHistory)
        SrchServerIF::Srch_HistoryCity_Insert_code_type(name, code, type);
}

void keepSearchArea(const CityCodeRecord& region) {
    SrchAreaRect area;
    area.isSet = 1;
    // Corner 0 is taken as the minimum and corner 1 as the maximum, x as longitude and y as
    // latitude; nothing is sorted here.
    area.minLongitude = region.bounds[0].x;
    area.minLatitude = region.bounds[0].y;
    area.maxLongitude = region.bounds[1].x;
    area.maxLatitude = region.bounds[1].y;
    UILib_UIDef::saveSrchAreaRect(area);
}

bool keepRegion(int kind, const CityCodeRecord& region) {
    if (kind == kKindAreaSearch) {
        keepSearchArea(region);
        return true;
    }
    keepChoice(kind, displayName(kind, region), static_cast<int32_t>(region.admin_code));
    return false;
}

}  // namespace areachoice
