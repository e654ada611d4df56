// What the name and road searches share: a search bar with an input history of five
// texts below it, and a button with the area searched that opens the area choice
// (waiting while the region table is rewritten). Main thread only.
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

struct UICityInfo;

class SearchEntryCell : public Cell_Src_Base,
                        public SrchProtocol,
                        public pellox::ui::TableViewDataSource,
                        public pellox::ui::TableViewDelegate,
                        public pellox::ui::SearchBarDelegate {
  public:
    // Dialog ids.
    static constexpr int kDialogCityTable = 1;
    static constexpr int kDialogSearching = 2;
    static constexpr int kDialogClearHistory = 3;

    ~SearchEntryCell() override;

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
    // Stores the text unless it is the newest already, and reads the history again.
    void saveToEDBWithHistoryData(const std::string& text);

    void dialogRespond_clickedButtonAtIndex(pellox::ui::AlertView& dialog, int index) override;
    void searchBarSearchButtonClicked(pellox::ui::SearchBar& bar) override;
    void scrollViewWillBeginDragging(pellox::ui::ScrollView& scrollView) override;
    int tableView_numberOfRowsInSection(pellox::ui::TableView& table, int section) override;
    std::shared_ptr<pellox::ui::TableViewCell> tableView_cellForRowAtIndexPath(
        pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;

    int m_iCityCode() const { return m_iCityCode_; }
    bool m_bCityCodeUpdata() const { return m_bCityCodeUpdata_; }
    pellox::ui::SearchBar* m_searchBar() const { return m_searchBar_.get(); }
    pellox::ui::Button* m_btnCityName() const { return m_btnCityName_.get(); }
    pellox::ui::TableView* m_tableView() const { return m_tableView_.get(); }

  protected:
    struct Texts {
        const char* title;
        const char* placeholder;
        const char* emptyToast;  // for a search key pressed with nothing typed
        const char* reuseIdentifier;
    };
    virtual Texts texts() const = 0;
    // The caller kind of the area choice and the chosen-city record it fills.
    virtual int areaKind() const = 0;
    virtual const UICityInfo* areaRecord() const = 0;
    virtual std::vector<std::string> readHistory() = 0;
    virtual void storeHistory(const std::string& text) = 0;
    virtual void clearHistory() = 0;
    virtual void startSearch(const std::string& text) = 0;
    virtual void cancelSearch() = 0;

    // The area title of the chosen-city record or, without one, of the current area.
    std::string areaTitle() const;
    void getHistoryDataFromEDB();

    std::vector<std::string> m_history;

  private:
    void openCityChange();

    std::shared_ptr<pellox::ui::NavigationItem> m_naviItem;
    std::shared_ptr<pellox::ui::TableView> m_tableView_;
    std::shared_ptr<pellox::ui::SearchBar> m_searchBar_;
    std::shared_ptr<pellox::ui::Button> m_btnCityName_;
    int m_iCityCode_ = 110000;
    bool m_bCityCodeUpdata_ = false;
};
