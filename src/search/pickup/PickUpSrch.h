// The pick-up search (search kind 4): the address, post code and telephone number of a
// place tapped on the map. Each answered request adds its one place to the kept list.
//
// As with the name search, the worker decides and fetches on a copy of its own; the list the
// screens read changes only on the main thread, at the search's hand-over (SrchKept).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "search/hub/SearchRecords.h"
#include "search/hub/SrchKept.h"
#include "search/hub/SrchTypes.h"

struct SearchReqQueue;

class PickUpSrch {
  public:
    static PickUpSrch* Instance();

    // Worker thread: runs the queued request and reports its outcome (kind 4).
    int32_t search_poi_pickUp_search_type(SearchReqQueue& item, SrchType type);

    const std::vector<SearchRslt>* search_getpickUpSearchReult() const {
        const auto& list = kept_.shown().m_searchResultArray;
        return list ? &*list : nullptr;
    }
    int32_t getSearchPickUpState() const { return m_searchState.load(); }
    int32_t getSearchState() const { return m_searchState.load(); }
    std::unique_ptr<SearchReq> getpickUpSrchReq() const;
    // Main thread: drops the kept list and the last request (a new session).
    void reset() { kept_.reset(); }

    // The request text before its key part.
    static std::string makeRequestText(const SearchReq& request);

  private:
    PickUpSrch() = default;
    // Worker thread, on the worker's copy.
    int32_t doSearch_poi_serarch_type(SearchReqQueue& item);

    std::atomic<int32_t> m_searchState{0};
    // The last answered request and the places found (no suggestions, no total).
    SrchKept<SrchPlaces> kept_;
};
