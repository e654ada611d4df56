// The table's touches, selection and edit mode.
#include <cmath>
#include <utility>

#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"

namespace pellox::ui {
namespace {

// The highlighted row is dropped once the finger is more than this far from its start in a
// straight line; a swipe ends once it is more than this far up or down.
constexpr double kTouchSlop = 10;
// A swipe runs this far sideways, mostly level, before the row's confirmation opens.
constexpr double kSwipeDistance = 30;

}  // namespace

// --- selection -------------------------------------------------------------------------

void TableView::selectRowAtIndexPath_animated_scrollPosition(const std::optional<IndexPath>& path, bool animated,
                                                             TableViewScrollPosition position) {
    // Asking for the row already selected does nothing at all, not even the scroll to the given
    // position.
    if (selected_ == path) return;
    if (selected_) {
        if (TableViewCell* old = cellForRowAtIndexPath(*selected_)) old->setSelected_animated(false, animated);
    }
    // The old selection is gone from here on, so a null path, or one that does not exist, simply
    // clears it. The delegate is told of none of this.
    selected_.reset();
    if (!path || !exists(*path)) return;
    selected_ = path;
    if (TableViewCell* cell = cellForRowAtIndexPath(*path)) cell->setSelected_animated(true, animated);
    if (position != TableViewScrollPosition::None) scrollToRowAtIndexPath_atScrollPosition_animated(*path, position, animated);
}

void TableView::deselectRowAtIndexPath_animated(const IndexPath& path, bool animated) {
    // Looks at the single selection only; rows in several_ are left as they are.
    if (selected_ != path) return;
    selected_.reset();
    if (TableViewCell* cell = cellForRowAtIndexPath(path)) cell->setSelected_animated(false, animated);
}

std::vector<IndexPath> TableView::indexPathsForSelectedRows() const {
    // Merging into a copied set lists a row held in both places once, and gives the paths in their
    // sorted order.
    std::set<IndexPath> all = several_;
    if (selected_) all.insert(*selected_);
    return {all.begin(), all.end()};
}

// A tap's selection in the order the delegate hears it: will select, will deselect and did
// deselect for the old row, did select.
void TableView::selectByUser(const IndexPath& touchedPath) {
    // A delegate call may release the table's last owner; this pointer keeps the members valid
    // until the method returns.
    auto keep = weak_from_this().lock();
    if (selectsSeveral(touchedPath)) return toggleSeveral(touchedPath);
    std::optional<IndexPath> path = touchedPath;
    if (delegate_) path = delegate_->tableView_willSelectRowAtIndexPath(*this, touchedPath);
    // The delegate may name another row or have changed the rows, so its answer is checked before
    // use.
    if (!path || !exists(*path)) return;
    // The old selection goes first, unless the delegate keeps it.
    if (selected_ && *selected_ != *path) {
        // A copy, because deselecting empties selected_ while the path is still needed for the
        // delegate.
        const IndexPath old = *selected_;
        const auto allowed = delegate_ ? delegate_->tableView_willDeselectRowAtIndexPath(*this, old) : old;
        // Here an answer naming any row gives consent. The second test skips the deselection if
        // the delegate changed the selection itself during the call.
        if (allowed && selected_ == old) {
            deselectRowAtIndexPath_animated(old, false);
            if (delegate_) delegate_->tableView_didDeselectRowAtIndexPath(*this, old);
        }
    }
    // The deselection calls may have removed rows too, so the check is repeated.
    if (!exists(*path)) return;
    selected_ = *path;
    if (TableViewCell* cell = cellForRowAtIndexPath(*path)) cell->setSelected_animated(true, false);
    // A tap on the row already selected skips the deselection above but is still told here.
    if (delegate_) delegate_->tableView_didSelectRowAtIndexPath(*this, *path);
}

// --- touches ---------------------------------------------------------------------------

void TableView::touchesBegan(const TouchSet& touches, const TouchEvent&) {
    // touched_ is the row a lift would select, swipeRow_ the row a sideways move would open. Both
    // start empty, so a touch that only stopped scrolling does nothing later.
    touched_.reset();
    swipeRow_.reset();
    if (touches.empty() || touchStoppedScrolling()) return;
    touchStart_ = touches.front().locationInView(this);
    const std::optional<IndexPath> row = indexPathForRowAtPoint(touchStart_);
    // Noted before the selection checks, so a row can be swiped even where it cannot be selected.
    if (!editing_) swipeRow_ = row;
    // A touch anywhere on the table closes an open delete confirmation; it selects nothing,
    // though it may still swipe open another row.
    if (confirming_) {
        hideDeleteConfirmation();
        return;
    }
    // In edit mode a row with the multiple selection style stays tappable even when selection
    // during editing is off.
    const bool selectable = editing_ ? allowsSelectionDuringEditing_ || (row && selectsSeveral(*row)) : allowsSelection_;
    if (!selectable) return;
    touched_ = row;
    if (!touched_) return;
    TableViewCell* cell = cellForRowAtIndexPath(*touched_);
    if (cell && !cell->isUserInteractionEnabled()) {
        touched_.reset();  // a row that takes no touches is not selected either
        return;
    }
    if (cell) cell->setHighlighted_animated(true, false);
}

void TableView::touchesMoved(const TouchSet& touches, const TouchEvent&) {
    if (touches.empty()) return;
    const Point p = touches.front().locationInView(this);
    const double dx = std::fabs(p.x - touchStart_.x), dy = std::fabs(p.y - touchStart_.y);
    // Tested before the swipe distance: a move of 40 across and 12 down is a scroll. The row stays
    // dropped for the rest of the touch, even if the finger comes back level.
    if (swipeRow_ && dy > kTouchSlop) swipeRow_.reset();  // the finger scrolls instead
    if (swipeRow_ && dx >= kSwipeDistance) {
        const IndexPath row = *swipeRow_;
        swipeRow_.reset();
        // Forgetting the touched row keeps the lift that ends the swipe from selecting it.
        if (touched_) {
            if (TableViewCell* cell = cellForRowAtIndexPath(*touched_)) cell->setHighlighted_animated(false, false);
            touched_.reset();
        }
        beginSwipeEditing(row);
        return;
    }
    // A move of 12 across and 3 down is about 12.4 long: the highlight goes, but swipeRow_ stays
    // and can still reach the swipe distance.
    if (!touched_ || std::hypot(dx, dy) <= kTouchSlop) return;
    if (TableViewCell* cell = cellForRowAtIndexPath(*touched_)) cell->setHighlighted_animated(false, false);
    touched_.reset();
}

void TableView::touchesEnded(const TouchSet& touches, const TouchEvent&) {
    swipeRow_.reset();
    if (!touched_ || touches.empty()) return;
    const IndexPath path = *touched_;
    // Cleared before selectByUser, so the delegate calls it makes find no touch in progress.
    touched_.reset();
    if (TableViewCell* cell = cellForRowAtIndexPath(path)) cell->setHighlighted_animated(false, false);
    // A lift within the slop can still fall on a neighbouring row, or on none; then nothing is
    // selected.
    if (indexPathForRowAtPoint(touches.front().locationInView(this)) != path) return;
    selectByUser(path);
}

void TableView::touchesCancelled(const TouchSet&, const TouchEvent&) {
    swipeRow_.reset();
    if (!touched_) return;
    if (TableViewCell* cell = cellForRowAtIndexPath(*touched_)) cell->setHighlighted_animated(false, false);
    touched_.reset();
}

// --- editing ---------------------------------------------------------------------------

void TableView::setEditing_animated(bool editing, bool animated) {
    if (editing_ == editing) return;
    // Closed while editing_ still has its old value, so a delegate told of a swipe's end sees the
    // mode the swipe began in.
    hideDeleteConfirmation();
    editing_ = editing;
    // A selection that editing does not allow goes (the delegate is not told).
    if (editing && !allowsSelectionDuringEditing_ && selected_) deselectRowAtIndexPath_animated(*selected_, animated);
    // Rows selected together belong to the edit mode and go with it, untold.
    if (!editing) {
        // The set is emptied before the loop, which runs over the rows taken out of it.
        for (const IndexPath& p : std::exchange(several_, {})) {
            if (auto it = visible_.find(p); it != visible_.end()) it->second->setSelected_animated(false, animated);
        }
    }
    for (auto& [path, cell] : visible_) cell->setEditing_animated(editing, animated);
    setNeedsLayout();
}

void TableView::hideDeleteConfirmation() {
    if (!confirming_) return;
    auto keep = weak_from_this().lock();
    const IndexPath path = *confirming_;
    // Only a confirmation opened by a swipe has its end told. Taking the flag and clearing it
    // together means it is told once.
    const bool tell = std::exchange(swipeConfirming_, false);
    if (auto it = visible_.find(path); it != visible_.end()) it->second->hideDeleteConfirmation();
    confirming_.reset();
    // Told last, when confirming_ is already empty, so the delegate may open another row.
    if (tell && delegate_) delegate_->tableView_didEndEditingRowAtIndexPath(*this, path);
}

TableViewCellEditingStyle TableView::editingStyleFor(const IndexPath& path) {
    // The data source can refuse first; the delegate is asked for a style only for rows that may
    // be edited.
    if (!dataSource_ || !dataSource_->tableView_canEditRowAtIndexPath(*this, path)) return TableViewCellEditingStyle::None;
    return delegate_ ? delegate_->tableView_editingStyleForRowAtIndexPath(*this, path) : TableViewCellEditingStyle::Delete;
}

void TableView::beginSwipeEditing(const IndexPath& path) {
    if (editing_ || !dataSource_ || !exists(path) || !dataSource_->tableViewTakesEditingCommits(*this)) return;
    if (editingStyleFor(path) != TableViewCellEditingStyle::Delete) return;
    auto keep = weak_from_this().lock();
    // The previous row's end is thus told before this row's beginning.
    hideDeleteConfirmation();  // one row at a time
    if (delegate_) delegate_->tableView_willBeginEditingRowAtIndexPath(*this, path);
    TableViewCell* cell = cellForRowAtIndexPath(path);  // the delegate may have reloaded the row
    // The delegate may also have turned edit mode on, where swipes do not apply.
    if (editing_ || !cell) return;
    confirming_ = path;
    swipeConfirming_ = true;
    cell->showDeleteConfirmation(deleteTitleFor(path));
}

std::string TableView::deleteTitleFor(const IndexPath& path) {
    return delegate_ ? delegate_->tableView_titleForDeleteConfirmationButtonForRowAtIndexPath(*this, path) : "删除";
}

bool TableView::selectsSeveral(const IndexPath& path) {
    // The row's existence is tested first, so neither the data source nor the delegate is asked
    // about a missing row.
    return editing_ && exists(path) && editingStyleFor(path) == TableViewCellEditingStyle::MultipleSelection;
}

void TableView::toggleSeveral(const IndexPath& path) {
    auto keep = weak_from_this().lock();
    if (several_.count(path)) {
        // Stricter than selectByUser: the answer must be this very row, and nothing or another row
        // keeps it selected.
        if (delegate_ && delegate_->tableView_willDeselectRowAtIndexPath(*this, path) != path) return;
        several_.erase(path);
        if (TableViewCell* cell = cellForRowAtIndexPath(path)) cell->setSelected_animated(false, false);
        if (delegate_) delegate_->tableView_didDeselectRowAtIndexPath(*this, path);
        return;
    }
    const std::optional<IndexPath> chosen = delegate_ ? delegate_->tableView_willSelectRowAtIndexPath(*this, path) : path;
    // A row the delegate names instead must itself take multiple selection.
    if (!chosen || !selectsSeveral(*chosen)) return;
    several_.insert(*chosen);
    if (TableViewCell* cell = cellForRowAtIndexPath(*chosen)) cell->setSelected_animated(true, false);
    if (delegate_) delegate_->tableView_didSelectRowAtIndexPath(*this, *chosen);
}

void TableView::editingControlTapped(TableViewCell& cell) {
    auto keep = weak_from_this().lock();
    const auto path = indexPathForCell(&cell);
    if (!path || !editing_) return;
    const auto style = delegate_ ? delegate_->tableView_editingStyleForRowAtIndexPath(*this, *path)
                                 : TableViewCellEditingStyle::Delete;
    if (style == TableViewCellEditingStyle::MultipleSelection) return toggleSeveral(*path);
    // An insert is committed at once, without a confirmation.
    if (style == TableViewCellEditingStyle::Insert) {
        hideDeleteConfirmation();
        if (dataSource_) dataSource_->tableView_commitEditingStyle_forRowAtIndexPath(*this, style, *path);
        return;
    }
    if (style != TableViewCellEditingStyle::Delete) return;
    // The minus opens the row's confirmation, or closes it again.
    const bool wasOpen = confirming_ == path;
    hideDeleteConfirmation();
    if (wasOpen) return;
    // swipeConfirming_ is not set here, so the delegate is not told when this confirmation closes.
    confirming_ = path;
    cell.showDeleteConfirmation(deleteTitleFor(*path));
}

void TableView::deleteConfirmed(TableViewCell& cell) {
    auto keep = weak_from_this().lock();
    const auto path = indexPathForCell(&cell);
    // Ignores a button whose row is no longer the one being confirmed.
    if (!path || confirming_ != path) return;
    const bool swiped = std::exchange(swipeConfirming_, false);  // its end is told after the commit
    // Closed before the commit, since the data source may then remove rows and confirming_ would
    // name the wrong one.
    hideDeleteConfirmation();
    if (dataSource_) {
        dataSource_->tableView_commitEditingStyle_forRowAtIndexPath(*this, TableViewCellEditingStyle::Delete, *path);
    }
    // The path dates from before the commit; if the row was deleted, it may now name the row that
    // followed.
    if (swiped && delegate_) delegate_->tableView_didEndEditingRowAtIndexPath(*this, *path);
}

void TableView::accessoryTapped(TableViewCell& cell) {
    auto keep = weak_from_this().lock();
    // The tap is only passed on; the selection does not change.
    if (const auto path = indexPathForCell(&cell); path && delegate_) {
        delegate_->tableView_accessoryButtonTappedForRowWithIndexPath(*this, *path);
    }
}

}  // namespace pellox::ui
