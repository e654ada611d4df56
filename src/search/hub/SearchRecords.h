// The records of the place searches: a request, a place found, a suggested city, what a
// search keeps of them, and a city of a city-choice history. Texts are UTF-8.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The request object of a queued search; the requests of each search kind derive from it.
class SrchRequestBase {
  public:
    virtual ~SrchRequestBase() = default;
};

// The request as its kind's own type; null when it is none or of another kind.
template <typename Request>
std::unique_ptr<Request> requestAs(std::unique_ptr<SrchRequestBase> request) {
    if (!dynamic_cast<Request*>(request.get())) return nullptr;
    return std::unique_ptr<Request>(static_cast<Request*>(request.release()));
}

struct SrchPageInfo {
    int32_t startPage = 0;  // counted from 1
    int32_t pageCnt = 0;
};

struct SrchLocation {
    int32_t iLongitude = 0;  // 1/2560 arc-second
    int32_t iLatitude = 0;
};

class SearchReq : public SrchRequestBase {
  public:
    SrchPageInfo pageInfo;
    SrchLocation location;
    std::string searchName;
    int32_t mintype = 0;
    int32_t activety = 0;
    uint32_t cityCode = 0;  // 0: no city limit
    int32_t radois = 0;     // metres
};

struct SearchRslt {
    int32_t poiid = 0;
    uint32_t ulClassCode = 0;
    uint32_t lAddrCode = 0;
    std::string poiName;
    std::string addrName;
    std::string postName;
    std::string telNum;
    int32_t detail = 0;
    uint32_t dist = 0;        // metres from the search centre
    int32_t distPlayDir = 0;  // sector 0 north to 7 north-west, clockwise
    SrchLocation location;
};

struct SuggestSrchRslt {
    int32_t admin_code = 0;
    int32_t count = 0;
    std::string province;
    std::string city;  // may be empty
};

// What a place search keeps: the last answered request, the result list, the city
// suggestions and the server's total.
struct SrchPlaces {
    std::optional<SearchReq> m_searchReq;
    std::optional<std::vector<SearchRslt>> m_searchResultArray;
    std::optional<std::vector<SuggestSrchRslt>> m_suggestResultArray;
    int32_t m_totalNum = 0;
    // Drops the list, the request and the total; the suggestions stay.
    void clearReqAndReslut();
};

struct CityHitory {
    std::string cityName;
    int32_t code = 0;
};
