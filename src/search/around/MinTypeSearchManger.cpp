/*
 * Turns a place search around a point into request text and hands the running, paging and list
 * keeping to SrchListManager. The request's kind selects only the "what" part, while position,
 * page and radius are written alike for the three kinds. A kind outside them gives no text, which
 * requestText turns into the code kSrchCannotRun.
 */
#include "search/around/MinTypeSearchManger.h"

#include "engine/net/ServiceCodes.h"
#include "engine/net/URLEnCode.h"

MinTypeSearchManger* MinTypeSearchManger::Instance() {
    static MinTypeSearchManger* manager = new MinTypeSearchManger;  // lives for the process
    return manager;
}

int32_t MinTypeSearchManger::search_poi_minType_search_type(SearchReqQueue& item, SrchType type) {
    return runSearch(item, type);
}

// Only the name is URL-encoded, as the other values are plain integers. Longitude comes before
// latitude, and page 2 with 10 places a page gives "&pageinfo=2,10".
std::optional<std::string> MinTypeSearchManger::makeRequestText(const SearchReq& request, SrchType type) {
    std::string what;
    switch (type) {
        case kSrchAroundName:
            what = "name:" + URLEnCode::url_encode_NSString(request.searchName);
            break;
        case kSrchAroundMinType:
            what = "mintype:" + std::to_string(request.mintype);
            break;
        case kSrchAroundActivity:
            what = "activity:" + std::to_string(request.activety);
            break;
        default:
            return std::nullopt;
    }
    return std::string(pellox::net::kServiceAroundSearch) + "pos=" + std::to_string(request.location.iLongitude) +
           "," + std::to_string(request.location.iLatitude) +
           "&pageinfo=" + std::to_string(request.pageInfo.startPage) + "," + std::to_string(request.pageInfo.pageCnt) +
           "&what=" + what + "&range=radius:" + std::to_string(request.radois);
}

// The code is written only when there is no text, so on success the caller's value stays as it
// was.
std::optional<std::string> MinTypeSearchManger::requestText(const SearchReq& request, SrchType type,
                                                            int32_t* code) {
    std::optional<std::string> text = makeRequestText(request, type);
    if (!text) *code = kSrchCannotRun;
    return text;
}
