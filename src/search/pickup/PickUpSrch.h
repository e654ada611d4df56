// The pick-up search (search kind 4): the address, post code and telephone number of a
// place tapped on the map. Each answered request adds its one place to the kept list.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "search/hub/SearchRecords.h"
#include "search/hub/SrchTypes.h"

struct SearchReqQueue;

class PickUpSrch {
  public:
    static PickUpSrch* Instance();

    // Worker thread: runs the queued request and reports its outcome (kind 4).
    int32_t search_poi_pickUp_search_type(SearchReqQueue& item, SrchType type);

    const std::vector<SearchRslt>* search_getpickUpSearchReult() const {
        return m_searchResultArray ? &*m_searchResultArray : nullptr;
    }
    int32_t getSearchPickUpState() const { return m_searchState.load(); }
    int32_t getSearchState() const { return m_searchState.load(); }
    std::unique_ptr<SearchReq> getpickUpSrchReq() const;
    // Drops the kept list and the last request (a new session).
    void reset();

    // The request text before its key part.
    static std::string makeRequestText(const SearchReq& request);

  private:
    PickUpSrch() = default;
    int32_t doSearch_poi_serarch_type(SearchReqQueue& item);

    std::unique_ptr<SearchReq> m_searchReq;
    std::optional<std::vector<SearchRslt>> m_searchResultArray;
    std::atomic<int32_t> m_searchState{0};
};
