// The lists of a bus or walk route result: the bus plans, the steps of one plan (a ride
// opens to its transfer point and stops), and the steps of a walk. Choosing a step opens
// the follow-up map on it. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/table/TableViewProtocols.h"
#include "screens/framework/CellFamilies.h"
#include "screens/widgets/Actor_Expand_TableView.h"

namespace pellox::ui {
class Button;
class NavigationBar;
class NavigationItem;
class TableView;
}  // namespace pellox::ui

class Cell_BW_BusFU;

// What the three lists share: the title bar with its return button.
class Cell_Rout_BWListBase : public Cell_Rout_Base {
  public:
    void viewDidLoad() override;
    virtual void dealReturnBtn() = 0;
    pellox::ui::NavigationItem* navigationItemOfBar() const { return m_Navigation_Item.get(); }
    pellox::ui::Button* returnBtn() const { return m_returnBtn.get(); }

  protected:
    // The content's frame below the title bar.
    pellox::ui::Rect contentFrame();
    void setBarTitle(const std::string& title);
    // Stack surgery of a list opened over a follow-up map: the first screen of the class
    // leaves the stack, then the new one is pushed, animated.
    void replaceAndPush(const std::string& className, std::shared_ptr<pellox::ui::ViewController> screen);

    std::shared_ptr<pellox::ui::NavigationItem> m_Navigation_Item;

  private:
    std::shared_ptr<pellox::ui::NavigationBar> m_bar;
    std::shared_ptr<pellox::ui::Button> m_returnBtn;
};

class Cell_Rout_BusListData : public Cell_Rout_BWListBase,
                              public pellox::ui::TableViewDataSource,
                              public pellox::ui::TableViewDelegate {
  public:
    static constexpr double kRowHeight = 60;
    static constexpr const char* kTitle = "公交方案";

    ~Cell_Rout_BusListData() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void getData();
    void dealReturnBtn() override;

    int tableView_numberOfRowsInSection(pellox::ui::TableView& table, int section) override;
    std::shared_ptr<pellox::ui::TableViewCell> tableView_cellForRowAtIndexPath(
        pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;
    double tableView_heightForRowAtIndexPath(pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;

    pellox::ui::TableView* mTableView() const { return _mTableView.get(); }
    int rowCount() const { return m_iAllocCnt; }

  private:
    std::shared_ptr<pellox::ui::TableView> _mTableView;
    int m_iAllocCnt = 0;
};

class Cell_Rout_BusDetailData : public Cell_Rout_BWListBase, public Expand_TableView {
  public:
    static std::shared_ptr<Cell_Rout_BusDetailData> initWithCell_BusDetai(int plan);
    ~Cell_Rout_BusDetailData() override;
    void initDetailData(int plan);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void goBusMap(const std::shared_ptr<Cell_BW_BusFU>& screen);
    void dealReturnBtn() override;

    int getTheGroupCnt() override;
    int getChildCnt(int group) override;
    std::shared_ptr<pellox::ui::TableViewCell> getGroupCell_cellGroupIndexPath(TableView& table,
                                                                             const IndexPath& group) override;
    std::shared_ptr<pellox::ui::TableViewCell> getChildCell_cellGroupIndexPath_cellChildernIndexPath(
        TableView& table, const IndexPath& group, const IndexPath& child) override;
    void groupResponse_didGroupSelectRowAtIndexPath(TableView& table, const IndexPath& group) override;
    void childrenResponse_didGroupSelectRowAtIndexPath_didChildrenSelectRowAtIndexPath(
        TableView& table, const IndexPath& group, const IndexPath& child) override;
    void groupCellHeight_groupIndexPath_outPut(TableView& table, const IndexPath& group, float* height) override;
    void childrenCellHeight_groupIndexPath_childrenIndexPath_outPut(TableView& table, const IndexPath& group,
                                                                   const IndexPath& child, float* height) override;

    Actor_Expand_TableView* expandTable() const { return m_expandTable.get(); }
    int routIndex() const { return m_routIndex; }

  private:
    void openStepMap(int group, int station);

    std::shared_ptr<Actor_Expand_TableView> m_expandTable;
    std::string m_TitleText;
    int m_routIndex = 0;
};

class Cell_Rout_Walk : public Cell_Rout_BWListBase,
                       public pellox::ui::TableViewDataSource,
                       public pellox::ui::TableViewDelegate {
  public:
    ~Cell_Rout_Walk() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void getData();
    void dealReturnBtn() override;

    int tableView_numberOfRowsInSection(pellox::ui::TableView& table, int section) override;
    std::shared_ptr<pellox::ui::TableViewCell> tableView_cellForRowAtIndexPath(
        pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;

    pellox::ui::TableView* tableView() const { return m_TableView.get(); }
    int rowCount() const { return m_iAllocCnt; }

  private:
    std::shared_ptr<pellox::ui::TableView> m_TableView;
    int m_iAllocCnt = 0;
};

// The step row of the plan and walk lists: its label (tag 1) and icon (tag 2).
namespace bwlists {
inline constexpr int kLabelTag = 1;
inline constexpr int kIconTag = 2;
// Route display items the lists switch off on return.
inline constexpr int kItemDestinationBubble = 19;
inline constexpr int kItemWalkRoute = 4;
inline constexpr int kItemBusRoute = 5;
// A new row as the detail cell's interface file lays it out.
std::shared_ptr<pellox::ui::TableViewCell> makeDetailCell(const std::string& reuseIdentifier);
// The label and icon of a step row: the text in black system 16 on at most two lines;
// the icon by picture name (none: empty).
void fillStepRow(pellox::ui::TableViewCell& cell, const std::string& text, const char* icon);
}  // namespace bwlists
