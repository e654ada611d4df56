// The name search: a keyword (or the initial letters of a name) searched in one
// administrative area, with an input history of five texts. Results open the result
// list; when only other areas have hits, the suggestion screen lists them. Main thread
// only.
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

class Cell_Src_NameSearch : public Cell_Src_Base,
                            public SrchProtocol,
                            public pellox::ui::TableViewDataSource,
                            public pellox::ui::TableViewDelegate,
                            public pellox::ui::SearchBarDelegate {
  public:
    // Dialog ids.
    static constexpr int kDialogCityTable = 1;
    static constexpr int kDialogSearching = 2;
    static constexpr int kDialogClearHistory = 3;

    ~Cell_Src_NameSearch() override;

    void initMemberVal() override;
    void initSetDelegate() override;
    void deallocDelegate() override;
    void bindME() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    void dealChangeCity();
    void dealCityCurrnt() { cityNameSet(); }
    void returnLastCell();
    void dealCityCodeUpdataFinish();
    void cityNameSet();
    void saveToEDBWithHistoryData(const std::string& keyword);

    int srchNameSucessProtocol(int32_t state) override;
    int srchNameFailProtocol(int32_t state) override;
    void dialogRespond_clickedButtonAtIndex(pellox::ui::AlertView& dialog, int index) override;

    void searchBarSearchButtonClicked(pellox::ui::SearchBar& bar) override;
    void scrollViewWillBeginDragging(pellox::ui::ScrollView& scrollView) override;
    int tableView_numberOfRowsInSection(pellox::ui::TableView& table, int section) override;
    std::shared_ptr<pellox::ui::TableViewCell> tableView_cellForRowAtIndexPath(
        pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;

    int m_iCityCode() const { return m_iCityCode_; }
    bool m_bCityCodeUpdata() const { return m_bCityCodeUpdata_; }
    const std::vector<std::string>& m_historyInput() const { return m_historyInput_; }
    pellox::ui::SearchBar* m_searchBar() const { return m_searchBar_.get(); }
    pellox::ui::Button* m_btnCityName() const { return m_btnCityName_.get(); }
    pellox::ui::TableView* m_tableView() const { return m_tableView_.get(); }

  private:
    // The area title of the chosen-city record or, without one, of the current area.
    std::string areaTitle();
    void readHistory();
    void openCityChange();

    std::shared_ptr<pellox::ui::NavigationItem> m_naviItem;
    std::shared_ptr<pellox::ui::TableView> m_tableView_;
    std::shared_ptr<pellox::ui::SearchBar> m_searchBar_;
    std::shared_ptr<pellox::ui::Button> m_btnCityName_;
    int m_iCityCode_ = 110000;
    bool m_bCityCodeUpdata_ = false;
    std::vector<std::string> m_historyInput_;
};
