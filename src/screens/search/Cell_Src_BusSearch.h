// Bus lines (page 0) and bus stops (page 1) by name in one city: a search bar, the city
// button and the page's input history on each page, switched by a segmented control or by
// swiping. The first page of results opens the line or stop list. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/table/TableViewProtocols.h"
#include "platform/ui/text/SearchBar.h"
#include "screens/framework/Actor_Page_ScrollView.h"
#include "screens/framework/CellFamilies.h"
#include "search/hub/SrchProtocol.h"

namespace pellox::ui {
class Button;
class SegmentedControl;
class TableView;
}  // namespace pellox::ui

// One object serves both pages and is the delegate of both bars, both tables and the page view, so
// its callbacks first work out which page is meant, by index, by address or by the selected
// segment. Answers from the search service arrive on the same object through SrchProtocol. Except
// for the plain getters, the page and search methods need viewDidLoad to have run.
class Cell_Src_BusSearch : public Cell_Src_Base,
                           public SrchProtocol,
                           public ActorPageScrollViewDataSource,
                           public pellox::ui::TableViewDataSource,
                           public pellox::ui::TableViewDelegate,
                           public pellox::ui::SearchBarDelegate {
  public:
    // Dialog ids. They come back through dialogId() when a button is pressed and choose the action
    // there, so they must stay distinct.
    static constexpr int kDialogCityTable = 1;
    static constexpr int kDialogSearching = 2;
    static constexpr int kDialogClearRoutes = 3;
    static constexpr int kDialogClearStations = 4;
    // History kinds passed to the service's input history calls. They are separate from the
    // kSrchBus kinds that name a search, and code here treats a kind other than kRouteHistory as
    // the stop history.
    static constexpr SrchType kRouteHistory = 10;
    static constexpr SrchType kStationHistory = 11;

    ~Cell_Src_BusSearch() override;

    void initMemberVal() override;
    void initSetDelegate() override;
    void deallocDelegate() override;
    void bindME() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void portraitActorPostion(int orientation) override;
    // One layout does for both directions, since portraitActorPostion() ignores its argument and
    // only puts the current page back in place.
    void orientationActorPostion(int orientation) override { portraitActorPostion(orientation); }

    void returnBtn();
    void segmentIndexChanged();
    void dealCityChange();
    void dealCityCodeUpdataFinish();
    void cityNameSet();
    // Expects one of the two history kinds. Refreshes the cached list but not the table.
    void saveToEDBWithHistoryData_selectType(const std::string& text, SrchType type);
    // Sends the text as given: trimming and the check for empty text are left to the caller. The
    // city is the one cityNameSet() found last.
    void searchBusByName(const std::string& text);

    // The four answer handlers return 1 on each path, also when they ignore the state.
    int srchBusRouteSucessProtocol(int32_t state) override;
    int srchBusStationSucessProtocol(int32_t state) override;
    int srchBusRouteFailProtocol(int32_t state) override;
    int srchBusStationFailProtocol(int32_t state) override;
    void dialogRespond_clickedButtonAtIndex(pellox::ui::AlertView& dialog, int index) override;

    int numberOfPagesInPageScrollView(Actor_Page_ScrollView& pageView) override;
    std::shared_ptr<pellox::ui::View> scrollView_viewForPageIndex(Actor_Page_ScrollView& pageView, int index) override;
    void scrollViewDidEndDecelerating_endIndex(Actor_Page_ScrollView& pageView, int index) override;
    void scrollViewWillBegionDrag_dragPageIndex(Actor_Page_ScrollView& pageView, int index) override;

    void searchBarSearchButtonClicked(pellox::ui::SearchBar& bar) override;
    void scrollViewWillBeginDragging(pellox::ui::ScrollView& scrollView) override;
    int tableView_numberOfRowsInSection(pellox::ui::TableView& table, int section) override;
    std::shared_ptr<pellox::ui::TableViewCell> tableView_cellForRowAtIndexPath(
        pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;

    int m_iCityCode() const { return m_iCityCode_; }
    int m_iBusType() const { return m_iBusType_; }
    bool m_bCityCodeUpdata() const { return m_bCityCodeUpdata_; }
    const std::vector<std::string>& m_arrRouteHistorys() const { return m_arrRouteHistorys_; }
    const std::vector<std::string>& m_arrStationHistorys() const { return m_arrStationHistorys_; }
    // The pointers returned from here on are borrowed from this screen and are null until
    // viewDidLoad has built the parts.
    pellox::ui::SegmentedControl* segmentControl() const { return m_segmentControl.get(); }
    pellox::ui::SearchBar* m_routeSearchBar() const { return m_routeSearchBar_.get(); }
    pellox::ui::SearchBar* m_stationSearchBar() const { return m_stationSearchBar_.get(); }
    pellox::ui::Button* m_routeCityBtn() const { return m_routeCityBtn_.get(); }
    pellox::ui::Button* m_stationCityByn() const { return m_stationCityByn_.get(); }
    pellox::ui::TableView* m_routeTableView() const { return m_routeTableView_.get(); }
    pellox::ui::TableView* m_stationTableView() const { return m_stationTableView_.get(); }
    Actor_Page_ScrollView* m_scrollPage() const { return m_scrollPage_.get(); }

  private:
    // The three references are outputs: the new bar, button and table are stored in them, while
    // the page itself is returned.
    std::shared_ptr<pellox::ui::View> makePage(int index, std::shared_ptr<pellox::ui::SearchBar>& bar,
                                               std::shared_ptr<pellox::ui::Button>& city,
                                               std::shared_ptr<pellox::ui::TableView>& table);
    void readHistory(SrchType type);
    std::vector<std::string>& historyOf(const pellox::ui::TableView& table);
    pellox::ui::SearchBar& barOfPage(int index) const;
    void focusPage(int index);
    void openCityChange();

    std::shared_ptr<pellox::ui::SegmentedControl> m_segmentControl;
    std::shared_ptr<Actor_Page_ScrollView> m_scrollPage_;
    std::shared_ptr<pellox::ui::View> m_busRouteView, m_busStationView;
    // The same two views as above, ordered so that the position equals both the page index and the
    // segment index. Empty until viewDidLoad.
    std::vector<std::shared_ptr<pellox::ui::View>> m_arrPageViews;
    std::shared_ptr<pellox::ui::SearchBar> m_routeSearchBar_, m_stationSearchBar_;
    std::shared_ptr<pellox::ui::Button> m_routeCityBtn_, m_stationCityByn_;
    std::shared_ptr<pellox::ui::TableView> m_routeTableView_, m_stationTableView_;
    // Copies of the service's stored inputs. Change them through the service and then
    // readHistory(), never directly, or the rows and the store drift apart.
    std::vector<std::string> m_arrRouteHistorys_, m_arrStationHistorys_;
    // Sent with each search and handed on to the result lists and the city choice. A 0 from the
    // city lookup means no code and is replaced by the default.
    int m_iCityCode_ = 110000;
    // Kind of the search started last; cancelling the wait uses it.
    SrchType m_iBusType_ = kSrchBusRoute;
    // Shared by the two steps of opening the city choice; this class only passes it to their
    // helpers.
    bool m_bCityCodeUpdata_ = false;
};
