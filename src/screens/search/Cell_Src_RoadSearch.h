// The road search: the name (or initials) of a road searched in one city, with an input
// history of five texts. The roads found open the road list, the first step towards an
// intersection. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "screens/search/SearchEntryCell.h"

class Cell_Src_RoadSearch : public SearchEntryCell {
  public:
    int srchRoadSucessProtocol(int32_t state) override;
    int srchRoadFailProtocol(int32_t state) override;

    const std::vector<std::string>& m_arrHistroyRecords() const { return m_history; }

  protected:
    Texts texts() const override {
        return {"道路搜索", "请输入道路名称或首字母", "请输入第一条道路名称或首字母", "roadSrchSaveContent"};
    }
    int areaKind() const override;
    const UICityInfo* areaRecord() const override;
    std::vector<std::string> readHistory() override;
    void storeHistory(const std::string& text) override;
    void clearHistory() override;
    void startSearch(const std::string& text) override;
    void cancelSearch() override;
};
