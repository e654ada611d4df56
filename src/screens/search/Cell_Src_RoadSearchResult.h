// The roads a road search found, one row per road and district, the searched characters
// in red. A tap asks the intersections on that road around the vehicle and lists them.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "screens/search/SearchPagedList.h"
#include "search/road/RoadSearchRecords.h"

class Cell_Src_RoadSearchResult : public SearchPagedList {
  public:
    static constexpr int kDialogIntersections = 2;
    static constexpr int kTagRoadName = 1;
    // The district (or city) the road lies in: roads of one name apart.
    static constexpr int kTagRoadArea = 2;
    // Kinds of the request started last.
    static constexpr int kSrchTypePage = 0;
    static constexpr int kSrchTypeIntersections = 1;

    static std::shared_ptr<Cell_Src_RoadSearchResult> initWithSearchRdName_hasKeyName_cityCode(
        const std::string& name, bool hasKeyName, int cityCode);

    int srchRoadSucessProtocol(int32_t state) override;
    int srchRoadFailProtocol(int32_t state) override;
    int srchIntersectionSucessProtocol_srchType(int32_t state, SrchType type) override;
    int srchIntersectionFailProtocol_srchType(int32_t state, SrchType type) override;

    int tableView_numberOfRowsInSection(pellox::ui::TableView& table, int section) override;
    std::shared_ptr<pellox::ui::TableViewCell> tableView_cellForRowAtIndexPath(
        pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;

    const std::string& keyName() const { return m_strKeyName; }
    const std::string& interRdName() const { return m_strSrchInterRdName; }
    int m_iCurRdCnts() const { return static_cast<int>(m_arrRoadResults.size()); }

  protected:
    std::string title() const override { return "道路搜索结果:" + m_strKeyName; }
    int loadedCount() const override { return m_iCurRdCnts(); }
    int totalCount() const override;
    void getSearchResultFromEDB() override;
    void askPage(int page) override;
    void cancelRequest() override;

  private:
    std::string m_strKeyName;
    bool m_bHasKeyName = false;
    int m_iCityCode = 0;
    // A copy: a new road search replaces the service's list while this one is stacked.
    std::vector<RoadSearchResult> m_arrRoadResults;
    std::string m_strSrchInterRdName;
    int m_srchType = kSrchTypePage;
};
