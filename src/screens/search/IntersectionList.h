// What both intersection lists share: 60-point rows with the crossing road, its distance
// and direction from the vehicle, a tap to the map of the results, and the return from
// that map to the row whose bubble was left open. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "screens/search/SearchPagedList.h"
#include "search/road/RoadSearchRecords.h"

class IntersectionList : public SearchPagedList {
  public:
    void notFirstInCell() override;

    int srchIntersectionSucessProtocol_srchType(int32_t state, SrchType type) override;
    int srchIntersectionFailProtocol_srchType(int32_t state, SrchType type) override;

    int tableView_numberOfRowsInSection(pellox::ui::TableView& table, int section) override;
    std::shared_ptr<pellox::ui::TableViewCell> tableView_cellForRowAtIndexPath(
        pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;
    double tableView_heightForRowAtIndexPath(pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;

    const std::string& keyName() const { return m_strKeyName; }
    int m_iCurIntersectionCnts() const { return static_cast<int>(m_arrIntersectionResults.size()); }

  protected:
    explicit IntersectionList(SrchType listType) : m_listType(listType) {}

    int loadedCount() const override { return m_iCurIntersectionCnts(); }
    int totalCount() const override;
    void getSearchResultFromEDB() override;
    void askPage(int page) override;
    // The crossing road drawn in red.
    virtual bool highlightsCrossing() const { return true; }

    const SrchType m_listType;
    std::string m_strKeyName;
    int m_iCityCode = 0;

  private:
    // A copy: a new search of the same kind replaces the service's list meanwhile.
    std::vector<IntersecionSearchResult> m_arrIntersectionResults;
};
