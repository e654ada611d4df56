/*
 * Checks a table of reused cells by tapping, flicking and dragging it on a harness screen:
 * deleting, reuse, selection, headers, cell layout and room for the keyboard. Rows answers the
 * table's questions from vectors of texts and logs what it is told; the tests change those vectors
 * first and then have the table reload. add() builds the table for the tests that need nothing
 * else on the screen, while the two keyboard tests place their own under a text field. Expected
 * positions are worked out from row and header heights, so a changed default height shifts many of
 * them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/scroll/FormArea.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "TableLog.h"
#include "ui/UiHarness.h"

namespace pellox::ui {
namespace {

using Log = std::vector<std::string>;

// A screen's list: sections of texts, cells reused by identifier, every question and
// answer logged.
struct Rows : TableViewDataSource, TableViewDelegate {
    std::vector<std::vector<std::string>> sections;
    // May be shorter than sections; a section past its end answers with an empty string.
    std::vector<std::string> titles;
    Log log;
    // Cells built here because the table had none to spare; together with reused it shows how well
    // cells are recycled.
    int made = 0;
    int reused = 0;
    std::optional<IndexPath> refuse;  // willSelect refuses this row

    int numberOfSectionsInTableView(TableView&) override { return static_cast<int>(sections.size()); }
    int tableView_numberOfRowsInSection(TableView&, int s) override {
        return static_cast<int>(sections[static_cast<size_t>(s)].size());
    }
    std::string tableView_titleForHeaderInSection(TableView&, int s) override {
        return s < static_cast<int>(titles.size()) ? titles[static_cast<size_t>(s)] : std::string();
    }
    std::shared_ptr<TableViewCell> tableView_cellForRowAtIndexPath(TableView& t, const IndexPath& p) override {
        // Two identifiers by row parity give the table two pools to keep apart. A cell from the
        // wrong pool fails the identifier check below.
        const std::string id = p.row % 2 ? "odd" : "even";
        auto cell = t.dequeueReusableCellWithIdentifier(id);
        if (cell) {
            ++reused;
            EXPECT_EQ(cell->reuseIdentifier(), id);
        } else {
            cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, id);
            ++made;
        }
        cell->textLabel()->setText(sections[static_cast<size_t>(p.section)][static_cast<size_t>(p.row)]);
        return cell;
    }
    void tableView_commitEditingStyle_forRowAtIndexPath(TableView& t, TableViewCellEditingStyle style,
                                                        const IndexPath& p) override {
        // Whatever is not Delete is logged as an insert and changes no data.
        log.push_back(std::string(style == TableViewCellEditingStyle::Delete ? "commitDelete " : "commitInsert ") + str(p));
        if (style == TableViewCellEditingStyle::Delete) {
            auto& rows = sections[static_cast<size_t>(p.section)];
            rows.erase(rows.begin() + p.row);
            // Comes after the erase, so the reload reads the shortened section.
            t.reloadData();
        }
    }
    std::optional<IndexPath> tableView_willSelectRowAtIndexPath(TableView&, const IndexPath& p) override {
        log.push_back("willSelect " + str(p));
        // An empty refuse equals no row, so by default every selection is let through.
        if (refuse == p) return std::nullopt;
        return p;
    }
    void tableView_didSelectRowAtIndexPath(TableView&, const IndexPath& p) override { log.push_back("didSelect " + str(p)); }
    std::optional<IndexPath> tableView_willDeselectRowAtIndexPath(TableView&, const IndexPath& p) override {
        log.push_back("willDeselect " + str(p));
        // Giving the same path back lets the deselection go ahead.
        return p;
    }
    void tableView_didDeselectRowAtIndexPath(TableView&, const IndexPath& p) override {
        log.push_back("didDeselect " + str(p));
    }
    void tableView_accessoryButtonTappedForRowWithIndexPath(TableView&, const IndexPath& p) override {
        log.push_back("accessory " + str(p));
    }
    // Empties the log as it returns it, so each check sees only the lines since the last one.
    Log take() { return std::exchange(log, {}); }
};

// The text holds the row's first index, so after a deletion it still tells which row moved: 行3 at
// index 2 means row 2 went.
std::vector<std::string> numbered(int n, const std::string& prefix = "行") {
    std::vector<std::string> v;
    for (int i = 0; i < n; ++i) v.push_back(prefix + std::to_string(i));
    return v;
}

class TableViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        rootView = &h.startPlainScreen();
    }
    // A table filling the screen below the status bar (window y 20 to 480).
    std::shared_ptr<TableView> add(TableViewStyle style = TableViewStyle::Plain) {
        auto t = std::make_shared<TableView>(Rect(0, 0, 320, 460), style);
        // Every table added reads this one object, so rows must be filled before add(). A second
        // table goes on the screen beside the first, which stays there.
        t->setDataSource(&rows);
        t->setDelegate(&rows);
        rootView->addSubview(t);
        h.settle();
        return t;
    }
    std::string textAt(TableView& t, const IndexPath& p) {
        TableViewCell* c = t.cellForRowAtIndexPath(p);
        // A row out of view has no cell; the marker makes the comparison fail with a readable text
        // instead of a null pointer.
        return c ? c->text() : "<none>";
    }

    test::UiHarness h;
    View* rootView = nullptr;
    Rows rows;
};

// Follows one row from the minus control through the confirmation to the commit, then checks that
// edit mode outlives the reload and ends cleanly.
TEST_F(TableViewTest, EditModeDeletesARowThroughTheConfirmationAndTheCommit) {
    rows.sections = {numbered(5)};
    auto table = add();
    table->setEditing_animated(true, true);
    h.settle();
    TableViewCell* row2 = table->cellForRowAtIndexPath({0, 2});
    ASSERT_NE(row2, nullptr);
    ASSERT_NE(row2->editingControl(), nullptr);
    EXPECT_FALSE(row2->editingControl()->isHidden());
    EXPECT_EQ(row2->contentView()->frame().origin.x, 38) << "the content moves over for the control";

    // The minus opens the confirmation; a touch elsewhere on the table closes it.
    ASSERT_TRUE(h.tap(*row2->editingControl()));
    ASSERT_TRUE(row2->showingDeleteConfirmation());
    EXPECT_EQ(row2->deleteConfirmationButton()->currentTitle(), "删除");
    ASSERT_TRUE(h.tapRow(*table, {0, 4}));
    EXPECT_FALSE(row2->showingDeleteConfirmation());
    // Neither the minus nor the closing tap may log anything, not even willSelect.
    EXPECT_TRUE(rows.take().empty()) << "no selection while editing, no commit";

    // The confirmation was closed above, so it has to be opened again before its button can be
    // tapped.
    ASSERT_TRUE(h.tap(*row2->editingControl()));
    ASSERT_TRUE(h.tap(*row2->deleteConfirmationButton()));
    EXPECT_EQ(rows.take(), (Log{"commitDelete 0.2"}));
    EXPECT_EQ(table->numberOfRowsInSection(0), 4);
    EXPECT_EQ(table->visibleCells().size(), 4u);
    // The commit reloaded the table, so cells are looked up by path from here on; row2 may now
    // show another row or none.
    EXPECT_EQ(textAt(*table, {0, 2}), "行3");
    // The reload asks for cells anew, and the table has to put those into edit mode as well.
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 2})->isEditing()) << "still in edit mode";

    table->setEditing_animated(false, false);
    h.settle();
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 2})->editingControl()->isHidden());
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 2})->contentView()->frame().origin.x, 0);
}

TEST_F(TableViewTest, CellsAreAskedForVisibleRowsOnlyAndReusedByIdentifier) {
    rows.sections = {numbered(100)};
    auto table = add();
    // 460 / 44 is 10.45, so rows 0 to 9 show whole and row 10 in part.
    EXPECT_EQ(table->visibleCells().size(), 11u) << "460 / 44: eleven rows show";
    EXPECT_EQ(rows.made, 11);
    // Offset 2200 shows rows 50 to 60, again six even and five odd. That is just what rows 0 to 10
    // gave back, so neither pool runs short.
    table->setContentOffset({0, 44 * 50});
    EXPECT_EQ(textAt(*table, {0, 50}), "行50");
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0}), nullptr);
    EXPECT_EQ(rows.made, 11) << "every new row took a cell that left the screen";
    EXPECT_EQ(rows.reused, 11);

    // Scrolling by flicks reuses too, and the rows stay in order on screen.
    h.swipe({160, 400}, {160, 100}, 100, 5);
    ASSERT_TRUE(h.advanceUntil([&] { return !table->isDecelerating(); }));
    // Off the row grid twelve rows can show: 30 to 490 touches rows 0 to 11. A cell or two may
    // therefore be added, but never one for each row that flew past.
    EXPECT_LE(rows.made, 13);
    const auto paths = table->indexPathsForVisibleRows();
    ASSERT_FALSE(paths.empty());
    for (const IndexPath& p : paths) {
        // Frames are in content coordinates, so a row's place does not depend on the offset; with
        // no titles there is no header to add.
        EXPECT_EQ(table->cellForRowAtIndexPath(p)->frame().origin.y, p.row * 44.0);
        EXPECT_EQ(textAt(*table, p), "行" + std::to_string(p.row));
    }
    auto spare = table->dequeueReusableCellWithIdentifier("odd");
    EXPECT_EQ(spare, nullptr) << "visible cells are not handed out";

    // Reloading one row asks for that row only.
    const IndexPath first = paths.front(), second = paths[1];
    // The same pointer after the reload shows that the neighbour was not asked for again.
    TableViewCell* kept = table->cellForRowAtIndexPath(second);
    rows.sections[0][static_cast<size_t>(first.row)] = "改过";
    table->reloadRowsAtIndexPaths_withRowAnimation({first}, TableViewRowAnimation::None);
    EXPECT_EQ(textAt(*table, first), "改过");
    EXPECT_EQ(table->cellForRowAtIndexPath(second), kept);
    table->setScrollEnabled(false);
    const double at = table->contentOffset().y;
    h.drag({160, 400}, {160, 100});
    EXPECT_EQ(table->contentOffset().y, at) << "scrolling switched off";
}

// Pins the order of the four selection callbacks, then goes through the ways a touch or a call
// leaves the delegate unasked.
TEST_F(TableViewTest, SelectionFollowsThePhonesOrderOfCallbacks) {
    rows.sections = {numbered(3), numbered(2, "第二")};
    rows.titles = {"常用", "其他"};
    auto table = add();
    ASSERT_TRUE(h.tapRow(*table, {0, 1}));
    EXPECT_EQ(rows.take(), (Log{"willSelect 0.1", "didSelect 0.1"}));
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 1})->isSelected());
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 1})->textLabel()->isHighlighted());
    // 20 for the status bar, 22 for the header, 44 for row 0 and 22 for half a row give y 108, the
    // middle of row 1. At x 300 the point is clear of the short text.
    const Color selectedBlue = h.pixel({300, 20 + 22 + 44 + 22});
    EXPECT_LT(selectedBlue.r, 0.1f);
    EXPECT_GT(selectedBlue.b, 0.85f);

    ASSERT_TRUE(h.tapRow(*table, {1, 0}));
    // The new row is asked about first, while the old one is still selected. Only when it is
    // accepted does the old one go, and didSelect comes last.
    EXPECT_EQ(rows.take(), (Log{"willSelect 1.0", "willDeselect 0.1", "didDeselect 0.1", "didSelect 1.0"}));
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 1})->isSelected());

    rows.refuse = IndexPath{0, 0};
    ASSERT_TRUE(h.tapRow(*table, {0, 0}));
    // The refusal ends it there: row 1.0 gets no willDeselect and stays selected.
    EXPECT_EQ(rows.take(), (Log{"willSelect 0.0"}));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{1, 0}));

    // By code the delegate hears nothing; a touch that becomes a drag selects nothing.
    table->deselectRowAtIndexPath_animated({1, 0}, true);
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
    h.drag({160, 200}, {160, 150});
    EXPECT_TRUE(rows.take().empty());
    // A row that takes no touches ("清除历史输入" with no history) is not selected.
    table->cellForRowAtIndexPath({0, 2})->setUserInteractionEnabled(false);
    ASSERT_TRUE(h.tapRow(*table, {0, 2}));
    // Even willSelect stays away, so the row is passed over before the delegate is asked.
    EXPECT_TRUE(rows.take().empty());
    // Row 0.0 is still the refused one, but a refusal would log willSelect. The empty log shows
    // that the table no longer asks at all.
    table->setAllowsSelection(false);
    ASSERT_TRUE(h.tapRow(*table, {0, 0}));
    EXPECT_TRUE(rows.take().empty());
}

// A touch on a moving list only stops it; the row under the finger must not be taken as chosen.
TEST_F(TableViewTest, ATouchThatStopsAFlickDoesNotSelect) {
    rows.sections = {numbered(200)};
    auto table = add();
    h.swipe({160, 400}, {160, 100}, 100, 5);
    h.advance(100);
    // Without this the tap below could land on a list already at rest, and the test would prove
    // nothing.
    ASSERT_TRUE(table->isDecelerating());
    h.tap({160, 200});
    EXPECT_FALSE(table->isDecelerating());
    EXPECT_TRUE(rows.take().empty());
    const double stopped = table->contentOffset().y;
    h.advance(500);
    // Half a second later the offset is exactly the same, so the flick was ended and not just
    // paused.
    EXPECT_EQ(table->contentOffset().y, stopped);
    h.tap({160, 200});
    // The two lines are willSelect and didSelect. They are only counted, because the row depends
    // on where the flick stopped.
    EXPECT_EQ(rows.take().size(), 2u) << "the next tap selects";
}

TEST_F(TableViewTest, HeadersStayOnTopOfTheirRowsAndGroupedRowsAreInset) {
    rows.sections = {numbered(20), numbered(20, "第二")};
    rows.titles = {"收藏", "历史"};
    auto table = add();
    EXPECT_EQ(table->rectForHeaderInSection(0).size.height, kTableSectionHeaderHeight);
    // The first header of 22, twenty rows of 44 and the second header of 22 put this row at 924.
    EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}).origin.y, 22 + 20 * 44 + 22);
    EXPECT_NE(h.findByText("收藏"), nullptr);
    table->setContentOffset({0, 300});
    h.settle();
    View* header = h.findByText("收藏");
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->frame().origin.y, 300) << "pinned at the top while its rows pass";
    // Offset 892 is 10 short of the section's end at 902. A header of 22 pinned there would reach
    // 914, so it has to give way and stand at 880, its bottom on the section's end.
    table->setContentOffset({0, 22 + 20 * 44 - 10});
    h.settle();
    EXPECT_EQ(header->frame().origin.y, 22 + 20 * 44 - 22) << "pushed up by the next section";
    // Points are in content coordinates too: y 155 is 1 into row 3, which starts at 22 + 132 =
    // 154.
    EXPECT_EQ(table->indexPathForRowAtPoint({100, 22 + 44 * 3 + 1}), (IndexPath{0, 3}));
    EXPECT_EQ(table->indexPathForRowAtPoint({100, 5}), std::nullopt) << "the header is no row";

    auto grouped = add(TableViewStyle::Grouped);
    const Rect r = grouped->rectForRowAtIndexPath({0, 0});
    EXPECT_EQ(r.origin.x, 10);
    // The table's 320 less a margin of 10 on either side.
    EXPECT_EQ(r.size.width, 300);
    EXPECT_EQ(grouped->indexPathForRowAtPoint({5, r.origin.y + 5}), std::nullopt) << "the margin is no row";
    grouped->scrollToRowAtIndexPath_atScrollPosition_animated({1, 5}, TableViewScrollPosition::Middle, false);
    const Rect target = grouped->rectForRowAtIndexPath({1, 5});
    // The row's middle, 22 below its top, comes to the middle of the 460 high table, at 230.
    EXPECT_EQ(grouped->contentOffset().y, target.origin.y + 22 - 230);
}

// Checks accessories on cells in a table first, then the cell styles on cells that stand in no
// table.
TEST_F(TableViewTest, AccessoriesAndCellStylesLayOutAndTheDetailButtonReports) {
    rows.sections = {numbered(3)};
    auto table = add();
    TableViewCell* cell = table->cellForRowAtIndexPath({0, 0});
    cell->setAccessoryType(TableViewCellAccessoryType::DetailDisclosureButton);
    h.settle();
    ASSERT_NE(cell->accessoryButton(), nullptr);
    ASSERT_TRUE(h.tap(*cell->accessoryButton()));
    EXPECT_EQ(rows.take(), (Log{"accessory 0.0"})) << "not a selection";
    // The content ends where the button begins, so a long text cannot run under it.
    EXPECT_LE(cell->contentView()->frame().maxX(), cell->accessoryButton()->frame().origin.x);

    // A button of the screen's own as accessory gets its own touch.
    auto check = std::make_shared<Button>(Rect(0, 0, 14, 15));
    int checked = 0;
    check->addTarget(ControlEvent::TouchUpInside, [&] { ++checked; });
    TableViewCell* second = table->cellForRowAtIndexPath({0, 1});
    second->setAccessoryView(check);
    h.settle();
    // The view keeps its own width of 14 and stands 10 from the right edge, at 296.
    EXPECT_EQ(check->frame().origin.x, 320 - 10 - 14);
    ASSERT_TRUE(h.tap(*check));
    EXPECT_EQ(checked, 1);
    // The button's touch went to its own target: no accessory line, and no selection of the row.
    EXPECT_TRUE(rows.take().empty());

    auto value1 = std::make_shared<TableViewCell>(TableViewCellStyle::Value1, "v");
    // No table sizes this cell or lays it out, so the test gives it a frame and calls
    // layoutIfNeeded itself before reading positions.
    value1->setFrame(Rect(0, 0, 320, 44));
    value1->textLabel()->setText("语音");
    value1->detailTextLabel()->setText("开");
    value1->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    value1->layoutIfNeeded();
    EXPECT_GT(value1->detailTextLabel()->frame().origin.x, 200) << "the value stands at the right";
    // A long value is cut beside its title, which keeps its words; a long title leaves
    // a short value whole.
    const struct {
        const char* title;
        const char* detail;
        // Whether each label is expected to get at least the width its text needs.
        bool titleWhole, detailWhole;
    } rows2[] = {{"昵称", "一个非常非常非常非常非常非常非常非常非常非常长的昵称", true, false},
                 {"城市", "北京市", true, true},
                 {"很长很长很长很长很长很长很长的标题", "开", false, true}};
    for (const auto& r : rows2) {
        SCOPED_TRACE(r.title);
        auto row = std::make_shared<TableViewCell>(TableViewCellStyle::Value1, "v");
        row->setFrame(Rect(0, 0, 320, 40));
        row->textLabel()->setText(r.title);
        row->detailTextLabel()->setText(r.detail);
        row->layoutIfNeeded();
        const Rect t = row->textLabel()->frame(), d = row->detailTextLabel()->frame();
        // Measured with the label's own font; a frame narrower than this cuts the text.
        const double tw = row->textLabel()->font().sizeOfText(r.title).width;
        const double dw = row->detailTextLabel()->font().sizeOfText(r.detail).width;
        EXPECT_EQ(t.size.width >= tw, r.titleWhole) << t.size.width;
        EXPECT_EQ(d.size.width >= dw, r.detailWhole) << d.size.width;
        // A title that needs less than 140 gets all it needs; a longer one may be cut, but not
        // below 140.
        EXPECT_GE(t.size.width, std::min(tw, 140.0)) << "the title keeps its room";
        // Compares where the title's words end, not its frame: a text of 60 in a frame of 100 ends
        // 60 after the frame's start, and the value may begin there.
        EXPECT_LE(t.minX() + std::min(tw, t.size.width), d.minX()) << "side by side";
        EXPECT_LE(d.maxX(), 320);
    }
    auto subtitle = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, "s");
    subtitle->setFrame(Rect(0, 0, 320, 60));
    subtitle->layoutIfNeeded();
    EXPECT_GT(subtitle->detailTextLabel()->frame().origin.y, subtitle->textLabel()->frame().origin.y);
    // The Default style has no second label, so code that fills one must check for null.
    EXPECT_EQ(std::make_shared<TableViewCell>(TableViewCellStyle::Default, "d")->detailTextLabel(), nullptr);
    // Taken before the indentation is set; two levels then move the text by twice the cell's
    // indentation width.
    const double plainX = value1->textLabel()->frame().origin.x;
    value1->setIndentationLevel(2);
    value1->layoutIfNeeded();
    EXPECT_EQ(value1->textLabel()->frame().origin.x, plainX + 2 * value1->indentationWidth());
}

// A list under a field: the keyboard that the field's tap brings up covers its lower part.
TEST_F(TableViewTest, AListThatKeepsClearOfTheKeyboardKeepsItsLastRowAboveIt) {
    // Where the field stands relative to the list: beside it in the same view, in a view of the
    // window's own, or together with it inside a form.
    enum class Field { OnItsScreen, OverTheScreen, InAFormWithIt };
    struct Case {
        const char* name;
        int rows;
        std::optional<bool> keepsClear;  // as asked; unasked when not given
        Field field;
        double room;    // what the keyboard covers of the list (window 60 to 480, keyboard from 264)
        double offset;  // once the keyboard is up
    };
    // The keyboard leaves 264 - 60 = 204 of the list. Two rows take 88 and fit. Six take 264, so
    // the list moves up by 60. Of twenty rows the last was out of view already at 880, so the
    // offset stays 0 and only the scroll range grows.
    const Case cases[] = {
        {"a short list stays where it is", 2, true, Field::OnItsScreen, 216, 0},
        {"a last row the keyboard would cover comes up above it", 6, true, Field::OnItsScreen, 216, 6 * 44 - 204},
        {"a list far from its end only gets the room", 20, true, Field::OnItsScreen, 216, 0},
        {"a list that does not keep clear is left alone", 6, false, Field::OnItsScreen, 0, 0},
        {"unasked, a list keeps clear of a field on its screen", 6, std::nullopt, Field::OnItsScreen, 216, 6 * 44 - 204},
        {"unasked, not of a field over the screen", 6, std::nullopt, Field::OverTheScreen, 0, 0},
        {"unasked, not in a form, which moves it", 6, std::nullopt, Field::InAFormWithIt, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rows.sections = {numbered(c.rows)};
        auto field = std::make_shared<TextField>(Rect(0, 0, 320, 40));
        auto table = std::make_shared<TableView>(Rect(0, 40, 320, 420));
        table->setDataSource(&rows);
        table->setDelegate(&rows);
        // Not called when the case gives no value, so the table decides for itself from where the
        // field stands.
        if (c.keepsClear) table->setKeepsClearOfKeyboard(*c.keepsClear);
        std::shared_ptr<View> holder;
        if (c.field == Field::InAFormWithIt) {
            holder = std::make_shared<FormArea>(rootView->bounds());
            rootView->addSubview(holder);
            holder->addSubview(field);
            holder->addSubview(table);
        } else {
            rootView->addSubview(table);
            if (c.field == Field::OverTheScreen) {
                holder = std::make_shared<View>(Rect(0, 20, 320, 40));  // as a dialog stands over it
                // Added to the window and not to the list's screen, so the field has another
                // parent than the list. At window y 20 it covers the strip above the list.
                h.window().addSubview(holder);
                holder->addSubview(field);
            } else {
                rootView->addSubview(field);
            }
        }
        h.settle();
        const bool keeps = c.room > 0;
        const IndexPath last{0, c.rows - 1};
        // Worked out anew at each call, because the row's place in the window changes as the list
        // scrolls.
        const auto lastRowInWindow = [&] { return table->convertRect_toView(table->rectForRowAtIndexPath(last), nullptr); };

        ASSERT_TRUE(h.tap(*field));
        // The list may move up with an animation; it has to finish before the offset is read.
        h.advance(kScrollAnimationMs);
        ASSERT_TRUE(Keyboard::isVisible(h.window()));
        const double keyboardTop = Keyboard::frameInWindow(h.window()).minY();
        EXPECT_EQ(264, keyboardTop);
        EXPECT_EQ(c.room, table->keyboardRoom());
        EXPECT_EQ(c.offset, table->contentOffset().y);
        EXPECT_EQ(keeps, table->keepsClearOfKeyboard());
        if (keeps) {
            // Content plus room less the list's height: six rows give 264 + 216 - 420 = 60 and
            // twenty give 676, while two would give less than 0 and so leave no range.
            EXPECT_EQ(std::max(0.0, c.rows * 44 + c.room - 420), table->verticalRange().max)
                << "room to scroll the last row above the keyboard";
            table->scrollToRowAtIndexPath_atScrollPosition_animated(last, TableViewScrollPosition::Bottom, false);
            EXPECT_LE(lastRowInWindow().maxY(), keyboardTop) << "the row at the bottom stands on the keyboard";
            // Drops earlier lines, so the didSelect found below can only come from this tap.
            rows.take();
            EXPECT_TRUE(h.tapRow(*table, last));
            const Log selected = rows.take();
            EXPECT_NE(std::find(selected.begin(), selected.end(), "didSelect " + str(last)), selected.end());
        }

        // Rows added while the keyboard is up and the end in view: the new last row shows.
        table->scrollToRowAtIndexPath_atScrollPosition_animated(last, TableViewScrollPosition::Bottom, false);
        rows.sections[0].push_back("新");
        rows.sections[0].push_back("更新");
        table->reloadData();
        h.settle();
        h.advance(kScrollAnimationMs);
        // The old rows end at c.rows - 1 and two were added, so six rows now end at index 7.
        const IndexPath added{0, c.rows + 1};
        const Rect addedInWindow = table->convertRect_toView(table->rectForRowAtIndexPath(added), nullptr);
        // A list that does not keep clear may have its new rows behind the keyboard, so only the
        // others are held to this.
        if (keeps) EXPECT_LE(addedInWindow.maxY(), keyboardTop);

        // The keyboard goes: the room with it, the content back within its edges.
        field->resignFirstResponder();
        h.settle();
        EXPECT_EQ(0, table->keyboardRoom());
        // Clamping changes an offset only when it is out of range, so equality means the list was
        // not left scrolled too far. With eight rows, 352 high in 420, only offset 0 will do.
        EXPECT_EQ(table->verticalRange().clamp(table->contentOffset().y), table->contentOffset().y);
        EXPECT_EQ(std::max(0.0, (c.rows + 2) * 44 - 420.0), table->verticalRange().max);
        // Each pass takes its views off again, so the next one finds neither an old field nor an
        // old list on the screen. The holder goes with whatever was put in it.
        if (holder) holder->removeFromSuperview();
        table->removeFromSuperview();
        field->removeFromSuperview();
        rows.take();
    }
}

// A chat's last message taller than the room above the keyboard, its top at the list's
// top: the answer added under it comes into view, at the top when it too is tall, and a
// list scrolled up away from its last row stays where the user left it.
TEST_F(TableViewTest, RowsAddedUnderALastRowTallerThanTheRoomComeIntoView) {
    struct Case {
        const char* name;
        int shownRow;   // at the list's top when the rows come
        double added;   // the added row's height
        double offset;  // after
    };
    // Rows of 300 in a list of 420 from window y 40, 204 of it above the keyboard.
    const Case cases[] = {
        {"a tall answer: its top at the list's top", 2, 300, 900},
        {"a short answer: the end above the keyboard", 2, 100, 1000 - 204},
        {"the user reads an earlier row: nothing moves", 0, 300, 0},
    };
    // Three rows end at 900. A tall answer ends at 1200, so the list could scroll to 1200 - 204 =
    // 996 and its top at 900 can be reached. A short one ends at 1000, which allows only 796. At
    // offset 0 the last row, from 600 on, is out of view, so nothing moves.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rows.sections = {numbered(3)};
        // Adds heights to Rows: the first three rows are 300 high, the one pushed later takes the
        // case's height.
        struct Heights : Rows {
            double last = 300;
            double tableView_heightForRowAtIndexPath(TableView&, const IndexPath& p) override {
                return p.row < 3 ? 300 : last;
            }
        } chat;
        chat.sections = rows.sections;
        chat.last = c.added;
        auto field = std::make_shared<TextField>(Rect(0, 0, 320, 40));
        rootView->addSubview(field);
        auto table = std::make_shared<TableView>(Rect(0, 40, 320, 420));
        // The table is given the address of chat, which lives for this pass only, so the table
        // must come off the screen before the pass ends.
        table->setDataSource(&chat);
        table->setDelegate(&chat);
        table->setKeepsClearOfKeyboard(true);
        rootView->addSubview(table);
        h.settle();
        ASSERT_TRUE(h.tap(*field));
        h.advance(kScrollAnimationMs);
        // The offsets below count on this room, so the test stops here if it is not there.
        ASSERT_EQ(216, table->keyboardRoom());
        table->scrollToRowAtIndexPath_atScrollPosition_animated({0, c.shownRow}, TableViewScrollPosition::Top, false);
        // Row 2 starts at 600. The room lets the list scroll to 900 + 216 - 420 = 696; without it
        // the limit would be 480 and the row could not reach the top.
        ASSERT_EQ(300 * c.shownRow, table->contentOffset().y);

        chat.sections[0].push_back("答复");
        // No scroll is asked for after this, so any move comes from the table itself.
        table->reloadData();
        h.settle();
        h.advance(kScrollAnimationMs);
        EXPECT_EQ(c.offset, table->contentOffset().y);
        // Puts the keyboard away before the views go, so the next pass starts without one and its
        // tap brings it up anew.
        field->resignFirstResponder();
        h.settle();
        table->removeFromSuperview();
        field->removeFromSuperview();
    }
}

}  // namespace
}  // namespace pellox::ui
