// The name search: a keyword (or the initial letters of a name) searched in one
// administrative area, with an input history of five texts. Results open the result
// list; when only other areas have hits, the suggestion screen lists them. Main thread
// only.
#pragma once

#include <string>
#include <vector>

#include "screens/search/SearchEntryCell.h"

class Cell_Src_NameSearch : public SearchEntryCell {
  public:
    void dealCityCurrnt() { cityNameSet(); }

    int srchNameSucessProtocol(int32_t state) override;
    int srchNameFailProtocol(int32_t state) override;

    const std::vector<std::string>& m_historyInput() const { return m_history; }

  protected:
    Texts texts() const override {
        return {"名称搜索", "请输入关键字或首字母", "请输入关键字或首字母", "searchNameSaveContent"};
    }
    int areaKind() const override;
    const UICityInfo* areaRecord() const override;
    std::vector<std::string> readHistory() override;
    void storeHistory(const std::string& text) override;
    void clearHistory() override;
    void startSearch(const std::string& text) override;
    void cancelSearch() override;
};
