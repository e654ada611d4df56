// The around searches (search kinds 1 name, 2 category, 3 activity): places within a
// radius of a point, a page at a time, in one kept list shared by the three kinds.
#pragma once

#include "search/hub/SrchListManager.h"

class MinTypeSearchManger : public SrchListManager {
  public:
    static MinTypeSearchManger* Instance();

    // Worker thread: runs the queued request of the kind and reports its outcome.
    int32_t search_poi_minType_search_type(SearchReqQueue& item, SrchType type);

    const std::vector<SearchRslt>* search_getMinTypeSearchReult() const { return resultList(); }
    int32_t search_getMinTypeSrchTotalNum() const { return totalNum(); }
    std::unique_ptr<SearchReq> getMinTypeSrchReq() const { return lastRequest(); }
    // Opens the bubble of the index with its popup.
    int openPaoPao_index_admin(SrchType type, int32_t index, bool animate) {
        return openPaoPao(type, index, animate, true);
    }
    void clearDraw(SrchType type) { SrchListManager::clearDraw(type); }

    // The request text before its key part; nothing for a kind other than 1 to 3.
    static std::optional<std::string> makeRequestText(const SearchReq& request, SrchType type);

  protected:
    std::optional<std::string> requestText(const SearchReq& request, SrchType type, int32_t* code) override;
    bool coordinatesInDegrees() const override { return false; }

  private:
    MinTypeSearchManger() : SrchListManager(false) {}
};
