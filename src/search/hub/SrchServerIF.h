// The searches as the screens start and read them: each operation forwards to the hub.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "search/hub/SearchRecords.h"
#include "search/hub/SrchTypes.h"

class SrchProtocol;

class SrchServerIF {
  public:
    SrchServerIF() = delete;

    // Queues a place search (kinds 0 to 4); the request is the hub's from here on.
    static void startSearchPOIInfo_reqInfo(SrchType type, std::unique_ptr<SearchReq> request);
    // Cancels the request queued last, whatever the kind. Returns 1.
    static int Srch_setReqCancel(SrchType type);

    static const std::vector<SearchRslt>* getPOISearchResult(SrchType type);
    static int32_t getPOISearchResultTotalCount(SrchType type);
    static const std::vector<SuggestSrchRslt>* getPOISuggestSearchResult();
    // A new copy of the kind's last answered request, or null.
    static std::unique_ptr<SearchReq> getLastSearchReq(SrchType type);
    static int Srch_openPaoPao_index_admin(SrchType type, int32_t index, bool animate);
    static int getPaoPaoState_index(SrchType type, int32_t index);
    static int32_t getPaoPaoNowPistion(SrchType type);
    static void clearSrchPoiDraw(SrchType type);
    static int32_t getSearchPOIState(SrchType type);

    static int Srch_HistoryInput_Insert_type(const std::string& text, SrchType type);
    static std::vector<std::string> SRch_HistrotyInput_GetData(SrchType type);
    static void clearSrchHistoryInputRecords(SrchType type);
    static int Srch_HistoryCity_Insert_code_type(const std::string& cityName, int32_t code, SrchType type);
    static std::vector<CityHitory> SRch_HistrotyCity_GetData(SrchType type);

    static void Srch_setSrchDelegate(SrchProtocol* delegate);
    static void Srch_deallocSrchDelegate(SrchProtocol* delegate);
};
