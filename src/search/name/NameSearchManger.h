// The name search (search kind 0): places whose name holds a keyword, near the vehicle and
// optionally in one city, a page at a time, or the cities that have such places.
#pragma once

#include <string>
#include <string_view>

#include "search/hub/SrchListManager.h"

class NameSearchManger : public SrchListManager {
  public:
    static NameSearchManger* Instance();

    // Worker thread: runs the queued request and reports its outcome (kind 0).
    int32_t search_poi_search(SearchReqQueue& item);

    const std::vector<SearchRslt>* search_getSearchReult() const { return resultList(); }
    const std::vector<SuggestSrchRslt>* search_getSuggestSearchReult() const { return suggestionList(); }
    int32_t getNameSrchTotalNum() const { return totalNum(); }
    std::unique_ptr<SearchReq> getNameSrchReq() const { return lastRequest(); }
    int openPaoPao_admin(int32_t index, bool animate) { return openPaoPao(kSrchName, index, animate, false); }
    void clearDraw() { SrchListManager::clearDraw(kSrchName); }

    // The keyword without the characters that the service cannot take; empty when none
    // is left.
    static std::string srch_poi_filter_name(std::string_view keyword);
    static bool search_isFilter_char(char c);
    // The request text before its key part, with the filtered keyword.
    static std::string doUrlSrhPoi_name(const SearchReq& request, std::string_view keyword);

  protected:
    std::optional<std::string> requestText(const SearchReq& request, SrchType type, int32_t* code) override;
    bool coordinatesInDegrees() const override { return true; }

  private:
    NameSearchManger() : SrchListManager(true) {}
};
