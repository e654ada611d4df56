// The searches as the screens start them: fixed page size and radius, the vehicle or
// map centre as the search position.
#pragma once

#include <cstdint>
#include <string>

#include "engine/geo/GeoLocation.h"

class UISrchMethod {
  public:
    static constexpr int32_t kPageCount = 32;
    static constexpr int32_t kAroundRadius = 20000;  // metres

    static UISrchMethod& Instance();

    // A name search near the vehicle, first page.
    void sreachName_name(uint32_t cityCode, const std::string& name);
    // Sends the last answered request of the kind again for another page (the
    // intersection kinds 15 and 16 with their road names); nothing without one.
    void sreachPage_type(int32_t page, int32_t kind);
    // Kinds 1 (name), 2 (category code) and 3 (activity code) around the map centre.
    void aroundSrchWithSrcKind_orClassCode_orName(int32_t kind, int32_t code, const std::string& name);
    // Bus kinds 5 to 9: within a city, or (city 0) around a position.
    void searchBusByCityCode_page_srchType_srchName(uint32_t cityCode, int32_t page, int32_t kind,
                                                    const std::string& name);
    void searchBusByGeom_page_srchType_srchName(const GeoLocation& location, int32_t page, int32_t kind,
                                                const std::string& name);
    void srchRoadName_city_startPage(const std::string& roadName, uint32_t cityCode, int32_t page);
    // Near the vehicle: kind 16 with both road names, 15 with the first, others with none.
    void srchIntersectionBySrchKind_FirstRdName_secondRdName_city_startPage(int32_t kind, const std::string& first,
                                                                           const std::string& second,
                                                                           uint32_t cityCode, int32_t page);
    void aroundCatStoreSrch() {}

  private:
    UISrchMethod() = default;
};
