// A scrolling list of rows in sections, plain (headers that stay at the top while their
// rows pass) or grouped (rounded groups on a grey ground). It asks its data source for
// counts and for cells of the visible rows only, hands cells that scroll away out again
// through their reuse identifier, tells its delegate of selection in the phone's order,
// and in edit mode shows editing controls and the delete confirmation whose commit goes
// to the data source. A horizontal swipe opens a row's delete confirmation outside edit
// mode; rows of the multiple-selection style are selected together in edit mode.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/table/IndexPath.h"
#include "platform/ui/table/TableViewProtocols.h"

namespace pellox::ui {

class TableViewCell;

enum class TableViewStyle { Plain, Grouped };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle };
enum class TableViewCellSeparatorStyle { None, SingleLine };

inline constexpr double kTableRowHeight = 44.0;
// The inset of a cell's built-in labels from its sides.
inline constexpr double kTableCellMargin = 10.0;
inline constexpr double kTableSectionHeaderHeight = 22.0;
// How long a deleted row takes to leave, on the interface clock.
inline constexpr int kTableRowAnimationMs = 300;

class TableView : public ScrollView {
public:
    explicit TableView(const Rect& frame = {}, TableViewStyle style = TableViewStyle::Plain);
    ~TableView() override;

    TableViewStyle style() const { return style_; }
    TableViewDataSource* dataSource() const { return dataSource_; }
    void setDataSource(TableViewDataSource* source);  // not owned
    TableViewDelegate* delegate() const { return delegate_; }
    void setDelegate(TableViewDelegate* delegate);  // not owned; also the scroll delegate

    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height);
    double sectionHeaderHeight() const { return sectionHeaderHeight_; }
    void setSectionHeaderHeight(double height);
    double sectionFooterHeight() const { return sectionFooterHeight_; }
    void setSectionFooterHeight(double height);
    TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style);
    Color separatorColor() const { return separatorColor_; }
    void setSeparatorColor(const Color& color);
    // Views above the first section and below the last one, at their own heights.
    View* tableHeaderView() const { return tableHeader_.get(); }
    void setTableHeaderView(std::shared_ptr<View> view);
    View* tableFooterView() const { return tableFooter_.get(); }
    void setTableFooterView(std::shared_ptr<View> view);
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool allows) { allowsSelection_ = allows; }
    bool allowsSelectionDuringEditing() const { return allowsSelectionDuringEditing_; }
    void setAllowsSelectionDuringEditing(bool allows) { allowsSelectionDuringEditing_ = allows; }

    // Asks the data source again; cells go back for reuse and the selection is dropped.
    void reloadData();
    // Asks again for those rows' heights and cells.
    void reloadRowsAtIndexPaths_withRowAnimation(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
    void reloadSections_withRowAnimation(const std::vector<int>& sections, TableViewRowAnimation animation);
    // The data source has already dropped (or added) the rows; the table follows and the
    // selection moves with its row.
    void deleteRowsAtIndexPaths_withRowAnimation(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
    void insertRowsAtIndexPaths_withRowAnimation(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
    void beginUpdates();
    void endUpdates();

    int numberOfSections();
    int numberOfRowsInSection(int section);
    // Rectangles in content coordinates; empty for what does not exist.
    Rect rectForSection(int section);
    Rect rectForRowAtIndexPath(const IndexPath& path);
    Rect rectForHeaderInSection(int section);
    Rect rectForFooterInSection(int section);
    std::optional<IndexPath> indexPathForRowAtPoint(const Point& point);
    std::optional<IndexPath> indexPathForCell(const TableViewCell* cell);
    std::vector<IndexPath> indexPathsForVisibleRows();
    std::vector<TableViewCell*> visibleCells();
    // The cell of a visible row, or null.
    TableViewCell* cellForRowAtIndexPath(const IndexPath& path);
    // A cell that left the screen with that identifier, ready for new content; or null.
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);

    void scrollToRowAtIndexPath_atScrollPosition_animated(const IndexPath& path, TableViewScrollPosition position,
                                                          bool animated);
    // Selection by code: the delegate is not told.
    void selectRowAtIndexPath_animated_scrollPosition(const std::optional<IndexPath>& path, bool animated,
                                                      TableViewScrollPosition position);
    void deselectRowAtIndexPath_animated(const IndexPath& path, bool animated);
    std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
    // In row order: the rows selected together in edit mode, or the one selected row.
    std::vector<IndexPath> indexPathsForSelectedRows() const;

    bool isEditing() const { return editing_; }
    void setEditing_animated(bool editing, bool animated);

    void layoutSubviews() override;
    void setFrame(const Rect& frame) override;
    void touchesBegan(const TouchSet& touches, const TouchEvent& event) override;
    void touchesMoved(const TouchSet& touches, const TouchEvent& event) override;
    void touchesEnded(const TouchSet& touches, const TouchEvent& event) override;
    void touchesCancelled(const TouchSet& touches, const TouchEvent& event) override;
    std::string className() const override { return "TableView"; }

    // Internal to the layer: the parts of a cell that act on the table.
    struct Access;

protected:
    bool keepsClearUnasked() const override { return true; }
    double lastRowTop() const override { return lastRowTop_; }

private:
    friend struct Access;
    struct Section {
        double top = 0;
        double headerHeight = 0;
        std::vector<double> rowTops;
        std::vector<double> rowHeights;
        double footerTop = 0;
        double footerHeight = 0;
        double bottom = 0;
        std::string headerTitle, footerTitle;
        std::shared_ptr<View> headerView, footerView;  // the delegate's, or the built-in title
    };

    void rebuild();
    void tile();
    // The content as tall as its rows, and where the last one begins kept for the next change.
    void applyContentSize(bool always);
    void invalidate();
    void enqueue(const std::shared_ptr<TableViewCell>& cell);
    void configure(TableViewCell& cell, const IndexPath& path);
    bool exists(const IndexPath& path);
    Rect rowRect(const Section& s, int row) const;
    double contentWidth() const;
    std::shared_ptr<View> sectionView(int section, bool header);

    // Touches, selection and editing.
    void selectByUser(const IndexPath& path);
    void editingControlTapped(TableViewCell& cell);
    void deleteConfirmed(TableViewCell& cell);
    void accessoryTapped(TableViewCell& cell);
    void hideDeleteConfirmation();
    TableViewCellEditingStyle editingStyleFor(const IndexPath& path);
    std::string deleteTitleFor(const IndexPath& path);
    void beginSwipeEditing(const IndexPath& path);
    bool selectsSeveral(const IndexPath& path);
    void toggleSeveral(const IndexPath& path);
    void letCellLeave(const std::shared_ptr<TableViewCell>& cell, TableViewRowAnimation animation);
    void adjustSelection(const std::vector<IndexPath>& paths, int direction);

    TableViewStyle style_;
    TableViewDataSource* dataSource_ = nullptr;
    TableViewDelegate* delegate_ = nullptr;
    double rowHeight_ = kTableRowHeight;
    double sectionHeaderHeight_ = kTableSectionHeaderHeight;
    double sectionFooterHeight_ = kTableSectionHeaderHeight;
    TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
    Color separatorColor_ = Color::rgb(0xE0E0E0);
    std::shared_ptr<View> tableHeader_, tableFooter_;
    bool allowsSelection_ = true;
    bool allowsSelectionDuringEditing_ = false;

    std::vector<Section> sections_;
    double contentHeight_ = 0;
    double lastRowTop_ = 0;
    bool valid_ = false;
    bool rebuilding_ = false;
    bool tiling_ = false;
    int updates_ = 0;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
    std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> reuse_;

    std::optional<IndexPath> selected_;
    bool editing_ = false;
    std::set<IndexPath> several_;          // selected together in edit mode
    std::optional<IndexPath> confirming_;  // the row showing its delete confirmation
    bool swipeConfirming_ = false;         // opened by a swipe: its end is told
    std::optional<IndexPath> swipeRow_;    // the row under a finger that may swipe it
    std::optional<IndexPath> touched_;     // the row under a finger that may select it
    Point touchStart_;
};

struct TableView::Access {
    static void editingControlTapped(TableView& t, TableViewCell& c) { t.editingControlTapped(c); }
    static void deleteConfirmed(TableView& t, TableViewCell& c) { t.deleteConfirmed(c); }
    static void accessoryTapped(TableView& t, TableViewCell& c) { t.accessoryTapped(c); }
};

}  // namespace pellox::ui
