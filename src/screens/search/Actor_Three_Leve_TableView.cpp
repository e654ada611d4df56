/*
 * Shows a three-level outline in a flat table by keeping, for each section, the child counts and
 * the position of the one open branch. On a reload the table's row-count callback expands that
 * record into a list of row codes, one per visible row. The cell, height and selection callbacks
 * then turn a flat row back into an index per level and pass it to the delegate. A tap changes the
 * counts and positions first and reloads afterwards, so the row codes describe the old layout
 * until the table asks for its rows again.
 */
#include "screens/search/Actor_Three_Leve_TableView.h"

#include <algorithm>

#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"

using namespace pellox::ui;

namespace {

// Folds the open and closed codes of a level together, so counting rows of a level does not depend
// on which of them is expanded.
int levelOf(int32_t code) {
    switch (code) {
        case kRowFirstOpen:
        case kRowFirstClosed: return 1;
        case kRowSecondOpen:
        case kRowSecondClosed: return 2;
        case kRowThird: return 3;
        default: return 0;
    }
}

}  // namespace

Actor_Three_Leve_TableView::Actor_Three_Leve_TableView(const Rect& frame) : View(frame) {
    m_table = std::make_shared<TableView>(Rect(0, 0, frame.size.width, frame.size.height), TableViewStyle::Plain);
    m_table->setName("m_tableView");
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    addSubview(m_table);
}

// The table is held by shared_ptr and may outlive this view, so its raw pointers back to the view
// are cleared here.
Actor_Three_Leve_TableView::~Actor_Three_Leve_TableView() {
    m_table->setDataSource(nullptr);
    m_table->setDelegate(nullptr);
}

// Yields null outside the known sections. The pointer refers into the vector, so it must not be
// used after a call that can resize _senctionArray.
const ThreeLeve_TableView_Info* Actor_Three_Leve_TableView::sectionInfo(int section) const {
    if (section < 0 || section >= static_cast<int>(_senctionArray.size())) return nullptr;
    return &_senctionArray[section];
}

// Unlike sectionInfo, this creates what is absent: asking for section 3 with one record present
// grows the vector to four. A negative section falls back to 0. Growth can invalidate references
// obtained earlier.
ThreeLeve_TableView_Info& Actor_Three_Leve_TableView::info(int section) {
    if (section < 0) section = 0;
    if (section >= static_cast<int>(_senctionArray.size())) _senctionArray.resize(section + 1);
    return _senctionArray[section];
}

void Actor_Three_Leve_TableView::updataTableView() { m_table->reloadData(); }

int Actor_Three_Leve_TableView::getFristLeveCnt(int section) {
    return m_delegate ? m_delegate->getFristLeveCnt(section) : 0;
}

int Actor_Three_Leve_TableView::getSecondLeveCnt(const IndexPath& first) {
    return m_delegate ? m_delegate->getSecondLeveCnt(first) : 0;
}

int Actor_Three_Leve_TableView::getThridLeveCnt_secondPoistion(const IndexPath& first, const IndexPath& second) {
    return m_delegate ? m_delegate->getThridLeveCnt_secondPosiontion(first, second) : 0;
}

// The position fields name the parent of the level they are called after: secondLevePosition is
// the first-level row whose children are shown, and thridLevePosition is the second-level row
// whose children are shown. Clearing thridLeveCnt makes a newly opened branch start with its
// second level closed.
void Actor_Three_Leve_TableView::openFristLeve(const IndexPath& first) {
    ThreeLeve_TableView_Info& s = info(first.section);
    s.thridLeveCnt = 0;
    s.fistLeveCnt = getFristLeveCnt(first.section);
    s.secondLeveCnt = getSecondLeveCnt(first);
    s.secondLevePosition = first.row;
    s.thridLevePosition = 0;
}

void Actor_Three_Leve_TableView::closeFristLeve(int section) {
    ThreeLeve_TableView_Info& s = info(section);
    // The zero count is what marks the branch closed. Position 0 could not do so, as it is also a
    // valid row.
    s.secondLeveCnt = 0;
    s.thridLeveCnt = 0;
    s.secondLevePosition = 0;
    s.thridLevePosition = 0;
}

void Actor_Three_Leve_TableView::openSencondLeve_secondPosition(const IndexPath& first, const IndexPath& second) {
    ThreeLeve_TableView_Info& s = info(first.section);
    s.fistLeveCnt = getFristLeveCnt(first.section);
    s.secondLeveCnt = getSecondLeveCnt(first);
    // If the delegate reports no third-level rows, getIndexInfo still codes this row as closed, so
    // a later tap takes the opening path again.
    s.thridLeveCnt = getThridLeveCnt_secondPoistion(first, second);
    s.secondLevePosition = first.row;
    s.thridLevePosition = second.row;
}

// Drops the third level but keeps the second-level count and the parent row, so the first-level
// branch stays open.
void Actor_Three_Leve_TableView::closeSecondLeve(const IndexPath& first) {
    ThreeLeve_TableView_Info& s = info(first.section);
    s.thridLeveCnt = 0;
    s.secondLeveCnt = getSecondLeveCnt(first);
    s.secondLevePosition = first.row;
    s.thridLevePosition = 0;
}

// Rebuilds the flat layout from the counts and positions. With three first-level rows, row 1 open
// on two children, and child 0 open on two more, the levels run 1, 1, 2, 3, 3, 2, 1: seven table
// rows.
void Actor_Three_Leve_TableView::getIndexInfo(ThreeLeve_TableView_Info& s) {
    s.indextArray.clear();
    s.bFristLeveIsExpanded = 0;
    s.bSecondLeveIsExpanded = 0;
    for (int i = 0; i < s.fistLeveCnt; ++i) {
        if (s.secondLeveCnt == 0 || i != s.secondLevePosition) {
            s.indextArray.push_back(kRowFirstClosed);
            continue;
        }
        s.indextArray.push_back(kRowFirstOpen);
        s.bFristLeveIsExpanded = 1;
        for (int j = 0; j < s.secondLeveCnt; ++j) {
            if (s.thridLeveCnt != 0 && j == s.thridLevePosition) {
                s.indextArray.push_back(kRowSecondOpen);
                s.bSecondLeveIsExpanded = 1;
                s.indextArray.insert(s.indextArray.end(), s.thridLeveCnt, kRowThird);
            } else {
                s.indextArray.push_back(kRowSecondClosed);
            }
        }
    }
}

// Counts the rows of the level up to and including the given one. In the layout 1, 1, 2, 3, 3, 2,
// 1, table row 5 is the second row of level 2 and gives 1. Counting across the section works
// because just one branch is open at each level. Gives -1 for a row outside the layout or when no
// row of that level has been met.
int Actor_Three_Leve_TableView::getPosition_index(int level, const IndexPath& tablePath) const {
    const ThreeLeve_TableView_Info* s = sectionInfo(tablePath.section);
    if (!s || tablePath.row < 0 || tablePath.row >= static_cast<int>(s->indextArray.size())) return -1;
    int count = 0;
    for (int r = 0; r <= tablePath.row; ++r)
        if (levelOf(s->indextArray[r]) == level) ++count;
    return count - 1;
}

// The inverse of getPosition_index: in the same layout, level 2 index 1 gives table row 5. Gives
// -1 when the level has too few visible rows.
int Actor_Three_Leve_TableView::getIndex_position(int level, const IndexPath& levelPath) const {
    const ThreeLeve_TableView_Info* s = sectionInfo(levelPath.section);
    if (!s) return -1;
    int seen = 0;
    for (int r = 0; r < static_cast<int>(s->indextArray.size()); ++r) {
        if (levelOf(s->indextArray[r]) != level) continue;
        if (seen++ == levelPath.row) return r;
    }
    return -1;
}

// Starts from the stored open positions, which are the parents of any visible child row, then
// replaces the index of the row's own level. In the seven-row layout, table row 4 gives first 1,
// second 0 and third 1.
void Actor_Three_Leve_TableView::levelPaths(const IndexPath& path, IndexPath* first, IndexPath* second,
                                            IndexPath* third) const {
    const ThreeLeve_TableView_Info* s = sectionInfo(path.section);
    *first = {path.section, s ? s->secondLevePosition : 0};
    *second = {path.section, s ? s->thridLevePosition : 0};
    *third = {path.section, 0};
    const int code = s && path.row >= 0 && path.row < static_cast<int>(s->indextArray.size())
                         ? s->indextArray[path.row]
                         : 0;
    switch (levelOf(code)) {
        case 1: first->row = getPosition_index(1, path); break;
        case 2: second->row = getPosition_index(2, path); break;
        case 3: third->row = getPosition_index(3, path); break;
        default: break;
    }
}

void Actor_Three_Leve_TableView::scrollToTableRow(int section, int row) {
    // A negative row is getIndex_position reporting that the target is not in the current layout.
    if (row < 0) return;
    m_table->scrollToRowAtIndexPath_atScrollPosition_animated({section, row}, TableViewScrollPosition::Top, true);
}

void Actor_Three_Leve_TableView::doScrollFristLeve(const IndexPath& first) {
    scrollToTableRow(first.section, getIndex_position(1, first));
}

void Actor_Three_Leve_TableView::doScrollSencondLeve_secondPosition(const IndexPath& first, const IndexPath& second) {
    // The second-level index is enough to find the row, since a section shows the children of one
    // first-level row; first supplies the section.
    scrollToTableRow(first.section, getIndex_position(2, second));
}

int Actor_Three_Leve_TableView::numberOfSectionsInTableView(TableView& table) {
    const int count = m_delegate ? std::max(0, m_delegate->getNumberOfSections(table)) : 1;
    // Resizing keeps the records of the sections that remain, so their open branches survive a
    // reload, while records past the new count are dropped.
    _senctionArray.resize(count);
    return count;
}

std::string Actor_Three_Leve_TableView::tableView_titleForHeaderInSection(TableView& table, int section) {
    return m_delegate ? m_delegate->getTableView_titleForHeaderInSection(table, section) : std::string();
}

int Actor_Three_Leve_TableView::tableView_numberOfRowsInSection(TableView&, int section) {
    ThreeLeve_TableView_Info& s = info(section);
    // Just the first-level count is refreshed here; the deeper counts stay as the last open or
    // close call left them. The layout must be rebuilt before returning, because the later
    // callbacks check their rows against it.
    s.fistLeveCnt = getFristLeveCnt(section);
    getIndexInfo(s);
    return static_cast<int>(s.indextArray.size());
}

std::shared_ptr<TableViewCell> Actor_Three_Leve_TableView::tableView_cellForRowAtIndexPath(TableView& table,
                                                                                         const IndexPath& path) {
    const ThreeLeve_TableView_Info* s = sectionInfo(path.section);
    if (!m_delegate || !s || path.row < 0 || path.row >= static_cast<int>(s->indextArray.size())) return nullptr;
    IndexPath first, second, third;
    levelPaths(path, &first, &second, &third);
    switch (levelOf(s->indextArray[path.row])) {
        case 3: return m_delegate->getThridCell_cellFristIndexPath_cellSecondIndexPath_cellThridIndexPath(
                    table, first, second, third);
        case 2: return m_delegate->getSecondCell_cellFristIndexPath_cellSecondIndexPath(table, first, second);
        default: return m_delegate->getFristCell_cellFristIndexPath(table, first);
    }
}

double Actor_Three_Leve_TableView::tableView_heightForRowAtIndexPath(TableView& table, const IndexPath& path) {
    const ThreeLeve_TableView_Info* s = sectionInfo(path.section);
    // A row outside the current layout gets a fixed height of 44, while a known row without a
    // delegate collapses to 0.
    if (!s || path.row < 0 || path.row >= static_cast<int>(s->indextArray.size())) return 44;
    if (!m_delegate) return 0;
    IndexPath first, second, third;
    levelPaths(path, &first, &second, &third);
    // Heights are asked for section 0, as the delegates expect.
    first.section = second.section = third.section = 0;
    // Passed to the delegate as an output, so the row gets height 0 if the delegate does not write
    // to it.
    float height = 0;
    switch (levelOf(s->indextArray[path.row])) {
        case 3:
            m_delegate->thridLeveCellHeight_cellFristIndexPath_cellSecondIndexPath_cellThridIndexPath_outPut(
                table, first, second, third, &height);
            break;
        case 2:
            m_delegate->secondLeveCellHeight_cellFristIndexPath_cellSecondIndexPath_outPut(table, first, second,
                                                                                          &height);
            break;
        default: m_delegate->firstLeveCellHeight_cellFristIndexPath_outPut(table, first, &height); break;
    }
    return height;
}

int Actor_Three_Leve_TableView::tableView_indentationLevelForRowAtIndexPath(TableView&, const IndexPath& path) {
    const ThreeLeve_TableView_Info* s = sectionInfo(path.section);
    if (!s || path.row < 0 || path.row >= static_cast<int>(s->indextArray.size())) return 0;
    const int level = levelOf(s->indextArray[path.row]);
    return level == 3 ? 3 : (level == 2 ? 2 : 0);
}

// Opening asks the delegate for consent, closing does not, and a third-level tap is just reported.
// The view must be owned by a shared_ptr, because shared_from_this needs an existing owner.
void Actor_Three_Leve_TableView::tableView_didSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    const ThreeLeve_TableView_Info* s = sectionInfo(path.section);
    if (!m_delegate || !s || path.row < 0 || path.row >= static_cast<int>(s->indextArray.size())) return;
    // A choice may take the delegate's screen, and this table with it, off the stack.
    const auto keep = shared_from_this();
    IndexPath first, second, third;
    levelPaths(path, &first, &second, &third);
    switch (s->indextArray[path.row]) {
        case kRowThird:
            m_delegate->thirdLeveResponse_cellFristIndexPath_cellSecondIndexPath_cellThridIndexPath(table, first,
                                                                                                   second, third);
            return;
        case kRowSecondClosed: {
            // Kept aside: a NO leaves the table as it was shown.
            const ThreeLeve_TableView_Info before = *s;
            // The record is changed before the delegate answers, but its row codes are not, so the
            // visible layout still holds. The delegate may cause the section vector to resize,
            // which is why the code below looks the record up again through info instead of using
            // s.
            openSencondLeve_secondPosition(first, second);
            if (!m_delegate->secondLeveResponse_cellFristIndexPath_cellSecondIndexPath(table, first, second)) {
                info(path.section) = before;
                return;
            }
            const bool hasThird = info(path.section).thridLeveCnt > 0;
            updataTableView();
            // The scroll has to follow the reload, because it searches the row codes and the old
            // ones predate the expansion.
            if (hasThird) doScrollSencondLeve_secondPosition(first, second);
            return;
        }
        case kRowSecondOpen:
            closeSecondLeve(first);
            updataTableView();
            return;
        case kRowFirstClosed: {
            const ThreeLeve_TableView_Info before = *s;
            // Overwriting the stored position also collapses whichever first-level row was open in
            // this section.
            openFristLeve(first);
            if (!m_delegate->fristLeveResponse_cellFristIndexPath(table, first)) {
                info(path.section) = before;
                return;
            }
            const bool hasSecond = info(path.section).secondLeveCnt > 0;
            updataTableView();
            // The tapped row may have moved: in the seven-row layout, opening the last first-level
            // row from table row 6 closes the branch above it and puts it at table row 2. It is
            // therefore looked up by its first-level index.
            if (hasSecond) doScrollFristLeve(first);
            return;
        }
        case kRowFirstOpen:
            // The section alone is enough, as it has no more than one open first-level row.
            closeFristLeve(path.section);
            updataTableView();
            return;
        default: return;
    }
}
