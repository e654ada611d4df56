// The road search: the name (or initials) of a road searched in one city, with an input
// history of five texts. The roads found open the road list, the first step towards an
// intersection. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/table/TableViewProtocols.h"
#include "platform/ui/text/SearchBar.h"
#include "screens/framework/CellFamilies.h"
#include "search/hub/SrchProtocol.h"

namespace pellox::ui {
class Button;
class NavigationItem;
class TableView;
}  // namespace pellox::ui

class Cell_Src_RoadSearch : public Cell_Src_Base,
                            public SrchProtocol,
                            public pellox::ui::TableViewDataSource,
                            public pellox::ui::TableViewDelegate,
                            public pellox::ui::SearchBarDelegate {
  public:
    static constexpr int kDialogCityTable = 1;
    static constexpr int kDialogSearching = 2;
    static constexpr int kDialogClearHistory = 3;

    ~Cell_Src_RoadSearch() override;

    void initMemberVal() override;
    void initSetDelegate() override;
    void deallocDelegate() override;
    void bindME() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    void returnLastCell();
    void dealChangeCity();
    void dealCityCodeUpdataFinish();
    void cityNameSet();
    void getHistoryDataFromEDB();
    void saveToEDBWithHistoryData(const std::string& text);

    int srchRoadSucessProtocol(int32_t state) override;
    int srchRoadFailProtocol(int32_t state) override;
    void dialogRespond_clickedButtonAtIndex(pellox::ui::AlertView& dialog, int index) override;

    void searchBarSearchButtonClicked(pellox::ui::SearchBar& bar) override;
    void scrollViewWillBeginDragging(pellox::ui::ScrollView& scrollView) override;
    int tableView_numberOfRowsInSection(pellox::ui::TableView& table, int section) override;
    std::shared_ptr<pellox::ui::TableViewCell> tableView_cellForRowAtIndexPath(
        pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;

    int m_iCityCode() const { return m_iCityCode_; }
    const std::vector<std::string>& m_arrHistroyRecords() const { return m_arrHistroyRecords_; }
    pellox::ui::SearchBar* searchBar() const { return m_searchBar.get(); }
    pellox::ui::Button* cityNameBtn() const { return m_btnCityName.get(); }
    pellox::ui::TableView* tableView() const { return m_tableView.get(); }

  private:
    void openCityChange();

    std::shared_ptr<pellox::ui::NavigationItem> m_naviItem;
    std::shared_ptr<pellox::ui::TableView> m_tableView;
    std::shared_ptr<pellox::ui::SearchBar> m_searchBar;
    std::shared_ptr<pellox::ui::Button> m_btnCityName;
    int m_iCityCode_ = 110000;
    bool m_bCityCodeUpdata = false;
    std::vector<std::string> m_arrHistroyRecords_;
};
