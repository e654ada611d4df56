// A tree of three levels shown in one plain table: first-level rows, the second-level
// rows of the open first-level row and the third-level rows of the open second-level
// row, indented by level. Per section one first-level and one second-level row are open
// at a time. The delegate owns the data and decides what a tap does. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"
#include "platform/ui/table/IndexPath.h"
#include "platform/ui/table/TableViewProtocols.h"

namespace pellox::ui {
class TableView;
}

// Paths speak in level indices: row = index within its own level.
class ThreeLeve_TableView {
  public:
    using TableView = pellox::ui::TableView;
    using IndexPath = pellox::ui::IndexPath;
    using CellPtr = std::shared_ptr<pellox::ui::TableViewCell>;

    virtual ~ThreeLeve_TableView() = default;
    virtual int getNumberOfSections(TableView& /*table*/) { return 1; }
    virtual std::string getTableView_titleForHeaderInSection(TableView& /*table*/, int /*section*/) { return {}; }
    virtual int getFristLeveCnt(int section) = 0;
    virtual int getSecondLeveCnt(const IndexPath& first) = 0;
    virtual int getThridLeveCnt_secondPosiontion(const IndexPath& first, const IndexPath& second) = 0;
    virtual CellPtr getFristCell_cellFristIndexPath(TableView& table, const IndexPath& first) = 0;
    virtual CellPtr getSecondCell_cellFristIndexPath_cellSecondIndexPath(TableView& table, const IndexPath& first,
                                                                         const IndexPath& second) = 0;
    virtual CellPtr getThridCell_cellFristIndexPath_cellSecondIndexPath_cellThridIndexPath(
        TableView& table, const IndexPath& first, const IndexPath& second, const IndexPath& third) = 0;
    // YES: the table shows the change; NO: the delegate has taken over.
    virtual bool fristLeveResponse_cellFristIndexPath(TableView& table, const IndexPath& first) = 0;
    virtual bool secondLeveResponse_cellFristIndexPath_cellSecondIndexPath(TableView& table, const IndexPath& first,
                                                                           const IndexPath& second) = 0;
    virtual bool thirdLeveResponse_cellFristIndexPath_cellSecondIndexPath_cellThridIndexPath(
        TableView& table, const IndexPath& first, const IndexPath& second, const IndexPath& third) = 0;
    virtual void firstLeveCellHeight_cellFristIndexPath_outPut(TableView& table, const IndexPath& first,
                                                               float* height) = 0;
    virtual void secondLeveCellHeight_cellFristIndexPath_cellSecondIndexPath_outPut(TableView& table,
                                                                                    const IndexPath& first,
                                                                                    const IndexPath& second,
                                                                                    float* height) = 0;
    virtual void thridLeveCellHeight_cellFristIndexPath_cellSecondIndexPath_cellThridIndexPath_outPut(
        TableView& table, const IndexPath& first, const IndexPath& second, const IndexPath& third, float* height) = 0;
};

// Row codes of a section's row list.
enum ThreeLeveRowCode : int32_t {
    kRowFirstOpen = 1,
    kRowFirstClosed = 2,
    kRowSecondOpen = 3,
    kRowSecondClosed = 4,
    kRowThird = 5,
};

struct ThreeLeve_TableView_Info {
    int32_t groupPosition = 0;
    int32_t childernPosition = 0;
    int32_t groupCnt = 0;
    int32_t childernCnt = 0;
    int32_t fistLeveCnt = 0;
    int32_t secondLeveCnt = 0;
    int32_t thridLeveCnt = 0;
    int32_t fistLevePosition = 0;
    int32_t secondLevePosition = 0;  // first-level index of the open first-level row
    int32_t thridLevePosition = 0;   // second-level index of the open second-level row
    uint8_t bFristLeveIsExpanded = 0;
    uint8_t bSecondLeveIsExpanded = 0;
    std::vector<int32_t> indextArray;
};

class Actor_Three_Leve_TableView : public pellox::ui::View,
                                   public pellox::ui::TableViewDataSource,
                                   public pellox::ui::TableViewDelegate {
  public:
    using IndexPath = pellox::ui::IndexPath;
    using TableView = pellox::ui::TableView;

    explicit Actor_Three_Leve_TableView(const pellox::ui::Rect& frame);
    ~Actor_Three_Leve_TableView() override;

    static ThreeLeve_TableView_Info initInfo() { return {}; }

    ThreeLeve_TableView* m_threeLeve_Delegate() const { return m_delegate; }
    void setM_threeLeve_Delegate(ThreeLeve_TableView* delegate) { m_delegate = delegate; }  // not owned
    TableView* m_tableView() const { return m_table.get(); }
    // The state of a section (null when the section has none yet).
    const ThreeLeve_TableView_Info* sectionInfo(int section) const;

    void updataTableView();

    void openFristLeve(const IndexPath& first);
    void closeFristLeve(int section);
    void openSencondLeve_secondPosition(const IndexPath& first, const IndexPath& second);
    void closeSecondLeve(const IndexPath& first);
    void doScrollFristLeve(const IndexPath& first);
    void doScrollSencondLeve_secondPosition(const IndexPath& first, const IndexPath& second);

    // Level index of the row at a table path; table row of a level index (-1 when absent).
    int getPosition_index(int level, const IndexPath& tablePath) const;
    int getIndex_position(int level, const IndexPath& levelPath) const;

    int getFristLeveCnt(int section);
    int getSecondLeveCnt(const IndexPath& first);
    int getThridLeveCnt_secondPoistion(const IndexPath& first, const IndexPath& second);

    int numberOfSectionsInTableView(TableView& table) override;
    std::string tableView_titleForHeaderInSection(TableView& table, int section) override;
    int tableView_numberOfRowsInSection(TableView& table, int section) override;
    std::shared_ptr<pellox::ui::TableViewCell> tableView_cellForRowAtIndexPath(TableView& table,
                                                                              const IndexPath& path) override;
    double tableView_heightForRowAtIndexPath(TableView& table, const IndexPath& path) override;
    int tableView_indentationLevelForRowAtIndexPath(TableView& table, const IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(TableView& table, const IndexPath& path) override;

    std::string className() const override { return "Actor_Three_Leve_TableView"; }

  private:
    ThreeLeve_TableView_Info& info(int section);
    void getIndexInfo(ThreeLeve_TableView_Info& state);
    // The three level paths of a table row (rows below the open ones).
    void levelPaths(const IndexPath& tablePath, IndexPath* first, IndexPath* second, IndexPath* third) const;
    void scrollToTableRow(int section, int row);

    std::vector<ThreeLeve_TableView_Info> _senctionArray;
    std::shared_ptr<TableView> m_table;
    ThreeLeve_TableView* m_delegate = nullptr;
};
