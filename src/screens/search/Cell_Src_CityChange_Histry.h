// The area keyword screen: areas whose name or initial letters begin with the typed
// text, and the texts typed before. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/table/TableViewProtocols.h"
#include "platform/ui/text/SearchBar.h"
#include "screens/framework/CellFamilies.h"
#include "search/codetables/CityCodeRecord.h"

namespace pellox::ui {
class TableView;
}

// Acts as data source and delegate of its own table and as delegate of its search bar, so their
// callbacks all arrive here and share m_bIsSrch_.
class Cell_Src_CityChange_Histry : public Cell_Src_Base,
                                   public pellox::ui::TableViewDataSource,
                                   public pellox::ui::TableViewDelegate,
                                   public pellox::ui::SearchBarDelegate {
  public:
    // Passed to creatDialog for the clear question and compared with dialogId() when a button is
    // tapped.
    static constexpr int kDialogClearHistory = 0;

    static std::shared_ptr<Cell_Src_CityChange_Histry> initWithCell_CityChange_Histry(int comeFrom);
    ~Cell_Src_CityChange_Histry() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    void dealReturnChangeCity();
    void Src_CityChang_History_MaxReturnCell();
    // Refreshes only the member; a caller that is showing the history must reload the table
    // itself.
    void getHistoryDataFromEDB();
    void getSrchCityData(const std::string& text);
    void saveToEDBWithHistoryData(const std::string& text);

    void searchBar_textDidChange(pellox::ui::SearchBar& bar, const std::string& text) override;
    void searchBarSearchButtonClicked(pellox::ui::SearchBar& bar) override;
    void scrollViewWillBeginDragging(pellox::ui::ScrollView& scrollView) override;
    int tableView_numberOfRowsInSection(pellox::ui::TableView& table, int section) override;
    std::shared_ptr<pellox::ui::TableViewCell> tableView_cellForRowAtIndexPath(
        pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;
    void dialogRespond_clickedButtonAtIndex(pellox::ui::AlertView& dialog, int index) override;

    bool m_bIsSrch() const { return m_bIsSrch_; }
    // Counts the matches of the last query, even after the text was emptied and the history is
    // showing again.
    int m_iSrchCnt() const { return static_cast<int>(m_addrRslt.size()); }
    const std::vector<std::string>& m_arrHistoryData() const { return m_arrHistoryData_; }
    // This pointer and the table's are null before viewDidLoad and do not keep the object alive.
    pellox::ui::SearchBar* m_searchBar() const { return m_searchBar_.get(); }
    pellox::ui::TableView* m_tableView() const { return m_tableView_.get(); }

  private:
    void choose(const CityCodeRecord& region);
    // Leaves this screen and the area screen under it at once.
    void dealReturnBtn();

    // Set by the factory after construction and before viewDidLoad reads it for the title.
    int m_iComeFrom = 0;
    std::shared_ptr<pellox::ui::TableView> m_tableView_;
    std::shared_ptr<pellox::ui::SearchBar> m_searchBar_;
    // Row numbers index this vector while m_bIsSrch_ is true, so replacing it calls for a reload.
    std::vector<CityCodeRecord> m_addrRslt;
    // Tells whether a row number means a match or a history entry; the row count, the cells and
    // the taps must all see the same value, so change it together with a reload.
    bool m_bIsSrch_ = false;
    // A copy of the stored history, refreshed after each save or clear made here.
    std::vector<std::string> m_arrHistoryData_;
};
