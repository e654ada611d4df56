// The three-level table over a small tree of counts: the row codes, the mapping between
// table rows and level indices, and taps that open, close or are taken over.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/search/Actor_Three_Leve_TableView.h"
#include "ui/UiHarness.h"

namespace pellox::test {
namespace {

using ui::IndexPath;

// Five first-level rows; row 2 has three second-level rows, whose row 1 has four
// third-level rows. Answers YES unless told otherwise.
class Tree : public ThreeLeve_TableView {
  public:
    // Returned by the response handlers of all three levels. True lets the table open or close the
    // tapped row; false means the delegate has dealt with the tap and the rows stay as they are.
    bool answer = true;
    int taps = 0;

    // With everything closed the table has 5 rows. Opening first-level row 2 adds 3, making 8, and
    // opening its child 1 adds 4 more, making 12.
    int getFristLeveCnt(int) override { return 5; }
    int getSecondLeveCnt(const IndexPath& first) override { return first.row == 2 ? 3 : 0; }
    int getThridLeveCnt_secondPosiontion(const IndexPath& first, const IndexPath& second) override {
        return first.row == 2 && second.row == 1 ? 4 : 0;
    }
    CellPtr cell(const std::string& text) {
        auto c = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "c");
        c->textLabel()->setText(text);
        return c;
    }
    CellPtr getFristCell_cellFristIndexPath(TableView&, const IndexPath& f) override {
        return cell("1:" + std::to_string(f.row));
    }
    CellPtr getSecondCell_cellFristIndexPath_cellSecondIndexPath(TableView&, const IndexPath& f,
                                                                 const IndexPath& s) override {
        return cell("2:" + std::to_string(f.row) + "." + std::to_string(s.row));
    }
    CellPtr getThridCell_cellFristIndexPath_cellSecondIndexPath_cellThridIndexPath(TableView&, const IndexPath& f,
                                                                                   const IndexPath& s,
                                                                                   const IndexPath& t) override {
        return cell("3:" + std::to_string(f.row) + "." + std::to_string(s.row) + "." + std::to_string(t.row));
    }
    // The comma operator counts the tap first and then yields answer, so refused taps are counted
    // too.
    bool fristLeveResponse_cellFristIndexPath(TableView&, const IndexPath&) override { return ++taps, answer; }
    bool secondLeveResponse_cellFristIndexPath_cellSecondIndexPath(TableView&, const IndexPath&,
                                                                   const IndexPath&) override {
        return ++taps, answer;
    }
    bool thirdLeveResponse_cellFristIndexPath_cellSecondIndexPath_cellThridIndexPath(TableView&, const IndexPath&,
                                                                                     const IndexPath&,
                                                                                     const IndexPath&) override {
        return ++taps, answer;
    }
    void firstLeveCellHeight_cellFristIndexPath_outPut(TableView&, const IndexPath&, float* h) override { *h = 44; }
    void secondLeveCellHeight_cellFristIndexPath_cellSecondIndexPath_outPut(TableView&, const IndexPath&,
                                                                            const IndexPath&, float* h) override {
        *h = 44;
    }
    // Third-level rows are 30 points against 44 for the other two levels, so a row's height shows
    // which level the table took it for.
    void thridLeveCellHeight_cellFristIndexPath_cellSecondIndexPath_cellThridIndexPath_outPut(
        TableView&, const IndexPath&, const IndexPath&, const IndexPath&, float* h) override {
        *h = 30;
    }
};

class ThreeLevelTableTest : public ::testing::Test {
  protected:
    // The delegate is set before updataTableView, so that the counts and cells come from the tree
    // when the table first loads.
    void SetUp() override {
        ui::View& root = h.startPlainScreen();
        table = std::make_shared<Actor_Three_Leve_TableView>(ui::Rect(0, 0, 320, 460));
        table->setM_threeLeve_Delegate(&tree);
        root.addSubview(table);
        table->updataTableView();
        h.settle();
    }
    ui::TableView& t() { return *table->m_tableView(); }
    // Reloads and settles before reading the array, so the codes reflect the latest tap. A closed
    // first-level row is 2 and an open one 1; a closed second-level row is 4 and an open one 3; a
    // third-level row is 5.
    std::vector<int32_t> codes() {
        t().numberOfRowsInSection(0);
        t().reloadData();
        h.settle();
        return table->sectionInfo(0)->indextArray;
    }
    std::string textAt(int row) {
        // Fully open, the rows need 8 × 44 + 4 × 30 = 472 points in a table 460 high, so the last
        // rows may have no cell until scrolled in.
        t().scrollToRowAtIndexPath_atScrollPosition_animated({0, row}, ui::TableViewScrollPosition::None, false);
        h.settle();
        auto* cell = t().cellForRowAtIndexPath({0, row});
        return cell ? cell->text() : "";
    }
    // Takes the row as currently listed, not an index within a level: once row 2 is open, row 4 is
    // its second child. The 500 ms afterwards let the opening or closing finish before the next
    // step.
    void tap(int row) {
        t().scrollToRowAtIndexPath_atScrollPosition_animated({0, row}, ui::TableViewScrollPosition::None, false);
        h.settle();
        ASSERT_TRUE(h.tapRow(t(), {0, row})) << row;
        h.advance(500);
    }

    UiHarness h;
    Tree tree;
    std::shared_ptr<Actor_Three_Leve_TableView> table;
};

TEST_F(ThreeLevelTableTest, OpenRowsListTheirChildrenAndMapLevelIndicesBothWays) {
    EXPECT_EQ(codes(), (std::vector<int32_t>{2, 2, 2, 2, 2}));
    tap(2);
    // Row 2 changes from 2 to 1 and its three children follow as rows 3 to 5, pushing the last two
    // first-level rows to 6 and 7.
    EXPECT_EQ(codes(), (std::vector<int32_t>{2, 2, 1, 4, 4, 4, 2, 2}));
    tap(4);
    // Row 4 is child 1 of first-level row 2. Its code goes from 4 to 3 and its four children take
    // rows 5 to 8, so child 2 moves to row 9.
    EXPECT_EQ(codes(), (std::vector<int32_t>{2, 2, 1, 4, 3, 5, 5, 5, 5, 4, 2, 2}));
    // The open third-level group starts at table row 5, so its index 3 is row 5 + 3 = 8; the next
    // line maps it back.
    EXPECT_EQ(table->getIndex_position(3, {0, 3}), 8);
    EXPECT_EQ(table->getPosition_index(3, {0, 8}), 3);
    // Rows 3 to 9 all lie under first-level row 2, so table row 10 is the next first-level row,
    // index 3.
    EXPECT_EQ(table->getPosition_index(1, {0, 10}), 3);
    EXPECT_EQ(textAt(8), "3:2.1.3");
    EXPECT_EQ(textAt(9), "2:2.2");
    EXPECT_EQ(t().rectForRowAtIndexPath({0, 5}).size.height, 30);
    EXPECT_EQ(t().delegate()->tableView_indentationLevelForRowAtIndexPath(t(), {0, 5}), 3);
    EXPECT_EQ(t().delegate()->tableView_indentationLevelForRowAtIndexPath(t(), {0, 3}), 2);

    // A third-level tap goes to the delegate only; the open first-level row closes it all.
    const int before = tree.taps;
    // Row 6 is third-level index 1. It has nothing to open, so the tap is counted and the 12 rows
    // stay.
    tap(6);
    EXPECT_EQ(tree.taps, before + 1);
    EXPECT_EQ(codes().size(), 12u);
    // Closing the first-level row takes away its 3 children and the 4 rows below them in one step:
    // 12 - 7 = 5.
    tap(2);
    EXPECT_EQ(codes(), (std::vector<int32_t>{2, 2, 2, 2, 2}));
}

// Row 2 is opened while the delegate still agrees, so the refusal can then be tried on a
// second-level row (4) and on a first-level row (0) against the same eight codes.
TEST_F(ThreeLevelTableTest, ADelegateThatTakesOverKeepsTheTableAsShown) {
    tap(2);
    tree.answer = false;
    tap(4);
    EXPECT_EQ(codes(), (std::vector<int32_t>{2, 2, 1, 4, 4, 4, 2, 2}));
    tap(0);
    EXPECT_EQ(codes(), (std::vector<int32_t>{2, 2, 1, 4, 4, 4, 2, 2}));
}

}  // namespace
}  // namespace pellox::test
