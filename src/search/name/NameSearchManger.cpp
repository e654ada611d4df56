/*
 * Turns a keyword request into the request text of the name search. The keyword first loses the
 * characters the service cannot take; if nothing is left, the search ends with a code and no text.
 * Otherwise it is URL-encoded and joined to the position in degrees, the page and, when given, the
 * city. Running the queued item is left to the base class.
 */
#include "search/name/NameSearchManger.h"

#include <charconv>
#include <cstring>

#include "engine/net/ServiceCodes.h"
#include "engine/net/URLEnCode.h"

namespace {

// Degrees with six decimals whatever the process's locale.
std::string degreesOf(int32_t units) {
    // 9216000 units make one degree, so 4608000 gives "0.500000". An int32_t has at most three
    // digits before the point, so 32 bytes hold any result.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, units / 2560.0 / 3600.0, std::chars_format::fixed, 6);
    return std::string(text, end.ptr);
}

}  // namespace

NameSearchManger* NameSearchManger::Instance() {
    static NameSearchManger* manager = new NameSearchManger;  // lives for the process
    return manager;
}

int32_t NameSearchManger::search_poi_search(SearchReqQueue& item) {
    return runSearch(item, kSrchName);
}

bool NameSearchManger::search_isFilter_char(char c) {
    // strchr also finds the terminator of its set, so without the first test a zero byte would
    // count as filtered.
    return c != '\0' && strchr("%\\ ,\"&#+?/=\r\n\t\v", c) != nullptr;
}

std::string NameSearchManger::srch_poi_filter_name(std::string_view keyword) {
    std::string kept;
    for (char c : keyword)
        if (!search_isFilter_char(c)) kept += c;
    return kept;
}

std::string NameSearchManger::doUrlSrhPoi_name(const SearchReq& request, std::string_view keyword) {
    std::string text = std::string(pellox::net::kServiceNameSearch) + "pos=" + degreesOf(request.location.iLatitude) +
                       "," + degreesOf(request.location.iLongitude) +
                       "&pageinfo=" + std::to_string(request.pageInfo.startPage) + "," +
                       std::to_string(request.pageInfo.pageCnt) +
                       "&keyword=" + URLEnCode::url_encode_NSString(keyword);
    if (request.cityCode != 0) text += "&range=city:" + std::to_string(request.cityCode);
    return text;
}

std::optional<std::string> NameSearchManger::requestText(const SearchReq& request, SrchType /*type*/,
                                                         int32_t* code) {
    const std::string keyword = srch_poi_filter_name(request.searchName);
    if (keyword.empty()) {
        *code = kSrchNoKeyword;
        return std::nullopt;
    }
    return doUrlSrhPoi_name(request, keyword);
}
