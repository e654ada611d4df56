// The app boutique: applications the service recommends, twelve a page with a row that
// loads the next page, each with its icon, name, slogan and size; a tap opens the
// application's download address. Main thread only; icons come from a worker pool of the
// screen's own and reach the list as events, so none lands after the screen is gone.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/table/TableViewProtocols.h"
#include "screens/framework/CellFamilies.h"
#include "screens/settings/SetTitleBar.h"
#include "userdata/content/ContentReplies.h"

namespace pellox::ui {
class ActivityIndicatorView;
class TableView;
}  // namespace pellox::ui

class IconDownloadPool;
class UIAppStoreManger;

class Cell_QJNice : public Cell_Set_Base,
                    public pellox::ui::TableViewDataSource,
                    public pellox::ui::TableViewDelegate {
  public:
    // What an icon event carries: the screen it was fetched for, its row and bytes.
    struct IconArrived {
        const void* screen = nullptr;
        int row = -1;
        std::string bytes;
    };

    Cell_QJNice();
    ~Cell_QJNice() override;

    // The app-recommendation client used (tests); the shared one unless set.
    static void setStoreForTest(UIAppStoreManger* store);

    void initMemberVal() override;
    void bindME() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void getDataSuess();
    void getListData();
    void getDataFail();
    void getPicture(int row);
    void getLoadPicture(const IconArrived& icon);
    void dealReturnBtn();
    void dealReturnMaxBtn();
    void showWrtingView();
    void hideWritingView();

    int tableView_numberOfRowsInSection(pellox::ui::TableView& table, int section) override;
    std::shared_ptr<pellox::ui::TableViewCell> tableView_cellForRowAtIndexPath(pellox::ui::TableView& table,
                                                                               const pellox::ui::IndexPath& path) override;
    double tableView_heightForRowAtIndexPath(pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;

    // Read by tests.
    pellox::ui::TableView* tableView() const { return m_tableview.get(); }
    pellox::ui::View* writingView() const { return m_writingView.get(); }
    int page() const { return m_page; }
    bool searchingStore() const { return m_searchingStore; }
    bool hasMorePage() const { return m_hasMorePage; }
    const std::vector<Store_Info>& entries() const { return m_array; }
    bool iconLoaded(int row) const;
    int iconsPending() const;

  private:
    UIAppStoreManger& store() const;
    void moreRow(pellox::ui::TableViewCell& cell);
    void redrawRow(int row);

    SetTitleBar m_titleBar;
    std::vector<Store_Info> m_array;
    std::vector<std::string> m_photoArray;
    int m_page = 1;
    int m_count = 0;
    bool m_hasMorePage = false;
    bool m_searchingStore = false;
    std::shared_ptr<pellox::ui::TableView> m_tableview;
    std::shared_ptr<pellox::ui::View> m_writingView;
    std::shared_ptr<pellox::ui::ActivityIndicatorView> m_activeView;
    // Declared last: its workers end before the members above go.
    std::unique_ptr<IconDownloadPool> m_icons;
};
