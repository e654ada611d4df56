// What the road and intersection result lists share: the title bar with back and map,
// the list asking its next page of 32 when it rests at its end, the waiting dialog of
// that request and its cancel when the screen is left. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/table/TableViewProtocols.h"
#include "screens/framework/CellFamilies.h"
#include "search/hub/SrchProtocol.h"

namespace pellox::ui {
class NavigationItem;
class TableView;
}  // namespace pellox::ui

class SearchPagedList : public Cell_Src_Base,
                        public SrchProtocol,
                        public pellox::ui::TableViewDataSource,
                        public pellox::ui::TableViewDelegate {
  public:
    static constexpr int kDialogPage = 1;

    ~SearchPagedList() override;

    void initSetDelegate() override;
    void deallocDelegate() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void returnBtn();
    void Src_SearchResult_MaxReturnCell();
    void dialogRespond_clickedButtonAtIndex(pellox::ui::AlertView& dialog, int index) override;
    void scrollViewDidScroll(pellox::ui::ScrollView& scrollView) override;

    bool m_bIsSrchIng() const { return m_bIsSrchIng_; }
    pellox::ui::TableView* m_tableView() const { return m_tableView_.get(); }

  protected:
    virtual std::string title() const = 0;
    // The search bar's band below the title bar, when the screen has one (0 without).
    virtual double searchBarBand() { return 0; }
    // Rows read and the total the server reported.
    virtual int loadedCount() const = 0;
    virtual int totalCount() const = 0;
    virtual void getSearchResultFromEDB() = 0;
    virtual void askPage(int page) = 0;
    virtual void cancelRequest() = 0;

    // A request of this screen starts with its waiting dialog.
    void startRequest(int dialogId);
    // An answer closes the waiting dialog of this screen's request.
    void requestEnded();
    // Reads the rows again and brings the first new one to the top.
    void pageArrived();

    std::shared_ptr<pellox::ui::TableView> m_tableView_;
    std::shared_ptr<pellox::ui::NavigationItem> m_naviItem;
    bool m_bReturn = false;

  private:
    bool m_bIsSrchIng_ = false;
};
