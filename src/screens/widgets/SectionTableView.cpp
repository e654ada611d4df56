/*
 * Shows a two-level list in one table: first-level entries are section headers, second-level
 * entries the rows of the section that is open. The delegate supplies the cells, and
 * registerCell() keeps them for reuse by name and wires their callbacks, so a tap goes from a
 * cell's button through the list to the delegate. m_HistorySection holds the open section plus
 * one, with 0 for none, and a reload turns it into row counts. In the edit state a cell slides its
 * content aside, shows a left button and can open a delete confirmation, which the list closes in
 * the other showing cells.
 */
#include "screens/widgets/SectionTableView.h"

#include <algorithm>
#include <numbers>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/table/TableView.h"
#include "screens/framework/UILib_Common.h"

using namespace pellox::ui;

namespace {

constexpr double kLeftSide = 35;
constexpr double kEditWidth = 40;
constexpr double kEditHeight = 29;

// An image set by the owner wins; the named picture stands in when that one is null.
Image imageOr(const Image& given, const char* name) {
    return given.isNull() ? UILib_Common::Instance().getUIImageObject(name) : given;
}

// A 35 point button in a 44 point cell starts at 4.5. The result is negative when the view is
// taller than the cell.
double centredTop(const View& cell, double height) { return (cell.bounds().size.height - height) / 2; }

}  // namespace

// ---- SectionTableCell ----

SectionTableCell::SectionTableCell(const Rect& frame) : View(frame) {}

// Without a superview the view is just kept, and buildViews() inserts it once the cell is placed.
// Index 0 puts it below the sliding content.
void SectionTableCell::setBackGroundView(std::shared_ptr<ImageView> view) {
    if (m_backGroundView) m_backGroundView->removeFromSuperview();
    m_backGroundView = std::move(view);
    if (m_backGroundView && superview()) insertSubview_atIndex(m_backGroundView, 0);
}

// The new button is not added here: buildViews() places it, so set it before the cell goes into
// its superview.
void SectionTableCell::setRightAessButton(std::shared_ptr<Button> button) {
    if (m_rightAessButton && m_rightAessButton != button) m_rightAessButton->removeFromSuperview();
    m_rightAessButton = std::move(button);
}

// Comes again whenever a reused cell is put into another row, so buildViews() has to stand
// repeated calls.
void SectionTableCell::didMoveToSuperview() {
    if (superview()) buildViews();
}

// Decides on reuse and on list-wide changes: freeCell() hands out cells that are not showing, and
// forEachShowing() visits those that are.
void SectionTableCell::didMoveToWindow() { m_isShowing = window() != nullptr; }

// The cell's own views are created once, each behind a null check, while the style 2 button and
// the background are placed again on each pass. m_building turns nested calls away.
void SectionTableCell::buildViews() {
    if (m_building) return;
    m_building = true;
    const Rect b = bounds();
    if (!_containView) {
        _containView = std::make_shared<View>(Rect(0, 0, b.size.width, b.size.height));
        _containView->setName("_containView");
        _backButton = std::make_shared<Button>(Rect(0, 0, b.size.width, b.size.height));
        _backButton->setName("_backButton");
        _backButton->setImage_forState(UILib_Common::Instance().getUIImageObject("sectionListPush.png"),
                                       kControlStateHighlighted);
        _backButton->addTarget(ControlEvent::TouchUpInside, [this] { ButtonAction(); });
        // The layout's own views move into the container, above the tap button.
        _containView->addSubview(_backButton);
        // Iterates over a copy, because adding a view to the container takes it out of subviews()
        // during the loop.
        for (const auto& sub : std::vector<std::shared_ptr<View>>(subviews().begin(), subviews().end())) {
            // The background stays a direct child of the cell, so it does not slide with the
            // content.
            if (sub == m_backGroundView) continue;
            _containView->addSubview(sub);
        }
        insertSubview_atIndex(_containView, 0);
        // Catches up with an edit state set before the container existed: registerCell() sets it
        // ahead of adding the cell to its row, when placeContainer() finds nothing to move.
        placeContainer(_isEditAdmin);
        _backButton->setUserInteractionEnabled(!_editState);
    }
    const double width = b.size.width;
    if (m_cellStyle == 2 && m_rightAessButton) {
        const Size s = m_rightAessButton->bounds().size;
        m_rightAessButton->setFrame(Rect(width - 50, centredTop(*this, s.height), s.width, s.height));
        // This branch runs on each pass; without the removal a tap would call detailsAction() once
        // for each time the cell was placed.
        m_rightAessButton->removeAllTargets();
        m_rightAessButton->addTarget(ControlEvent::TouchUpInside, [this] { detailsAction(); });
        m_rightAessButton->setHidden(_editState);
        addSubview(m_rightAessButton);
    } else if (!m_rightAessButton) {
        m_rightAessButton = std::make_shared<Button>(Rect(width - 54, centredTop(*this, kLeftSide), kLeftSide, kLeftSide));
        m_rightAessButton->setName("rightAessButton");
        if (m_cellStyle == 1) {
            m_rightAessButton->setImage_forState(imageOr(m_rightAessImage, "section_arrow.png"), kControlStateNormal);
            m_rightAessButton->addTarget(ControlEvent::TouchUpInside, [this] { detailsAction(); });
            m_rightAessButton->setHidden(_editState);
        } else {
            // Other styles get a hidden button with no target, so m_rightAessButton is set from
            // here on.
            m_rightAessButton->setHidden(true);
        }
        addSubview(m_rightAessButton);
    }
    if (!_leftAessButton) {
        const Rect f(0, centredTop(*this, kLeftSide), kLeftSide, kLeftSide);
        _leftAessBackG = std::make_shared<ImageView>(f);
        _leftAessBackG->setName("_leftAessBackG");
        _leftAessBackG->setImage(imageOr(m_leftAessPushImage, "section_delete_push.png"));
        _leftAessButton = std::make_shared<Button>(f);
        _leftAessButton->setName("_leftAessButton");
        const Image left = imageOr(m_leftAessImage, "section_delete.png");
        _leftAessButton->setImage_forState(left, kControlStateNormal);
        _leftAessButton->setImage_forState(left, kControlStateHighlighted);
        // Half a turn is the resting position of the left button; a quarter turn shows that the
        // confirmation is open.
        _leftAessButton->setRotation(std::numbers::pi);
        _leftAessButton->addTarget(ControlEvent::TouchUpInside, [this] { EditButtonAction(_leftAessButton.get()); });
        // Both go on the cell, not into the container, so they stay at the left edge while the
        // content moves. The picture is added first and lies below the button.
        addSubview(_leftAessBackG);
        addSubview(_leftAessButton);
        showLeftButton(false);
    }
    if (!_rightEditButton) {
        _rightEditButton = std::make_shared<Button>(editButtonFrame(kEditWidth));
        _rightEditButton->setName("_rightEditButton");
        _rightEditButton->setImage_forState(imageOr(m_rightEditImage, "section_edit_delete.png"), kControlStateNormal);
        _rightEditButton->addTarget(ControlEvent::TouchUpInside, [this] { deleteEditAction(); });
        _rightEditButton->setHidden(!m_isDeleteEdit);
        addSubview(_rightEditButton);
    }
    // Comes after the container was inserted at index 0, which puts the background below it.
    if (m_backGroundView) insertSubview_atIndex(m_backGroundView, 0);
    m_building = false;
}

// The right edge stays put at 10 points from the cell's edge. In a 320 point cell, width 40 gives
// x 270 and width 0 gives x 310, so the button seems to unroll to the left.
Rect SectionTableCell::editButtonFrame(double width) const {
    const double w = bounds().size.width;
    // Grown in from the right edge: a narrow button stands further right.
    return Rect(w - 50 + (kEditWidth - width), centredTop(*this, kEditHeight), width, kEditHeight);
}

// Reads _editState, which must be set beforehand. An animated move first jumps to the opposite end
// and slides from there; otherwise the container goes straight to its place.
void SectionTableCell::placeContainer(bool animated) {
    if (!_containView) return;
    const Size s = bounds().size;
    if (_editState) {
        _containView->setFrame(Rect(animated ? 0 : kSectionEditShift, 0, s.width, s.height));
        if (animated) {
            auto view = _containView;
            animateWithDuration(kSectionSlideSeconds,
                                [view, s] { view->setFrame(Rect(kSectionEditShift, 0, s.width, s.height)); });
        }
    } else {
        _containView->setFrame(Rect(animated ? kSectionEditShift : 0, 0, s.width, s.height));
        if (animated) {
            auto view = _containView;
            animateWithDuration(
                kSectionSlideSeconds, [view, s] { view->setFrame(Rect(0, 0, s.width, s.height)); },
                [weak = std::weak_ptr<View>(view), self = weak_from_this(), this](bool) {
                    // Edit mode may have come back during the slide, or the cell may be gone; both
                    // are checked before the frame is set. The bounds are read afresh in case the
                    // cell was resized meanwhile.
                    const auto v = weak.lock();
                    if (v && self.lock() && !_editState) v->setFrame(Rect(0, 0, bounds().size.width, bounds().size.height));
                });
        }
    }
}

void SectionTableCell::showLeftButton(bool animated) {
    if (!_leftAessButton) return;
    if (!animated) {
        _leftAessButton->setHidden(!_editState);
        _leftAessBackG->setHidden(!_editState);
        return;
    }
    // The starting alpha is set outright, so a fade cut short by another one does not matter: edit
    // on runs 0 to 1, edit off 1 to 0.
    const double from = _editState ? 0 : 1;
    const double to = _editState ? 1 : 0;
    for (View* v : {static_cast<View*>(_leftAessButton.get()), static_cast<View*>(_leftAessBackG.get())}) {
        v->setHidden(false);
        v->setAlpha(from);
    }
    auto button = _leftAessButton;
    auto back = _leftAessBackG;
    animateWithDuration(kSectionFadeSeconds, [button, back, to] {
        button->setAlpha(to);
        back->setAlpha(to);
    });
}

// Also works before buildViews(), as the helpers return when their views are null. _editState is
// set first because placeContainer() and showLeftButton() read it.
void SectionTableCell::showEditAessButton_admin(bool edit, bool animated) {
    _editState = edit;
    _isEditAdmin = animated;
    // Leaving the edit state closes an open confirmation; the null sender keeps this from being
    // reported through cellEditStat.
    if (!edit && m_isDeleteEdit) EditButtonAction(nullptr);
    m_isDeleteEdit = m_isDeleteEdit && edit;
    placeContainer(animated);
    showLeftButton(animated);
    // Style 0 is left out because buildViews() hid its button, and leaving the edit state must not
    // bring it up.
    if (m_rightAessButton && m_cellStyle != 0) m_rightAessButton->setHidden(edit);
    // The content takes no tap in the edit state (the hit rules close confirmations instead).
    if (_backButton) _backButton->setUserInteractionEnabled(!edit);
}

// Changes the views, not m_isDeleteEdit, which the callers clear. The completion reads that flag
// to tell a finished close from a confirmation opened again.
void SectionTableCell::closeConfirmation() {
    if (!_rightEditButton) return;
    _rightEditButton->setFrame(editButtonFrame(kEditWidth));
    if (_leftAessButton) _leftAessButton->setRotation(std::numbers::pi / 2);
    auto edit = _rightEditButton;
    auto left = _leftAessButton;
    animateWithDuration(
        kSectionSlideSeconds,
        [this, edit, left] {
            if (left) left->setRotation(std::numbers::pi);
            edit->setFrame(editButtonFrame(0));
        },
        [this, self = weak_from_this(), weak = std::weak_ptr<Button>(edit)](bool) {
            const auto edit = weak.lock();
            if (!edit || !self.lock() || m_isDeleteEdit) return;  // gone, or opened again meanwhile
            edit->setHidden(true);
            // Back to full width while hidden, so the next use does not start from a button of
            // width 0.
            edit->setFrame(editButtonFrame(kEditWidth));
        });
}

// Toggles the confirmation. A sender means the user tapped the left button, and the new state is
// reported; internal calls pass null and stay silent.
void SectionTableCell::EditButtonAction(View* sender) {
    if (!m_isDeleteEdit) {
        if (_rightEditButton) {
            // Narrowed to width 0 before it is shown, or the full button would flash up ahead of
            // the animation.
            _rightEditButton->setFrame(editButtonFrame(0));
            _rightEditButton->setHidden(false);
            if (_leftAessButton) _leftAessButton->setRotation(std::numbers::pi);
            auto edit = _rightEditButton;
            auto left = _leftAessButton;
            animateWithDuration(kSectionSlideSeconds, [this, edit, left] {
                if (left) left->setRotation(std::numbers::pi / 2);
                edit->setFrame(editButtonFrame(kEditWidth));
            });
        }
    } else {
        closeConfirmation();
    }
    m_isDeleteEdit = !m_isDeleteEdit;
    // Sent after the toggle, so the handler gets the new state. The cell passes itself along so
    // that the list can leave it out when it closes the others.
    if (sender && cellEditStat) cellEditStat(m_indexPath, m_isDeleteEdit, *this);
}

// The list's way to close a confirmation: it reports nothing, so closing one cell does not set off
// a round of further closes. A second call does nothing.
void SectionTableCell::closeleftAessButtonEditState() {
    if (!m_isDeleteEdit) return;
    m_isDeleteEdit = false;
    closeConfirmation();
}

void SectionTableCell::deleteEditAction() {
    if (!deleteEditClick) return;
    // False closes nothing, since the handler set in registerCell() acts on true alone. The delete
    // request follows last because its receiver may reload the list.
    if (cellEditStat) cellEditStat(m_indexPath, false, *this);
    deleteEditClick(m_indexPath);
}

void SectionTableCell::detailsAction() {
    if (detailsClick) detailsClick(m_indexPath);
}

void SectionTableCell::ButtonAction() {
    // Passes a copy: CellClickAction() still reads the path after calling the delegate, and a
    // reload there can give this cell a new m_indexPath.
    if (cellClick) cellClick(IndexPath(m_indexPath));
}

void SectionTableCell::doOtherCellEditStateClose() {
    // Reports an opening although this cell opened nothing, which makes the list close the
    // confirmations of the other showing cells.
    if (cellEditStat) cellEditStat(m_indexPath, true, *this);
}

// A hit test with side effects in the edit state. The left button and a visible delete button take
// the touch; elsewhere the answer is false and a confirmation is closed, this cell's own if it is
// open, otherwise those of the others. In a 320 by 44 cell, (20, 20) hits the left button, while
// (150, 20) is refused.
bool SectionTableCell::pointInside_withEvent(const Point& p) {
    const bool b = View::pointInside(p);
    if (!_editState) return b;
    if (b) {
        if (_leftAessButton && rectContainsPoint(_leftAessButton->frame(), p)) return true;
        if (_rightEditButton && !_rightEditButton->isHidden() && rectContainsPoint(_rightEditButton->frame(), p))
            return true;
        if (!m_isDeleteEdit) {
            doOtherCellEditStateClose();
        } else {
            EditButtonAction(nullptr);
        }
        return false;
    }
    if (m_isDeleteEdit) EditButtonAction(nullptr);
    return false;
}

View* SectionTableCell::hitTest(const Point& p) {
    // Checked before pointInside_withEvent(), so a hidden or disabled cell closes no
    // confirmations.
    if (isHidden() || !isUserInteractionEnabled()) return nullptr;
    if (!pointInside_withEvent(p)) return nullptr;
    return View::hitTest(p);
}

// ---- SectionCell ----

SectionCell::SectionCell() : TableViewCell(TableViewCellStyle::Default, "SectionTableViewStr") {
    setSelectionStyle(TableViewCellSelectionStyle::None);
}

// The row itself is not returned: a touch belongs to a SectionTableCell in it or to nobody. Points
// are converted to the cell's own coordinates by subtracting its origin.
View* SectionCell::hitTest(const Point& p) {
    if (isHidden() || !isUserInteractionEnabled() || !pointInside(p)) return nullptr;
    View* found = nullptr;
    for (const auto& sub : subviews()) {
        auto* cell = dynamic_cast<SectionTableCell*>(sub.get());
        if (!cell) continue;
        const Rect f = cell->frame();
        if (!found && rectContainsPoint(f, p)) {
            found = cell->hitTest(Point{p.x - f.origin.x, p.y - f.origin.y});
            // A refusal by the cell under the touch ends the search, and the subviews after it are
            // not asked.
            if (!found) return nullptr;
        } else {
            cell->setpointInsid_withEvent(Point{p.x - f.origin.x, p.y - f.origin.y});
        }
    }
    return found;
}

// ---- SectionTableView ----

SectionTableView::SectionTableView(const Rect& frame) : View(frame) {
    setTable(std::make_shared<TableView>(Rect(0, 0, frame.size.width, frame.size.height)));
}

SectionTableView::~SectionTableView() {
    if (m_table) {
        // The table is shared and may outlive the list, so its pointers back to this object are
        // cleared.
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
}

// Null is accepted and leaves the list without a table, which is why the other methods check
// m_table.
void SectionTableView::setTable(std::shared_ptr<TableView> table) {
    if (m_table) m_table->removeFromSuperview();
    m_table = std::move(table);
    if (!m_table) return;
    m_table->setName("table");
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    // Taps are handled by the buttons inside the cells, not by row selection.
    m_table->setAllowsSelection(false);
    addSubview(m_table);
}

void SectionTableView::layoutSubviews() {
    if (m_table) m_table->setFrame(Rect(0, 0, bounds().size.width, bounds().size.height));
}

void SectionTableView::willMoveToSuperview(View* newSuperview) {
    // Removal keeps the state. Being placed in a view starts afresh, with no section open, the
    // edit state off and no cells kept for reuse.
    if (!newSuperview) return;
    m_HistorySection = 0;
    m_GroupNum = 0;
    _isEditState = false;
    _fristLevelDic.clear();
    _sencondLevelDic.clear();
    if (m_table) m_table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
}

// Emptying the registries first means the delegate finds no cell to reuse and has to supply new
// ones. m_HistorySection is kept, so an open section stays open. The header list holds raw
// pointers and must go along with the registries.
void SectionTableView::ViewReloadData() {
    _fristLevelDic.clear();
    _sencondLevelDic.clear();
    m_headersInUse.clear();
    if (m_table) m_table->reloadData();
}

template <typename F>
void SectionTableView::forEachShowing(F&& f) {
    // The callback must not register cells, as that would change the containers being walked.
    for (Registry* r : {&_fristLevelDic, &_sencondLevelDic})
        for (auto& [name, cells] : *r)
            for (auto& cell : cells)
                if (cell->isShowing()) f(*cell);
}

// Row -1 finds a section's header. If several showing cells carry the same path, the last one
// visited is returned.
SectionTableCell* SectionTableView::showingCellAt(int section, int row) {
    SectionTableCell* found = nullptr;
    forEachShowing([&](SectionTableCell& c) {
        if (c.indexPath().section == section && c.indexPath().row == row) found = &c;
    });
    return found;
}

void SectionTableView::setTableViewEditState_admin(bool edit, bool animated) {
    if (edit == _isEditState) return;
    _isEditState = edit;
    _isEditAdmin = animated;
    // Cells out of sight are skipped; they take on the state in registerCell() when they are used
    // again.
    forEachShowing([&](SectionTableCell& c) { c.showEditAessButton_admin(edit, animated); });
}

namespace {
std::shared_ptr<SectionTableCell> freeCell(std::map<std::string, std::vector<std::shared_ptr<SectionTableCell>>>& r,
                                           const std::string& name, const std::vector<const SectionTableCell*>& inUse) {
    // Uses find() because operator[] would add an empty entry for an unknown name.
    const auto it = r.find(name);
    if (it == r.end()) return nullptr;
    for (const auto& cell : it->second)
        if (!cell->isShowing() && std::find(inUse.begin(), inUse.end(), cell.get()) == inUse.end()) return cell;
    return nullptr;
}
}  // namespace

std::shared_ptr<SectionTableCell> SectionTableView::secionFirstDequeueReusableCellWithIdentifier(const std::string& name) {
    // A header handed out during the current reload may not be in a window yet and would look
    // free; the list of headers in use stops it from being given out twice.
    return freeCell(_fristLevelDic, name, m_headersInUse);
}

std::shared_ptr<SectionTableCell> SectionTableView::secionSecondDequeueReusableCellWithIdentifier(
    const std::string& name) {
    return freeCell(_sencondLevelDic, name, {});
}

void SectionTableView::closeOtherConfirmations(const SectionTableCell& opened) {
    forEachShowing([&](SectionTableCell& c) {
        if (&c != &opened && c.isDeleteEdit()) c.closeleftAessButtonEditState();
    });
}

void SectionTableView::registerCell(Registry& registry, const std::shared_ptr<SectionTableCell>& cell,
                                    const IndexPath& path) {
    auto& cells = registry[cell->cellName()];
    // A reused cell is already in the registry, and a second entry would make forEachShowing()
    // visit it twice.
    if (std::find(cells.begin(), cells.end(), cell) == cells.end()) cells.push_back(cell);
    // A reused cell may still carry the state of its last use, such as an open confirmation; this
    // brings it in line with the list without animation.
    cell->showEditAessButton_admin(_isEditState, false);
    cell->setIndexPath(path);
    cell->setCellClick([this](const IndexPath& p) { CellClickAction(p); });
    cell->setDeleteEditClick([this](const IndexPath& p) {
        if (!m_delegate || !m_delegate->answersEditAndDetails()) return;
        // Row -1 marks a first-level entry; tableView_viewForHeaderInSection() sets it.
        if (p.row == -1) {
            m_delegate->fristEditResponse_cellFristIndexPath(*this, p.section);
        } else {
            m_delegate->secondEditResponse_cellFristIndexPath_cellSecondIndexPath(*this, p.section, p.row);
        }
    });
    cell->setDetailsClick([this](const IndexPath& p) {
        if (!m_delegate || !m_delegate->answersEditAndDetails()) return;
        if (p.row == -1) {
            m_delegate->fristDetailsResponse_cellFristIndexPath(*this, p.section);
        } else {
            m_delegate->secondDetailsResponse_cellFristIndexPath_cellSecondIndexPath(*this, p.section, p.row);
        }
    });
    cell->setCellEditStat([this](const IndexPath&, bool opened, SectionTableCell& c) {
        if (opened) closeOtherConfirmations(c);
        return true;
    });
}

// Tapping section 2 with nothing open sets m_HistorySection to 3, and tapping it again sets 0.
// Tapping section 0 while 3 is stored gives 1, which closes section 2 and opens section 0 in one
// reload.
void SectionTableView::CellClickAction(const IndexPath& path) {
    if (!m_delegate) return;
    if (path.row != -1) {
        m_delegate->secondLeveResponse_cellFristIndexPath_cellSecondIndexPath(*this, path.section, path.row);
        return;
    }
    m_delegate->fristLeveResponse_cellFristIndexPath(*this, path.section);
    // The delegate may have reloaded a shorter list in its response; a section that is gone is
    // then not opened.
    if (path.section < m_GroupNum) {
        if (m_HistorySection == path.section + 1) {
            m_HistorySection = 0;
        } else {
            m_HistorySection = path.section + 1;
            if (m_delegate->getSecondLeveCnt_TableView(path.section, *this) > 0) {
                const IndexPath first{path.section, 0};
                // Put off by a timer because the section's rows exist only after the reload below.
                m_scrollTimer = pellox::foundation::Timer::scheduledTimer(0, false, [this, first] { reloaddata(first); });
            }
        }
    }
    if (m_table) m_table->reloadData();
}

// Scrolls and reloads nothing. The range is checked because the list may have changed before the
// timer fired: a section closed again has 0 rows.
void SectionTableView::reloaddata(const IndexPath& path) {
    if (!m_table || path.section >= m_table->numberOfSections() || path.row >= m_table->numberOfRowsInSection(path.section))
        return;
    m_table->scrollToRowAtIndexPath_atScrollPosition_animated(path, TableViewScrollPosition::Top, true);
}

void SectionTableView::ButtonAction(const View& sender) {
    if (!m_delegate) return;
    // The sender's tag carries the section number. The toggle is the one in CellClickAction(),
    // without the scroll.
    const int section = sender.tag();
    m_delegate->fristLeveResponse_cellFristIndexPath(*this, section);
    m_HistorySection = m_HistorySection == section + 1 ? 0 : section + 1;
    if (m_table) m_table->reloadData();
}

int SectionTableView::numberOfSectionsInTableView(TableView&) {
    // A new round of table questions begins, so headers from the last one may be reused once they
    // are out of the window.
    m_headersInUse.clear();
    m_GroupNum = m_delegate ? m_delegate->getFristLeveCnt(*this) : 0;
    return m_GroupNum;
}

int SectionTableView::tableView_numberOfRowsInSection(TableView&, int section) {
    if (!m_delegate) return 0;
    // Asked for closed sections too, though the answer counts only for the open one.
    const int rows = m_delegate->getSecondLeveCnt_TableView(section, *this);
    return m_HistorySection == section + 1 ? rows : 0;
}

double SectionTableView::tableView_heightForRowAtIndexPath(TableView&, const IndexPath& path) {
    return m_delegate ? m_delegate->getSecondLevelHeight_TableView(path, *this) : 0;
}

double SectionTableView::tableView_heightForHeaderInSection(TableView&, int section) {
    // Minus one turns the stored value into a section number: 3 means section 2 is open, and 0
    // becomes -1 for none.
    return m_delegate ? m_delegate->getFristLeveCellHight_cellFristIndexPath_BeClicked(*this, section,
                                                                                        m_HistorySection - 1)
                      : 0;
}

std::shared_ptr<View> SectionTableView::tableView_viewForHeaderInSection(TableView&, int section) {
    if (!m_delegate) return nullptr;
    auto cell = m_delegate->getFristCell_cellFristIndexPath_BeClicked(*this, section, m_HistorySection - 1);
    if (!cell) return nullptr;
    registerCell(_fristLevelDic, cell, IndexPath{section, -1});
    // The raw pointer stays valid because registerCell() has just put the cell into the registry,
    // which shares ownership.
    m_headersInUse.push_back(cell.get());
    return cell;
}

std::shared_ptr<TableViewCell> SectionTableView::tableView_cellForRowAtIndexPath(TableView& table,
                                                                                 const IndexPath& path) {
    // The identifier must match the one in SectionCell's constructor, or no row would be found for
    // reuse.
    std::shared_ptr<TableViewCell> row = table.dequeueReusableCellWithIdentifier("SectionTableViewStr");
    if (!row) row = std::make_shared<SectionCell>();
    // A reused row still holds the cell of its last use. It is taken out before the delegate is
    // asked, over a copy because removal changes subviews().
    for (const auto& sub : std::vector<std::shared_ptr<View>>(row->subviews().begin(), row->subviews().end()))
        if (dynamic_cast<SectionTableCell*>(sub.get())) sub->removeFromSuperview();
    if (!m_delegate) return row;
    auto cell = m_delegate->getSecondCell_cellFristIndexPath_cellSecondIndexPath(*this, path.section, path.row);
    // The table gets an empty row rather than null when the delegate has no cell.
    if (!cell) return row;
    // Registered before it is added, so the edit state and path are in place when the cell builds
    // its views.
    registerCell(_sencondLevelDic, cell, path);
    row->addSubview(cell);
    return row;
}
