/*
 * Lays out a scrolling list of rows and keeps cells only for the rows in sight, plus a row being
 * typed in. A change marks the layout stale through invalidate; the next tile or geometry query
 * then runs rebuild, which asks the data source and delegate for titles, counts and heights and
 * stores every position in sections_. From those positions tile works out which rows are wanted,
 * returns the other cells to the reuse pools, and fetches and places the missing ones. visible_
 * maps row paths to live cells, so it must be emptied or trimmed whenever paths change meaning.
 */
#include "platform/ui/table/TableView.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/ui/Window.h"
#include "platform/ui/table/SectionHeaderView.h"
#include "platform/ui/table/TableViewCell.h"

namespace pellox::ui {
namespace {

constexpr double kGroupInset = 10;
constexpr double kGroupedHeaderTitle = 36, kGroupedFooterTitle = 30, kGroupedGap = 10;

// Strict on both sides: a span that merely touches the edge of the rectangle does not count as in
// sight.
bool intersects(double top, double bottom, const Rect& r) { return bottom > r.minY() && top < r.maxY(); }

// A height from the delegate: negative or not a number takes the default.
double chosen(double asked, double fallback) { return std::isfinite(asked) && asked >= 0 ? asked : fallback; }

}  // namespace

TableView::TableView(const Rect& frame, TableViewStyle style) : ScrollView(frame), style_(style) {
    setAlwaysBounceVertical(true);
    setBackgroundColor(style == TableViewStyle::Grouped ? Color::rgb(0xD6DAE0) : whiteColor());
    // In a grouped table these heights are the gaps around sections without a title, so they start
    // at 10 rather than at the plain table's value.
    if (style == TableViewStyle::Grouped) {
        sectionHeaderHeight_ = sectionFooterHeight_ = kGroupedGap;
        separatorColor_ = grayColor(0.67f);
    }
}

TableView::~TableView() = default;

void TableView::setDataSource(TableViewDataSource* source) {
    dataSource_ = source;
    invalidate();
}

void TableView::setDelegate(TableViewDelegate* delegate) {
    delegate_ = delegate;
    // The scroll view gets the same object, so one delegate serves both the scrolling and the
    // table calls.
    ScrollView::setDelegate(delegate);
    invalidate();
}

void TableView::setRowHeight(double h) {
    rowHeight_ = chosen(h, kTableRowHeight);
    invalidate();
}
void TableView::setSectionHeaderHeight(double h) {
    sectionHeaderHeight_ = chosen(h, 0);
    invalidate();
}
void TableView::setSectionFooterHeight(double h) {
    sectionFooterHeight_ = chosen(h, 0);
    invalidate();
}
void TableView::setSeparatorStyle(TableViewCellSeparatorStyle s) {
    separatorStyle_ = s;
    // Only cells on show need the new look now; the others get it from configure when tile places
    // them.
    for (auto& [path, cell] : visible_) configure(*cell, path);
}
void TableView::setSeparatorColor(const Color& c) {
    separatorColor_ = c;
    for (auto& [path, cell] : visible_) configure(*cell, path);
}

void TableView::setTableHeaderView(std::shared_ptr<View> view) {
    // The old view leaves before the pointer is replaced, or it would stay on screen with nothing
    // here referring to it. A null view simply removes the header.
    if (tableHeader_) tableHeader_->removeFromSuperview();
    tableHeader_ = std::move(view);
    if (tableHeader_) addSubview(tableHeader_);
    invalidate();
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
    if (tableFooter_) tableFooter_->removeFromSuperview();
    tableFooter_ = std::move(view);
    if (tableFooter_) addSubview(tableFooter_);
    invalidate();
}

void TableView::setFrame(const Rect& frame) {
    // The old width has to be read before the base class changes the frame. A change of height
    // alone leaves the measured positions valid, because they do not depend on it.
    const double oldWidth = bounds().size.width;
    ScrollView::setFrame(frame);
    if (frame.size.width != oldWidth) invalidate();  // header views and cells take the new width
}

// --- data ------------------------------------------------------------------------------

void TableView::invalidate() {
    // Nothing is measured here. The work waits for the next tile or geometry query, so several
    // changes in a row cost one rebuild.
    valid_ = false;
    setNeedsLayout();
}

void TableView::reloadData() {
    hideDeleteConfirmation();
    // Walks a copy of the map, so a change to visible_ while the cells are being taken out cannot
    // upset the loop.
    for (auto& [path, cell] : std::map(visible_)) enqueue(cell);
    visible_.clear();
    for (auto& s : sections_) {
        if (s.headerView) s.headerView->removeFromSuperview();
        if (s.footerView) s.footerView->removeFromSuperview();
    }
    sections_.clear();
    // Selection is dropped too, because after a full reload the same path may stand for different
    // data.
    selected_.reset();
    several_.clear();
    touched_.reset();
    invalidate();
}

// Dropping the cell from visible_ makes the row count as new, so tile asks the data source for it
// again. The selection is kept, as it is stored by path and not in the cell. Row heights are
// measured again for the whole table, and the animation argument has no effect.
void TableView::reloadRowsAtIndexPaths_withRowAnimation(const std::vector<IndexPath>& paths, TableViewRowAnimation) {
    for (const IndexPath& p : paths) {
        if (auto it = visible_.find(p); it != visible_.end()) {
            enqueue(it->second);
            visible_.erase(it);
        }
        if (confirming_ == p) hideDeleteConfirmation();
    }
    invalidate();
    // Inside beginUpdates and endUpdates the tiling is left to the outermost endUpdates.
    if (updates_ == 0) tile();
}

// Only rows that have a cell need reloading by path; the rest are fetched when they come into
// sight anyway. Section numbers outside the last measured layout are skipped.
void TableView::reloadSections_withRowAnimation(const std::vector<int>& sections, TableViewRowAnimation animation) {
    std::vector<IndexPath> paths;
    for (auto& [path, cell] : visible_) {
        if (std::find(sections.begin(), sections.end(), path.section) != sections.end()) paths.push_back(path);
    }
    for (int s : sections) {
        if (s >= 0 && s < static_cast<int>(sections_.size())) {
            for (auto* v : {sections_[static_cast<size_t>(s)].headerView.get(), sections_[static_cast<size_t>(s)].footerView.get()}) {
                if (v) v->removeFromSuperview();
            }
        }
    }
    reloadRowsAtIndexPaths_withRowAnimation(paths, animation);
}

// Cells that will animate are taken out of visible_ first. Otherwise adjustSelection would send
// them to the reuse pool, and the tiling it triggers could hand them out for other rows while they
// are still leaving.
void TableView::deleteRowsAtIndexPaths_withRowAnimation(const std::vector<IndexPath>& paths,
                                                        TableViewRowAnimation animation) {
    std::vector<std::shared_ptr<TableViewCell>> leaving;
    if (animation != TableViewRowAnimation::None) {
        for (const IndexPath& p : paths) {
            if (auto it = visible_.find(p); it != visible_.end()) {
                leaving.push_back(it->second);
                visible_.erase(it);
            }
        }
    }
    adjustSelection(paths, -1);
    for (auto& cell : leaving) letCellLeave(cell, animation);
}

void TableView::letCellLeave(const std::shared_ptr<TableViewCell>& cell, TableViewRowAnimation animation) {
    // The rows below close up at once; the deleted one goes on showing above them until
    // its animation ends, and takes no touches meanwhile.
    cell->setUserInteractionEnabled(false);
    // Tiling inserts new cells at the back, and this puts the leaving cell above the rows that
    // have moved into its place.
    bringSubviewToFront(cell.get());
    // The animation may outlive the table, so the completion holds the table weakly. It holds the
    // cell strongly, since visible_ no longer does.
    std::weak_ptr<View> weak = weak_from_this();
    View::animateWithDuration(
        kTableRowAnimationMs / 1000.0,
        [&] {
            const bool left = animation == TableViewRowAnimation::Left;
            // Left and Right slide the cell by its own width; the other animations fade it out.
            if (!left && animation != TableViewRowAnimation::Right) return cell->setAlpha(0);
            Rect f = cell->frame();
            f.origin.x += left ? -f.size.width : f.size.width;
            cell->setFrame(f);
        },
        [weak, cell](bool) {
            cell->setUserInteractionEnabled(true);
            auto table = std::static_pointer_cast<TableView>(weak.lock());
            // Only a cell still inside this table goes to the reuse pool. If the table is gone or
            // the cell has moved to another parent, it is just detached.
            if (table && cell->superview() == table.get()) table->enqueue(cell);
            else cell->removeFromSuperview();
        });
}

void TableView::insertRowsAtIndexPaths_withRowAnimation(const std::vector<IndexPath>& paths, TableViewRowAnimation) {
    adjustSelection(paths, +1);
}

// Works out where the selected rows end up, then drops every visible cell, because after the shift
// the paths in visible_ no longer name the same rows. The data source must already hold the new
// rows when this runs outside an update block, as tile asks it at once.
void TableView::adjustSelection(const std::vector<IndexPath>& paths, int direction) {
    // The rows after a deleted (or inserted) one move up (or down) with the selection.
    std::vector<IndexPath> sorted = paths;
    std::sort(sorted.begin(), sorted.end());
    // Deleted paths use the old numbering: with row 5 selected, deleting 1 and 3 gives a shift of
    // 2 and row 3. Inserted paths use the new numbering, hence the running shift in the test: with
    // row 2 selected, inserting 0 and 3 counts both, since 3 <= 2 + 1, and gives row 4. The paths
    // must be in ascending order for this. A deleted row loses its selection.
    auto moved = [&](IndexPath sel) -> std::optional<IndexPath> {
        int shift = 0;
        for (const IndexPath& p : sorted) {
            if (p.section != sel.section) continue;
            if (direction < 0 && p.row == sel.row) return std::nullopt;
            if (direction < 0 ? p.row < sel.row : p.row <= sel.row + shift) ++shift;
        }
        sel.row += direction * shift;
        return sel;
    };
    const std::optional<IndexPath> sel = selected_ ? moved(*selected_) : std::nullopt;
    std::set<IndexPath> several;
    for (const IndexPath& p : several_) {
        if (auto m = moved(p)) several.insert(*m);
    }
    hideDeleteConfirmation();
    for (auto& [path, cell] : std::map(visible_)) enqueue(cell);
    visible_.clear();
    selected_ = sel;
    several_ = std::move(several);
    invalidate();
    if (updates_ == 0) tile();
}

void TableView::beginUpdates() { ++updates_; }

void TableView::endUpdates() {
    // Calls nest, and only the outermost one tiles. A call without a matching beginUpdates is
    // ignored, so the counter never drops below zero.
    if (updates_ > 0 && --updates_ == 0) tile();
}

double TableView::contentWidth() const { return bounds().size.width; }

// Measures the whole table from top to bottom, with y as the running edge: table header, then for
// each section its header, rows and footer, then the table footer. While it runs, rebuilding_
// makes tile return at once and sends the count queries straight to the data source, because
// sections_ still holds the previous layout.
void TableView::rebuild() {
    rebuilding_ = true;
    // Keeps the table alive should one of the callbacks below release its last owner; tile does
    // the same.
    auto keep = weak_from_this().lock();
    for (auto& s : sections_) {
        if (s.headerView) s.headerView->removeFromSuperview();
        if (s.footerView) s.footerView->removeFromSuperview();
    }
    std::vector<Section> sections;
    const bool grouped = style_ == TableViewStyle::Grouped;
    const int n = dataSource_ ? std::max(0, dataSource_->numberOfSectionsInTableView(*this)) : 0;
    double y = tableHeader_ ? tableHeader_->bounds().size.height : 0;
    for (int i = 0; i < n; ++i) {
        Section s;
        s.top = y;
        s.headerTitle = dataSource_->tableView_titleForHeaderInSection(*this, i);
        s.footerTitle = dataSource_->tableView_titleForFooterInSection(*this, i);
        if (delegate_) {
            s.headerView = delegate_->tableView_viewForHeaderInSection(*this, i);
            s.footerView = delegate_->tableView_viewForFooterInSection(*this, i);
        }
        // Defaults: a title or a view gets the section height; a grouped section always
        // has a gap above and below.
        const double headerDefault = grouped ? (s.headerTitle.empty() || s.headerView ? sectionHeaderHeight_ : kGroupedHeaderTitle)
                                     : (!s.headerTitle.empty() || s.headerView ? sectionHeaderHeight_ : 0);
        const double footerDefault = grouped ? (s.footerTitle.empty() || s.footerView ? sectionFooterHeight_ : kGroupedFooterTitle)
                                     : (!s.footerTitle.empty() || s.footerView ? sectionFooterHeight_ : 0);
        s.headerHeight = chosen(delegate_ ? delegate_->tableView_heightForHeaderInSection(*this, i) : -1, headerDefault);
        // The built-in view is made only when the delegate gave none, and not for a height of 0,
        // which is how a delegate can hide a title.
        if (!s.headerView && !s.headerTitle.empty() && s.headerHeight > 0) {
            s.headerView = std::make_shared<SectionHeaderView>(s.headerTitle, grouped, false);
        }
        y += s.headerHeight;
        const int rows = std::max(0, dataSource_->tableView_numberOfRowsInSection(*this, i));
        for (int r = 0; r < rows; ++r) {
            // Without a delegate the -1 makes chosen fall back to the common row height. A height
            // of 0 is accepted as it is.
            const double h = chosen(delegate_ ? delegate_->tableView_heightForRowAtIndexPath(*this, {i, r}) : -1, rowHeight_);
            s.rowTops.push_back(y);
            s.rowHeights.push_back(h);
            y += h;
        }
        s.footerTop = y;
        s.footerHeight = chosen(delegate_ ? delegate_->tableView_heightForFooterInSection(*this, i) : -1, footerDefault);
        if (!s.footerView && !s.footerTitle.empty() && s.footerHeight > 0) {
            s.footerView = std::make_shared<SectionHeaderView>(s.footerTitle, grouped, true);
        }
        y += s.footerHeight;
        s.bottom = y;
        sections.push_back(std::move(s));
    }
    // The new layout replaces the old one in a single step, after the last callback. The checks
    // with exists below rely on it being in place.
    sections_ = std::move(sections);
    contentHeight_ = y + (tableFooter_ ? tableFooter_->bounds().size.height : 0);
    // Rows that no longer exist lose their cells, their selection and their confirmation.
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (!exists(it->first)) {
            enqueue(it->second);
            it = visible_.erase(it);
        } else {
            ++it;
        }
    }
    if (selected_ && !exists(*selected_)) selected_.reset();
    std::erase_if(several_, [this](const IndexPath& p) { return !exists(p); });
    if (confirming_ && !exists(*confirming_)) {
        confirming_.reset();
        swipeConfirming_ = false;
    }
    valid_ = true;
    rebuilding_ = false;
}

// Tests against the layout last measured, not against the data source, so callers that need fresh
// answers rebuild first.
bool TableView::exists(const IndexPath& p) {
    return p.section >= 0 && p.section < static_cast<int>(sections_.size()) && p.row >= 0 &&
           p.row < static_cast<int>(sections_[static_cast<size_t>(p.section)].rowTops.size());
}

// A grouped table 320 wide puts its rows at x 10 with a width of 300. The width stops at 0 in a
// table narrower than both insets. The row must exist, as the index is not checked here.
Rect TableView::rowRect(const Section& s, int row) const {
    const double inset = style_ == TableViewStyle::Grouped ? kGroupInset : 0;
    const size_t r = static_cast<size_t>(row);
    return Rect(inset, s.rowTops[r], std::max(0.0, contentWidth() - 2 * inset), s.rowHeights[r]);
}

void TableView::enqueue(const std::shared_ptr<TableViewCell>& cell) {
    cell->removeFromSuperview();
    if (cell->reuseIdentifier().empty()) return;  // such cells are never handed out again
    auto& pool = reuse_[cell->reuseIdentifier()];
    // A cell may be returned more than once; a second entry in the pool would let two rows receive
    // the same cell.
    if (std::find(pool.begin(), pool.end(), cell) == pool.end()) pool.push_back(cell);
}

// Hands out the cell returned last and takes it out of the pool. Null means none is waiting under
// this identifier, and the data source has to make one.
std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    auto it = reuse_.find(identifier);
    if (it == reuse_.end() || it->second.empty()) return nullptr;
    auto cell = it->second.back();
    it->second.pop_back();
    cell->prepareForReuse();
    return cell;
}

void TableView::configure(TableViewCell& cell, const IndexPath& path) {
    using Pos = TableViewCell::GroupPosition;
    Pos pos = Pos::None;
    if (style_ == TableViewStyle::Grouped && exists(path)) {
        const int rows = static_cast<int>(sections_[static_cast<size_t>(path.section)].rowTops.size());
        // A single row is both first and last, so it is tested before the others. With three rows
        // the result is Top, Middle and Bottom.
        pos = rows == 1 ? Pos::Single : path.row == 0 ? Pos::Top : path.row == rows - 1 ? Pos::Bottom : Pos::Middle;
    }
    cell.setTableLook(pos, separatorStyle_ == TableViewCellSeparatorStyle::None ? clearColor() : separatorColor_);
}

std::shared_ptr<View> TableView::sectionView(int section, bool header) {
    if (section < 0 || section >= static_cast<int>(sections_.size())) return nullptr;
    Section& s = sections_[static_cast<size_t>(section)];
    return header ? s.headerView : s.footerView;
}

// --- tiling ----------------------------------------------------------------------------

void TableView::layoutSubviews() { tile(); }

void TableView::tile() {
    // Callbacks and size changes made below can ask for layout again. The flags turn such nested
    // calls into no-ops, so visible_ and sections_ are not walked by two passes at once.
    if (tiling_ || rebuilding_) return;
    tiling_ = true;
    auto keep = weak_from_this().lock();
    if (!valid_) rebuild();
    applyContentSize(false);
    const double width = contentWidth();
    const Rect vis = bounds();

    // The rows in sight now; cells of rows out of sight go back for reuse first, so that
    // the data source can hand them out again.
    std::set<IndexPath> wanted;
    for (int si = 0; si < static_cast<int>(sections_.size()); ++si) {
        const Section& s = sections_[static_cast<size_t>(si)];
        if (!intersects(s.top, s.bottom, vis)) continue;
        // Finds the first row that can be in sight by binary search, as the tops ascend. With rows
        // of 44 from 0 and the view starting at 100, the first top beyond it is 132, so the search
        // steps back one to the row at 88, which is still partly in sight.
        auto first = std::upper_bound(s.rowTops.begin(), s.rowTops.end(), vis.minY());
        size_t r = first == s.rowTops.begin() ? 0 : static_cast<size_t>(first - s.rowTops.begin()) - 1;
        for (; r < s.rowTops.size() && s.rowTops[r] < vis.maxY(); ++r) {
            if (intersects(s.rowTops[r], s.rowTops[r] + s.rowHeights[r], vis)) wanted.insert({si, static_cast<int>(r)});
        }
    }
    // The row being typed in stays while it passes out of sight, and the typing with it.
    if (const View* focus = window() ? window()->firstResponder() : nullptr) {
        for (const auto& [path, cell] : visible_)
            if (focus->isDescendantOfView(cell.get())) wanted.insert(path);
    }
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (!wanted.count(it->first)) {
            enqueue(it->second);
            it = visible_.erase(it);
        } else {
            ++it;
        }
    }
    for (const IndexPath& p : wanted) {
        auto it = visible_.find(p);
        std::shared_ptr<TableViewCell> cell;
        const bool fresh = it == visible_.end();
        if (fresh) {
            cell = dataSource_ ? dataSource_->tableView_cellForRowAtIndexPath(*this, p) : nullptr;
            if (!cell || !valid_) continue;  // the data source may have reloaded meanwhile
            if (auto pool = reuse_.find(cell->reuseIdentifier()); pool != reuse_.end()) {
                // Left in the pool, this cell could be handed out for a second row while it is
                // showing in this one.
                std::erase(pool->second, cell);  // a cell the screen kept and gave again
            }
            // Stored before the delegate calls below, so a delegate that asks for this row's cell
            // finds it: the nested tile returns at once and the lookup reads visible_.
            visible_[p] = cell;
            const auto style = editingStyleFor(p);
            const bool indent = style != TableViewCellEditingStyle::None &&
                                (!delegate_ || delegate_->tableView_shouldIndentWhileEditingRowAtIndexPath(*this, p));
            cell->setEditingStyle(style, indent);
            cell->setEditing_animated(editing_, false);
            // Selection lives in the table, so a reused cell has to be told its state each time it
            // is given to a row.
            cell->setSelected_animated(selected_ == p || several_.count(p), false);
            if (delegate_) cell->setIndentationLevel(delegate_->tableView_indentationLevelForRowAtIndexPath(*this, p));
        } else {
            cell = it->second;
        }
        // Cells that stay are updated as well, since a rebuild may have changed their position in
        // the group or their frame.
        configure(*cell, p);
        cell->setFrame(rowRect(sections_[static_cast<size_t>(p.section)], p.row));
        // Rows go in at the back, which keeps them under headers, footers and cells that are
        // animating out.
        if (cell->superview() != this) insertSubview_atIndex(cell, 0);
        // Called once the cell has its look, frame and parent, so that what the delegate changes
        // is not overwritten by the setup above.
        if (fresh && delegate_) delegate_->tableView_willDisplayCell_forRowAtIndexPath(*this, *cell, p);
        // A row that scrolled away with its confirmation showing gets it back with its new cell.
        if (fresh && confirming_ == p) {
            cell->showDeleteConfirmation(deleteTitleFor(p));
        }
    }

    // Headers and footers of the sections in sight; a plain table's header stays at the
    // top while its rows pass under it, until the next section pushes it away.
    const bool plain = style_ == TableViewStyle::Plain;
    for (const Section& s : sections_) {
        if (s.headerView) {
            double y = s.top;
            // Take a section from 0 to 400 with a header of 22 and no inset. Scrolled to 100, the
            // header sits at 100; scrolled to 390, it is held at 400 - 22 = 378, so the section's
            // end pushes it 12 out of sight.
            if (plain) y = std::min(std::max(s.top, vis.minY() + contentInset().top), s.bottom - s.headerHeight);
            const bool shown = s.headerHeight > 0 && intersects(y, y + s.headerHeight, vis);
            if (shown) {
                s.headerView->setFrame(Rect(0, y, width, s.headerHeight));
                if (s.headerView->superview() != this) addSubview(s.headerView);
                else bringSubviewToFront(s.headerView.get());
            } else if (s.headerView->superview() == this) {
                s.headerView->removeFromSuperview();
            }
        }
        if (s.footerView) {
            // Footers are not pinned; they scroll with the rows in both styles.
            const bool shown = s.footerHeight > 0 && intersects(s.footerTop, s.bottom, vis);
            if (shown) {
                s.footerView->setFrame(Rect(0, s.footerTop, width, s.footerHeight));
                if (s.footerView->superview() != this) addSubview(s.footerView);
            } else if (s.footerView->superview() == this) {
                s.footerView->removeFromSuperview();
            }
        }
    }
    if (tableHeader_) tableHeader_->setFrame(Rect(0, 0, width, tableHeader_->bounds().size.height));
    if (tableFooter_) {
        // The footer follows the last section directly, or the table header when there are no
        // sections.
        tableFooter_->setFrame(Rect(0, sections_.empty() ? (tableHeader_ ? tableHeader_->bounds().size.height : 0)
                                                         : sections_.back().bottom,
                                    width, tableFooter_->bounds().size.height));
    }
    tiling_ = false;
}

// --- queries ---------------------------------------------------------------------------

int TableView::numberOfSections() {
    // During a rebuild the stored sections are out of date, so a delegate asking from inside a
    // callback gets its answer from the data source.
    if (rebuilding_) return dataSource_ ? std::max(0, dataSource_->numberOfSectionsInTableView(*this)) : 0;
    if (!valid_) rebuild();
    return static_cast<int>(sections_.size());
}

int TableView::numberOfRowsInSection(int section) {
    if (rebuilding_) return dataSource_ ? std::max(0, dataSource_->tableView_numberOfRowsInSection(*this, section)) : 0;
    if (!valid_) rebuild();
    if (section < 0 || section >= static_cast<int>(sections_.size())) return 0;
    return static_cast<int>(sections_[static_cast<size_t>(section)].rowTops.size());
}

// Like the other rectangle queries, this measures if needed but creates no cells. An index outside
// the table gives an empty rectangle.
Rect TableView::rectForSection(int section) {
    if (!valid_) rebuild();
    if (section < 0 || section >= static_cast<int>(sections_.size())) return {};
    const Section& s = sections_[static_cast<size_t>(section)];
    return Rect(0, s.top, contentWidth(), s.bottom - s.top);
}

Rect TableView::rectForRowAtIndexPath(const IndexPath& p) {
    if (!valid_) rebuild();
    if (!exists(p)) return {};
    return rowRect(sections_[static_cast<size_t>(p.section)], p.row);
}

Rect TableView::rectForHeaderInSection(int section) {
    if (!valid_) rebuild();
    if (section < 0 || section >= static_cast<int>(sections_.size())) return {};
    const Section& s = sections_[static_cast<size_t>(section)];
    return Rect(0, s.top, contentWidth(), s.headerHeight);
}

Rect TableView::rectForFooterInSection(int section) {
    if (!valid_) rebuild();
    if (section < 0 || section >= static_cast<int>(sections_.size())) return {};
    const Section& s = sections_[static_cast<size_t>(section)];
    return Rect(0, s.footerTop, contentWidth(), s.footerHeight);
}

// Only rows count: a point on a header, on a footer or in the side margin of a grouped table gives
// no path. Tops are inclusive and bottoms exclusive, so a point on a shared edge belongs to the
// lower row. With rows of 44 at 36 and 80, y 90 finds the second row and y 10 finds none.
std::optional<IndexPath> TableView::indexPathForRowAtPoint(const Point& p) {
    if (!valid_) rebuild();
    for (int si = 0; si < static_cast<int>(sections_.size()); ++si) {
        const Section& s = sections_[static_cast<size_t>(si)];
        if (p.y < s.top || p.y >= s.bottom || s.rowTops.empty()) continue;
        auto it = std::upper_bound(s.rowTops.begin(), s.rowTops.end(), p.y);
        if (it == s.rowTops.begin()) return std::nullopt;
        const int r = static_cast<int>(it - s.rowTops.begin()) - 1;
        if (p.y >= s.rowTops[static_cast<size_t>(r)] + s.rowHeights[static_cast<size_t>(r)]) return std::nullopt;
        const Rect rr = rowRect(s, r);
        if (p.x < rr.minX() || p.x >= rr.maxX()) return std::nullopt;
        return IndexPath{si, r};
    }
    return std::nullopt;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell* cell) {
    // Tiling first brings visible_ up to date; the other cell queries do the same. Called from
    // within tile it returns at once, and the lookup sees the cells placed so far.
    tile();
    for (auto& [path, c] : visible_) {
        if (c.get() == cell) return path;
    }
    return std::nullopt;
}

// The paths come out in table order, by section and then by row. A row being typed in is included
// even when it is out of sight.
std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
    tile();
    std::vector<IndexPath> out;
    for (auto& [path, c] : visible_) out.push_back(path);
    return out;
}

std::vector<TableViewCell*> TableView::visibleCells() {
    tile();
    std::vector<TableViewCell*> out;
    for (auto& [path, c] : visible_) out.push_back(c.get());
    return out;
}

// Null for a row that has no cell at the moment, which includes existing rows that are out of
// sight.
TableViewCell* TableView::cellForRowAtIndexPath(const IndexPath& p) {
    tile();
    auto it = visible_.find(p);
    return it == visible_.end() ? nullptr : it->second.get();
}

void TableView::scrollToRowAtIndexPath_atScrollPosition_animated(const IndexPath& p, TableViewScrollPosition position,
                                                                 bool animated) {
    if (!valid_) rebuild();
    if (!exists(p)) return;
    const Rect r = rectForRowAtIndexPath(p);
    if (position == TableViewScrollPosition::None) return scrollRectToVisible_animated(r, animated);
    const double h = visibleHeight();  // above the keyboard for a list that keeps clear of it
    double y = r.minY();
    // A plain table's pinned header would cover the row's top.
    if (position == TableViewScrollPosition::Top && style_ == TableViewStyle::Plain) {
        // With a row at 500 and a header of 22 the target is 478, so the row starts just below the
        // header.
        y -= sections_[static_cast<size_t>(p.section)].headerHeight;
    }
    // For a row from 1000 to 1044 and a visible height of 400, the middle gives 1022 - 200 = 822
    // and the bottom gives 644.
    if (position == TableViewScrollPosition::Middle) y = r.minY() + r.size.height / 2 - h / 2;
    if (position == TableViewScrollPosition::Bottom) y = r.maxY() - h;
    // A rebuild changes only the table's own figures. The scroll view must get the new size before
    // the target is clamped, or the clamp could use the old range.
    applyContentSize(true);
    setContentOffset_animated({contentOffset().x, verticalRange().clamp(y)}, animated);
}

void TableView::applyContentSize(bool always) {
    const Size size{contentWidth(), contentHeight_};
    if (always || !(contentSize() == size)) setContentSize(size);
    // Ends as the top of the last row in the last section that has rows, or as the content height
    // when the table has none.
    lastRowTop_ = contentHeight_;
    for (const Section& s : sections_)
        if (!s.rowTops.empty()) lastRowTop_ = s.rowTops.back();
}

}  // namespace pellox::ui
