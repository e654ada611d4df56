// The places a name or around search found: 60-point rows with the name (the keyword's
// characters in red), distance, address, class icon and direction mark; the next page of
// 32 is asked when the list rests at its end. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "screens/search/ResultRow.h"
#include "screens/search/SearchPagedList.h"
#include "search/hub/SearchRecords.h"

class Cell_Src_SearchResult : public SearchPagedList {
  public:
    // Row parts by tag: the shared row's and the class icon.
    static constexpr int kTagName = resultrow::kTagName;
    static constexpr int kTagDistance = resultrow::kTagDistance;
    static constexpr int kTagAddress = resultrow::kTagDetail;
    static constexpr int kTagClassIcon = 4;
    static constexpr int kTagDirection = resultrow::kTagDirection;

    static std::shared_ptr<Cell_Src_SearchResult> initWithSearchName_hasKeyName_srchType(const std::string& name,
                                                                                         bool hasKeyName,
                                                                                         SrchType type);

    void viewWillAppear(bool animated) override;

    const std::string& keyName() const { return m_strKeyName; }

    int srchNameSucessProtocol(int32_t state) override;
    int srchNameFailProtocol(int32_t state) override;
    int srchAroundSucessProtocol_srchType(int32_t state, SrchType type) override;
    int srchAroundFailProtocol_srchType(int32_t state, SrchType type) override;

    int tableView_numberOfRowsInSection(pellox::ui::TableView& table, int section) override;
    std::shared_ptr<pellox::ui::TableViewCell> tableView_cellForRowAtIndexPath(
        pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;
    double tableView_heightForRowAtIndexPath(pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;

    static double directionRadians(int32_t sector) { return resultrow::directionRadians(sector); }

    int m_iCurPoiCnt() const { return m_iCurPoiCnt_; }
    int m_iTotalPoiCnt() const { return m_iTotalPoiCnt_; }

  protected:
    std::string title() const override;
    int loadedCount() const override { return m_iCurPoiCnt_; }
    int totalCount() const override { return m_iTotalPoiCnt_; }
    void getSearchResultFromEDB() override;
    void askPage(int page) override;
    void cancelRequest() override;

  private:
    // The result at an index of the list's copy, or null.
    const SearchRslt* resultAt(int index) const;

    std::string m_strKeyName;
    // A copy taken when the service has finished with its array: its worker appends a
    // page to that array while the list may be drawing.
    std::vector<SearchRslt> m_poiSrchResltArray;
    int m_iCurPoiCnt_ = 0;
    int m_iTotalPoiCnt_ = 0;
    SrchType m_iSrchType = 0;
    bool m_bHasKeyName = false;
};
