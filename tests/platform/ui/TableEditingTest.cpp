/*
 * Drives table editing with swipes, taps and clock steps, and checks both what the delegate hears
 * and what stands on screen. The fixture's addTable puts a fresh table over a reset EditableRows,
 * which is data source and delegate at once. Touches enter through the harness, the table calls
 * back into EditableRows, and that object changes its rows and adds lines to its log. The tests
 * empty the log with take() and compare it whole, so a missing, extra or reordered callback fails
 * them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "TableLog.h"
#include "ui/UiHarness.h"

namespace pellox::ui {
namespace {

using Log = std::vector<std::string>;

// A list whose rows may be deleted by a swipe or selected together: it drops a committed
// row and lets it fade, and logs what the table tells it.
struct EditableRows : TableViewDataSource, TableViewDelegate {
    std::vector<std::string> rows;
    std::set<int> locked;  // may not be edited
    // One answer for every row: None keeps a swipe from opening anything, MultipleSelection turns
    // edit mode into picking rows.
    TableViewCellEditingStyle style = TableViewCellEditingStyle::Delete;
    // False stops swipes from opening a confirmation, even though the commit method below is still
    // there to be called.
    bool takesCommits = true;
    std::string deleteTitle = "清除";
    Log log;

    int tableView_numberOfRowsInSection(TableView&, int) override { return static_cast<int>(rows.size()); }
    std::shared_ptr<TableViewCell> tableView_cellForRowAtIndexPath(TableView& t, const IndexPath& p) override {
        auto cell = t.dequeueReusableCellWithIdentifier("row");
        if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "row");
        // Set on both paths, because a dequeued cell still carries the text of the row it last
        // showed.
        cell->textLabel()->setText(rows[static_cast<size_t>(p.row)]);
        return cell;
    }
    bool tableView_canEditRowAtIndexPath(TableView&, const IndexPath& p) override { return !locked.count(p.row); }
    bool tableViewTakesEditingCommits(TableView&) override { return takesCommits; }
    void tableView_commitEditingStyle_forRowAtIndexPath(TableView& t, TableViewCellEditingStyle, const IndexPath& p) override {
        log.push_back("commit " + str(p));
        // The row leaves the list before the table hears of it, so a count or cell asked for
        // during the deletion already leaves it out. The other way round, the table would be told
        // of five rows and still find six.
        rows.erase(rows.begin() + p.row);
        t.deleteRowsAtIndexPaths_withRowAnimation({p}, TableViewRowAnimation::Fade);
    }
    TableViewCellEditingStyle tableView_editingStyleForRowAtIndexPath(TableView&, const IndexPath&) override {
        return style;
    }
    std::string tableView_titleForDeleteConfirmationButtonForRowAtIndexPath(TableView&, const IndexPath&) override {
        return deleteTitle;
    }
    void tableView_willBeginEditingRowAtIndexPath(TableView&, const IndexPath& p) override {
        log.push_back("willBegin " + str(p));
    }
    void tableView_didEndEditingRowAtIndexPath(TableView&, const IndexPath& p) override {
        log.push_back("didEnd " + str(p));
    }
    void tableView_didSelectRowAtIndexPath(TableView&, const IndexPath& p) override { log.push_back("didSelect " + str(p)); }
    void tableView_didDeselectRowAtIndexPath(TableView&, const IndexPath& p) override {
        log.push_back("didDeselect " + str(p));
    }
    // Hands over the lines and leaves the log empty, so the next call returns only what came after
    // this one.
    Log take() { return std::exchange(log, {}); }
};

class TableEditingTest : public ::testing::Test {
public:  // the cases' actions reach in
    // The view belongs to the harness; the fixture only borrows its address.
    void SetUp() override { rootView = &h.startPlainScreen(); }
    // A new table of six rows in place of the old one.
    void addTable() {
        // The old table was given the address of the same rows object that is refilled below, so
        // it comes off the screen first.
        if (table) table->removeFromSuperview();
        // Resets the locked rows, style, title and log as well, so nothing a former case set
        // reaches the next one.
        rows = EditableRows{};
        for (int i = 0; i < 6; ++i) rows.rows.push_back("行" + std::to_string(i));
        // Runs after the reset, which would undo it, and before the table exists, so the table's
        // first questions already get the changed answers.
        if (prepare) prepare(rows);

        table = std::make_shared<TableView>(Rect(0, 0, 320, 460));
        table->setDataSource(&rows);
        table->setDelegate(&rows);
        rootView->addSubview(table);
        h.settle();
    }
    // A table has cells only for rows in view. Six rows of 44 take 264 of its 460 points, so all
    // of them can be asked for.
    TableViewCell& cell(int row) {
        TableViewCell* c = table->cellForRowAtIndexPath({0, row});
        EXPECT_NE(c, nullptr) << "row " << row;
        return *c;
    }
    std::vector<int> confirming() {
        std::vector<int> out;
        // Counts by the table's own number of rows, which is five after a commit, so no cell is
        // asked for past the end.
        for (int r = 0; r < table->numberOfRowsInSection(0); ++r) {
            if (cell(r).showingDeleteConfirmation()) out.push_back(r);
        }
        return out;
    }
    // Keeps the order in which the table reports the rows, so the tests can check that order too.
    std::vector<int> selectedRows() {
        std::vector<int> out;
        for (const IndexPath& p : table->indexPathsForSelectedRows()) out.push_back(p.row);
        return out;
    }

    test::UiHarness h;
    View* rootView = nullptr;
    EditableRows rows;
    std::shared_ptr<TableView> table;
    // Called by addTable and kept until a test assigns another; left empty, it changes nothing.
    std::function<void(EditableRows&)> prepare;
};

TEST_F(TableEditingTest, SwipesOpenOneDeleteConfirmationAtATime) {
    struct Case {
        const char* what;
        std::function<void(TableEditingTest&)> act;
        Log log;
        std::vector<int> showing;
        // The six rows addTable makes; only a case that commits a deletion gives another number.
        size_t rowsLeft = 6;
        std::function<void(EditableRows&)> prepare = {};
    };
    auto swipe = [](int row, bool leftwards = true) {
        // The row and direction are copied, since the action runs later from the loop, when this
        // call's arguments are gone. A failed assertion leaves only the action; the loop still
        // goes on to compare the log.
        return [=](TableEditingTest& t) { ASSERT_TRUE(t.h.swipeRow(*t.table, {0, row}, leftwards)); };
    };
    auto both = [](std::function<void(TableEditingTest&)> a, std::function<void(TableEditingTest&)> b) {
        return [=](TableEditingTest& t) {
            a(t);
            b(t);
        };
    };
    auto tapRow = [](int row) { return [=](TableEditingTest& t) { ASSERT_TRUE(t.h.tapRow(*t.table, {0, row})); }; };
    auto editing = [](TableEditingTest& t) { t.table->setEditing_animated(true, false); };
    // Always row 1, so it has to follow a swipe on that row, which puts the button there.
    auto confirm = [](TableEditingTest& t) { ASSERT_TRUE(t.h.tap(*t.cell(1).deleteConfirmationButton())); };
    // The logs fix the order too. When the confirmation moves, row 1 ends before row 3 begins.
    // When it is confirmed, the commit comes before didEnd, which still says 0.1 although that row
    // has already left the list.
    const Case cases[] = {
        {"a swipe opens the row's confirmation", swipe(1), {"willBegin 0.1"}, {1}},
        {"rightwards too", swipe(2, false), {"willBegin 0.2"}, {2}},
        {"a second swipe moves it", both(swipe(1), swipe(3)), {"willBegin 0.1", "didEnd 0.1", "willBegin 0.3"}, {3}},
        {"a tap elsewhere closes it and selects nothing", both(swipe(1), tapRow(4)), {"willBegin 0.1", "didEnd 0.1"}, {}},
        {"confirming commits, then ends", both(swipe(1), confirm), {"willBegin 0.1", "commit 0.1", "didEnd 0.1"}, {}, 5},
        {"edit mode ends it", both(swipe(1), editing), {"willBegin 0.1", "didEnd 0.1"}, {}},
        {"no swipe in edit mode", both(editing, swipe(1)), {}, {}},
        {"a row that may not be edited", swipe(2), {}, {}, 6, [](EditableRows& r) { r.locked = {2}; }},
        {"a row of no editing style", swipe(2), {}, {}, 6,
         [](EditableRows& r) { r.style = TableViewCellEditingStyle::None; }},
        {"a list that takes no commits", swipe(2), {}, {}, 6, [](EditableRows& r) { r.takesCommits = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Assigned even when the case has none, which clears the one left by the case before.
        prepare = c.prepare;
        addTable();
        c.act(*this);
        // Runs the row animation to its end, so the checks see the final state and not a row on
        // its way out.
        h.advance(kTableRowAnimationMs);
        EXPECT_EQ(rows.take(), c.log);
        EXPECT_EQ(confirming(), c.showing);
        EXPECT_EQ(rows.rows.size(), c.rowsLeft);
        // Holds for the tap on row 4 as well: closing the confirmation uses that touch up.
        EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
        if (!c.showing.empty()) {
            EXPECT_EQ(cell(c.showing[0]).deleteConfirmationButton()->currentTitle(), "清除") << "the delegate's title";
        }
    }
}

TEST_F(TableEditingTest, ACommittedRowLeavesOnTheClockWhileTheRowsBelowCloseUp) {
    addTable();
    ASSERT_TRUE(h.swipeRow(*table, {0, 2}));
    // After the deletion cell(2) is another cell, so this one is held by a shared pointer. That
    // also keeps it alive once the table drops it, so its superview can still be asked for at the
    // end.
    std::shared_ptr<View> leaving = cell(2).weak_from_this().lock();
    ASSERT_TRUE(h.tap(*cell(2).deleteConfirmationButton()));

    // The count falls from six to five at the commit, not at the end of the fade; index 2 then
    // means the former row 3.
    EXPECT_EQ(table->numberOfRowsInSection(0), 5);
    EXPECT_EQ(cell(2).text(), "行3") << "the rows below move up at once";
    EXPECT_EQ(leaving->superview(), table.get()) << "the deleted row still shows while it fades";
    EXPECT_FALSE(leaving->isUserInteractionEnabled());
    h.advance(kTableRowAnimationMs / 2);
    EXPECT_GT(leaving->presentationAlpha(), 0.0);
    EXPECT_LT(leaving->presentationAlpha(), 1.0);
    // The fading cell is still in the table, and a hit on it would swallow a touch meant for the
    // row that took its index.
    View* hit = h.window().hitTest(h.centerOf(cell(2)));
    EXPECT_TRUE(hit && hit->isDescendantOfView(&cell(2))) << "touches pass through to the row that moved up";

    h.advance(kTableRowAnimationMs / 2);
    EXPECT_EQ(leaving->superview(), nullptr) << "gone once its animation ended";
    EXPECT_EQ(table->visibleCells().size(), 5u);
}

TEST_F(TableEditingTest, SeveralRowsAreSelectedInEditModeAndLeaveWithIt) {
    prepare = [](EditableRows& r) { r.style = TableViewCellEditingStyle::MultipleSelection; };
    addTable();
    ASSERT_TRUE(h.tapRow(*table, {0, 1}));
    EXPECT_EQ(selectedRows(), (std::vector<int>{1})) << "outside edit mode a tap selects one row as always";
    // Clears the selection and the log of the first tap, so the edit mode checks below start from
    // nothing.
    table->deselectRowAtIndexPath_animated({0, 1}, false);
    rows.take();

    table->setEditing_animated(true, true);
    h.settle();
    EXPECT_FALSE(cell(0).editingControl()->isHidden()) << "a selection circle on every row";
    ASSERT_TRUE(h.tapEditingControl(*table, {0, 4}));
    ASSERT_TRUE(h.tapRow(*table, {0, 1}));
    ASSERT_TRUE(h.tapEditingControl(*table, {0, 2}));
    EXPECT_EQ(selectedRows(), (std::vector<int>{1, 2, 4})) << "in row order";
    ASSERT_TRUE(h.tapRow(*table, {0, 2}));
    EXPECT_EQ(selectedRows(), (std::vector<int>{1, 4}));
    // The log keeps the order of the touches, 4, 1, 2, while the selection above came back sorted.
    // Circle and row do the same thing, and a second tap on a selected row takes it out again.
    EXPECT_EQ(rows.take(), (Log{"didSelect 0.4", "didSelect 0.1", "didSelect 0.2", "didDeselect 0.2"}));
    EXPECT_TRUE(cell(1).isSelected());
    EXPECT_FALSE(cell(2).isSelected());

    // A checked circle is filled; an empty one shows the row's white through it.
    const Point checked = cell(1).editingControl()->convertPoint_toView({14.5, 8}, nullptr);
    // The same spot inside both circles, turned into window coordinates for reading the pixel.
    const Point empty = cell(2).editingControl()->convertPoint_toView({14.5, 8}, nullptr);
    EXPECT_TRUE(UiDriver::near(h.pixel(checked), Color::rgb(0xDE3A2F)));
    EXPECT_TRUE(UiDriver::near(h.pixel(empty), whiteColor()));

    // Rows deleted above move the selection with them.
    rows.rows.erase(rows.rows.begin());
    table->deleteRowsAtIndexPaths_withRowAnimation({{0, 0}}, TableViewRowAnimation::None);
    // Rows 1 and 4 were selected; with row 0 gone they are 0 and 3.
    EXPECT_EQ(selectedRows(), (std::vector<int>{0, 3}));

    table->setEditing_animated(false, true);
    h.settle();
    EXPECT_TRUE(table->indexPathsForSelectedRows().empty());
    EXPECT_FALSE(cell(0).isSelected());
    EXPECT_TRUE(rows.take().empty()) << "leaving edit mode tells nobody";
    // Going in again shows that the selection was dropped on leaving and not just hidden.
    table->setEditing_animated(true, false);
    EXPECT_TRUE(table->indexPathsForSelectedRows().empty()) << "nothing comes back";
}

}  // namespace
}  // namespace pellox::ui
