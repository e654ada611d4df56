// The table's touches, selection and edit mode.
#include <cmath>

#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"

namespace pellox::ui {
namespace {

constexpr double kTouchSlop = 10;

}  // namespace

// --- selection -------------------------------------------------------------------------

void TableView::selectRowAtIndexPath_animated_scrollPosition(const std::optional<IndexPath>& path, bool animated,
                                                             TableViewScrollPosition position) {
    if (selected_ == path) return;
    if (selected_) {
        if (TableViewCell* old = cellForRowAtIndexPath(*selected_)) old->setSelected_animated(false, animated);
    }
    selected_.reset();
    if (!path || !exists(*path)) return;
    selected_ = path;
    if (TableViewCell* cell = cellForRowAtIndexPath(*path)) cell->setSelected_animated(true, animated);
    if (position != TableViewScrollPosition::None) scrollToRowAtIndexPath_atScrollPosition_animated(*path, position, animated);
}

void TableView::deselectRowAtIndexPath_animated(const IndexPath& path, bool animated) {
    if (selected_ != path) return;
    selected_.reset();
    if (TableViewCell* cell = cellForRowAtIndexPath(path)) cell->setSelected_animated(false, animated);
}

void TableView::selectByUser(const IndexPath& touchedPath) {
    auto keep = weak_from_this().lock();
    std::optional<IndexPath> path = touchedPath;
    if (delegate_) path = delegate_->tableView_willSelectRowAtIndexPath(*this, touchedPath);
    if (!path || !exists(*path)) return;
    // The old selection goes first, unless the delegate keeps it.
    if (selected_ && *selected_ != *path) {
        const IndexPath old = *selected_;
        const auto allowed = delegate_ ? delegate_->tableView_willDeselectRowAtIndexPath(*this, old) : old;
        if (allowed && selected_ == old) {
            deselectRowAtIndexPath_animated(old, false);
            if (delegate_) delegate_->tableView_didDeselectRowAtIndexPath(*this, old);
        }
    }
    if (!exists(*path)) return;
    selected_ = *path;
    if (TableViewCell* cell = cellForRowAtIndexPath(*path)) cell->setSelected_animated(true, false);
    if (delegate_) delegate_->tableView_didSelectRowAtIndexPath(*this, *path);
}

// --- touches ---------------------------------------------------------------------------

void TableView::touchesBegan(const TouchSet& touches, const TouchEvent&) {
    touched_.reset();
    if (touches.empty() || touchStoppedScrolling()) return;
    // A touch anywhere on the table closes an open delete confirmation and does nothing else.
    if (confirming_) {
        hideDeleteConfirmation();
        return;
    }
    const bool selectable = editing_ ? allowsSelectionDuringEditing_ : allowsSelection_;
    if (!selectable) return;
    touchStart_ = touches.front().locationInView(this);
    touched_ = indexPathForRowAtPoint(touchStart_);
    if (!touched_) return;
    TableViewCell* cell = cellForRowAtIndexPath(*touched_);
    if (cell && !cell->isUserInteractionEnabled()) {
        touched_.reset();  // a row that takes no touches is not selected either
        return;
    }
    if (cell) cell->setHighlighted_animated(true, false);
}

void TableView::touchesMoved(const TouchSet& touches, const TouchEvent&) {
    if (!touched_ || touches.empty()) return;
    const Point p = touches.front().locationInView(this);
    if (std::hypot(p.x - touchStart_.x, p.y - touchStart_.y) <= kTouchSlop) return;
    if (TableViewCell* cell = cellForRowAtIndexPath(*touched_)) cell->setHighlighted_animated(false, false);
    touched_.reset();
}

void TableView::touchesEnded(const TouchSet& touches, const TouchEvent&) {
    if (!touched_ || touches.empty()) return;
    const IndexPath path = *touched_;
    touched_.reset();
    if (TableViewCell* cell = cellForRowAtIndexPath(path)) cell->setHighlighted_animated(false, false);
    if (indexPathForRowAtPoint(touches.front().locationInView(this)) != path) return;
    selectByUser(path);
}

void TableView::touchesCancelled(const TouchSet&, const TouchEvent&) {
    if (!touched_) return;
    if (TableViewCell* cell = cellForRowAtIndexPath(*touched_)) cell->setHighlighted_animated(false, false);
    touched_.reset();
}

// --- editing ---------------------------------------------------------------------------

void TableView::setEditing_animated(bool editing, bool animated) {
    if (editing_ == editing) return;
    hideDeleteConfirmation();
    editing_ = editing;
    // A selection that editing does not allow goes (the delegate is not told).
    if (editing && !allowsSelectionDuringEditing_ && selected_) deselectRowAtIndexPath_animated(*selected_, animated);
    for (auto& [path, cell] : visible_) cell->setEditing_animated(editing, animated);
    setNeedsLayout();
}

void TableView::hideDeleteConfirmation() {
    if (!confirming_) return;
    if (auto it = visible_.find(*confirming_); it != visible_.end()) it->second->hideDeleteConfirmation();
    confirming_.reset();
}

void TableView::editingControlTapped(TableViewCell& cell) {
    auto keep = weak_from_this().lock();
    const auto path = indexPathForCell(&cell);
    if (!path || !editing_) return;
    const auto style = delegate_ ? delegate_->tableView_editingStyleForRowAtIndexPath(*this, *path)
                                 : TableViewCellEditingStyle::Delete;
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
    confirming_ = path;
    cell.showDeleteConfirmation(
        delegate_ ? delegate_->tableView_titleForDeleteConfirmationButtonForRowAtIndexPath(*this, *path) : "删除");
}

void TableView::deleteConfirmed(TableViewCell& cell) {
    auto keep = weak_from_this().lock();
    const auto path = indexPathForCell(&cell);
    if (!path || confirming_ != path) return;
    hideDeleteConfirmation();
    if (dataSource_) {
        dataSource_->tableView_commitEditingStyle_forRowAtIndexPath(*this, TableViewCellEditingStyle::Delete, *path);
    }
}

void TableView::accessoryTapped(TableViewCell& cell) {
    auto keep = weak_from_this().lock();
    if (const auto path = indexPathForCell(&cell); path && delegate_) {
        delegate_->tableView_accessoryButtonTappedForRowWithIndexPath(*this, *path);
    }
}

}  // namespace pellox::ui
