/*
 * Exercises lists whose group rows open to show child rows, both with an owner per list and with
 * one owner serving two lists. The owners here answer counts, cells and heights and log what they
 * are told; tests touch table rows and compare the log with rowKinds. That list holds a code per
 * table row: 2 for a closed group, 1 for the open one, 3 for a child. An owner that changes its
 * data must have the list reload before the rows follow.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/widgets/ActorTwoLevelTableView.h"
#include "screens/widgets/Actor_Expand_TableView.h"
#include "ui/UiHarness.h"

namespace pellox::test {
namespace {

using ui::IndexPath;
using Kinds = std::vector<int>;

// Three groups; group 1 has two children, the others none. Opens a group when told.
class GroupsOwner : public Expand_TableView {
  public:
    int getTheGroupCnt() override { return static_cast<int>(children.size()); }
    // A group number out of range has no children. The check matters because a test below shrinks
    // the data while the list still has the removed group open.
    int getChildCnt(int group) override {
        return group >= 0 && group < static_cast<int>(children.size()) ? children[static_cast<size_t>(group)] : 0;
    }
    // The title carries the group number from the path, so reading the titles back shows which
    // group the list asked for in each row.
    std::shared_ptr<ui::TableViewCell> getGroupCell_cellGroupIndexPath(TableView&, const IndexPath& group) override {
        return cell("group " + std::to_string(group.row));
    }
    // Both paths use their row as a plain index: the group among the groups, the child within its
    // group. Neither is the row in the table.
    std::shared_ptr<ui::TableViewCell> getChildCell_cellGroupIndexPath_cellChildernIndexPath(
        TableView&, const IndexPath& group, const IndexPath& child) override {
        return cell("child " + std::to_string(group.row) + "." + std::to_string(child.row));
    }
    // Choices are logged as text in order of arrival, so one comparison checks which callbacks
    // came, with what indexes and in what sequence.
    void groupResponse_didGroupSelectRowAtIndexPath(TableView&, const IndexPath& group) override {
        told.push_back("opened " + std::to_string(group.row));
    }
    void childrenResponse_didGroupSelectRowAtIndexPath_didChildrenSelectRowAtIndexPath(TableView&, const IndexPath& group,
                                                                                       const IndexPath& child) override {
        told.push_back("child " + std::to_string(group.row) + "." + std::to_string(child.row));
    }
    // The answer goes out through the pointer. The initial groupHeight of 0 is below one point, so
    // the list puts its own default in its place.
    void groupCellHeight_groupIndexPath_outPut(TableView&, const IndexPath&, float* height) override {
        *height = groupHeight;
    }
    void childrenCellHeight_groupIndexPath_childrenIndexPath_outPut(TableView&, const IndexPath&, const IndexPath&,
                                                                   float* height) override {
        *height = 30;
    }

    // Static so that the owner of two lists, which does not derive from this class, can build its
    // cells here too.
    static std::shared_ptr<ui::TableViewCell> cell(const std::string& title) {
        auto c = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "row");
        c->textLabel()->setText(title);
        return c;
    }

    // One entry per group, holding its number of children. Tests change it to add or remove
    // groups.
    std::vector<int> children{0, 2, 0};
    float groupHeight = 0;
    std::vector<std::string> told;
};

class ExpandTableTest : public ::testing::Test {
  protected:
    // The list gets a plain pointer to the owner, so replacing the owner means creating another
    // list, as the deletion test does.
    Actor_Expand_TableView& place() {
        list = Actor_Expand_TableView::initWithStyle_controller({0, 0, 320, 400}, ui::TableViewStyle::Plain, &owner);
        h.startPlainScreen().addSubview(list);
        h.settle();
        return *list;
    }
    // Takes a row of the table as it stands now, not a group number: once group 1 is open, group 2
    // has moved from row 2 to row 4. The result tells whether the row was on screen to be touched.
    bool touchRow(int row) {
        const bool shown = h.tapRow(list->tableView(), IndexPath::indexPathForRow_inSection(row, 0));
        h.settle();
        return shown;
    }
    // Rows without a cell at present are skipped, so the result is complete only while all rows
    // are on screen. Five rows of 44 need 220 of the 400 available.
    std::vector<std::string> titles() {
        std::vector<std::string> out;
        auto& table = list->tableView();
        for (int r = 0; r < table.numberOfRowsInSection(0); ++r)
            if (auto* c = table.cellForRowAtIndexPath(IndexPath::indexPathForRow_inSection(r, 0)))
                out.push_back(c->textLabel()->text());
        return out;
    }

    UiHarness h;
    GroupsOwner owner;
    std::shared_ptr<Actor_Expand_TableView> list;
};

TEST_F(ExpandTableTest, TouchesOpenAGroupAndMapRowsToGroupsAndChildren) {
    auto& l = place();
    EXPECT_EQ(l.rowKinds(), (Kinds{2, 2, 2}));
    ASSERT_TRUE(touchRow(1));
    // Group 1 is open in row 1, its children fill rows 2 and 3, and group 2 follows in row 4.
    EXPECT_EQ(l.rowKinds(), (Kinds{2, 1, 3, 3, 2}));
    EXPECT_TRUE(l.isExpanded());
    EXPECT_EQ(titles(), (std::vector<std::string>{"group 0", "group 1", "child 1.0", "child 1.1", "group 2"}));
    EXPECT_EQ(owner.told, (std::vector<std::string>{"opened 1"}));

    // Row 3 minus the open group's row 1 minus 1 gives child 1. Row 4 minus the two child rows
    // gives group 2.
    ASSERT_TRUE(touchRow(3));
    ASSERT_TRUE(touchRow(4));
    EXPECT_EQ(owner.told, (std::vector<std::string>{"opened 1", "child 1.1", "opened 2"}));
    // Group 2 has no children: every group shows closed.
    EXPECT_EQ(l.rowKinds(), (Kinds{2, 2, 2}));
    EXPECT_FALSE(l.isExpanded()) << "after the rebuild";
    EXPECT_EQ(l.tableView().numberOfRowsInSection(0), 3);
}

TEST_F(ExpandTableTest, TouchingTheOpenGroupClosesItUntold) {
    auto& l = place();
    // Opened by a call instead of a touch, which must leave the log empty; the touch that closes
    // it must leave it empty as well.
    l.openGroup(1);
    EXPECT_EQ(l.rowKinds(), (Kinds{2, 1, 3, 3, 2}));
    EXPECT_TRUE(owner.told.empty()) << "opening by the owner is not told back";
    ASSERT_TRUE(touchRow(1));
    EXPECT_EQ(l.rowKinds(), (Kinds{2, 2, 2}));
    EXPECT_FALSE(l.isExpanded());
    EXPECT_TRUE(owner.told.empty());
    EXPECT_EQ(titles(), (std::vector<std::string>{"group 0", "group 1", "group 2"}));

    l.selectChild(0);  // nothing open: nothing happens
    EXPECT_EQ(l.rowKinds(), (Kinds{2, 2, 2}));
}

TEST_F(ExpandTableTest, HeightsBelowOnePointAreFortyFour) {
    auto& l = place();
    l.openGroup(1);
    auto& table = l.tableView();
    // Row 0 is a group whose owner answered 0, so the default of 44 applies. Row 2 is a child,
    // whose answer of 30 is taken as it is.
    EXPECT_EQ(table.rectForRowAtIndexPath(IndexPath::indexPathForRow_inSection(0, 0)).size.height, 44);
    EXPECT_EQ(table.rectForRowAtIndexPath(IndexPath::indexPathForRow_inSection(2, 0)).size.height, 30);
    // 0.5 is above zero but below one point and still gives 44, so the limit is one point, not
    // zero. Each new height takes a reload to reach the table.
    owner.groupHeight = 0.5f;
    l.updataTableView();
    EXPECT_EQ(table.rectForRowAtIndexPath(IndexPath::indexPathForRow_inSection(1, 0)).size.height, 44);
    owner.groupHeight = 60;
    l.updataTableView();
    EXPECT_EQ(table.rectForRowAtIndexPath(IndexPath::indexPathForRow_inSection(1, 0)).size.height, 60);
    // The indentation tells the levels apart: row 2 is a child and gets 2, row 1 is the open group
    // and gets 0.
    EXPECT_EQ(l.tableView_indentationLevelForRowAtIndexPath(table, IndexPath::indexPathForRow_inSection(2, 0)), 2);
    EXPECT_EQ(l.tableView_indentationLevelForRowAtIndexPath(table, IndexPath::indexPathForRow_inSection(1, 0)), 0);
}

TEST_F(ExpandTableTest, WithoutEditingAnswersRowsAreNotEditable) {
    auto& l = place();
    l.openGroup(1);
    auto& table = l.tableView();
    // With group 1 open the five rows cover all three kinds, so the defaults are checked for
    // closed groups, the open group and children alike.
    for (int row = 0; row < 5; ++row) {
        const auto path = IndexPath::indexPathForRow_inSection(row, 0);
        EXPECT_FALSE(l.tableView_canEditRowAtIndexPath(table, path)) << row;
        EXPECT_EQ(l.tableView_editingStyleForRowAtIndexPath(table, path), ui::TableViewCellEditingStyle::None) << row;
        EXPECT_EQ(l.tableView_titleForDeleteConfirmationButtonForRowAtIndexPath(table, path), "") << row;
        EXPECT_FALSE(l.tableView_shouldIndentWhileEditingRowAtIndexPath(table, path)) << row;
    }
}

// Children that may be deleted, as the favourites' lists allow: what the list tells is logged.
class DeletableChildren : public GroupsOwner {
  public:
    // Only the questions about children are answered in this class; groups keep the refusing
    // defaults, which the swipe test relies on.
    EditingStyle EditingStyleChild_editingStyleForRowAtIndexPath_chileIndex(TableView&, const IndexPath&,
                                                                           const IndexPath&) override {
        return EditingStyle::Delete;
    }
    bool canEditRowChild_canEditRowAtIndexPath_chileIndex(TableView&, const IndexPath&, const IndexPath&) override {
        return true;
    }
    std::string titleForDeleteConfirmationButtonChild_titleForDeleteConfirmationButtonForRowAtIndexPath_chileIndex(
        TableView&, const IndexPath&, const IndexPath&) override {
        return "删除";
    }
    // Start, end and commit are logged under different words, so a test can check their order
    // around a deletion.
    void willBeginEditingChild_willBeginEditingRowAtIndexPath_chileIndex(TableView&, const IndexPath& g,
                                                                        const IndexPath& c) override {
        told.push_back("willBegin " + std::to_string(g.row) + "." + std::to_string(c.row));
    }
    void didEndEditingChild_didEndEditingRowAtIndexPath_chileIndex(TableView&, const IndexPath& g,
                                                                  const IndexPath& c) override {
        told.push_back("didEnd " + std::to_string(g.row) + "." + std::to_string(c.row));
    }
    void commitEditingStyleChild_commitEditingStyle_forRowAtIndexPath_chileIndex(TableView&, EditingStyle,
                                                                                const IndexPath& g,
                                                                                const IndexPath& c) override {
        told.push_back("commit " + std::to_string(g.row) + "." + std::to_string(c.row));
    }
};

TEST_F(ExpandTableTest, ASwipeOnAChildOpensItsConfirmationAndTellsTheOwner) {
    DeletableChildren deletable;
    list = Actor_Expand_TableView::initWithStyle_controller({0, 0, 320, 400}, ui::TableViewStyle::Plain, &deletable);
    h.startPlainScreen().addSubview(list);
    h.settle();
    ASSERT_TRUE(touchRow(1));
    // Opening the group was logged too; clearing leaves only what the swipes cause.
    deletable.told.clear();
    auto& table = list->tableView();
    const auto child = IndexPath::indexPathForRow_inSection(3, 0);
    // The swipe itself reaches the row, so its result says nothing about editing. That the group
    // was refused shows in the final log, which has no entry for it.
    ASSERT_TRUE(h.swipeRow(table, IndexPath::indexPathForRow_inSection(0, 0))) << "a group row may not be edited";
    ASSERT_TRUE(h.swipeRow(table, child));
    // The cell is fetched anew for each step, because starting to edit reloads the row and a
    // pointer held from before could belong to a replaced cell.
    ASSERT_NE(table.cellForRowAtIndexPath(child), nullptr);
    ASSERT_TRUE(table.cellForRowAtIndexPath(child)->showingDeleteConfirmation()) << "shown on the reloaded row";
    ASSERT_TRUE(h.tap(*table.cellForRowAtIndexPath(child)->deleteConfirmationButton()));
    // The commit arrives between the start and the end of editing, so an owner handling it is
    // still inside the editing of that child.
    EXPECT_EQ(deletable.told, (std::vector<std::string>{"willBegin 1.1", "commit 1.1", "didEnd 1.1"}));
}

TEST_F(ExpandTableTest, ADeletedOpenGroupShowsClosedAndAGoneGroupHasNoRows) {
    auto& l = place();
    l.openGroup(1);
    // The order is to tell the list which group went, then to shrink the data, then to reload. The
    // list thereby forgets its open group before it asks for counts again.
    l.groupDeletedAtGroupIndex(1);
    owner.children = {0, 0};
    l.updataTableView();
    h.settle();
    EXPECT_EQ(l.rowKinds(), (Kinds{2, 2}));
    EXPECT_EQ(l.tableView().numberOfRowsInSection(0), 2);

    // The open group goes away while its children are still counted.
    owner.children = {0, 0, 3};
    // Opening group 2 gives 3 groups and 3 children, so 6 rows. This time groupDeletedAtGroupIndex
    // is not called, and the reload alone has to bring the list down to 2.
    l.openGroup(2);
    owner.children = {0, 0};
    l.updataTableView();
    EXPECT_EQ(l.tableView().numberOfRowsInSection(0), 2) << "no rows for a group that is gone";
}

// Two lists of one owner, told apart by their tags; each list keeps its own owner.
class TwoListsOwner : public TwoLevelTableViewDelegate {
  public:
    // The counts depend on the tag: list 1 has two groups with one child each, list 2 has three
    // groups with two children each. Rows built for the wrong list would therefore have the wrong
    // length.
    int getTheGroupCnt(List& list) override { return list.tag() == 1 ? 2 : 3; }
    int getChildCnt_groupIndex(List& list, int) override { return list.tag(); }
    std::shared_ptr<ui::TableViewCell> getGroupCell_subTableView_cellGroupIndexPath(List&, TableView&,
                                                                                  const IndexPath& g) override {
        return GroupsOwner::cell("g" + std::to_string(g.row));
    }
    std::shared_ptr<ui::TableViewCell> getChildCell_subTableView_cellGroupIndexPath_cellChildernIndexPath(
        List&, TableView&, const IndexPath&, const IndexPath& c) override {
        return GroupsOwner::cell("c" + std::to_string(c.row));
    }
    // The tag leads each entry, so the log shows which list spoke even when the indexes agree.
    void groupResponse_subTableView_didGroupSelectRowAtIndexPath(List& list, TableView&, const IndexPath& g) override {
        told.push_back(std::to_string(list.tag()) + ": opened " + std::to_string(g.row));
    }
    void childrenResponse_subTableView_didGroupSelectRowAtIndexPath_didChildrenSelectRowAtIndexPath(
        List& list, TableView&, const IndexPath& g, const IndexPath& c) override {
        told.push_back(std::to_string(list.tag()) + ": child " + std::to_string(g.row) + "." + std::to_string(c.row));
    }
    // The heights are left unwritten on purpose, so that the list's default is what the test
    // finds.
    void groupCellHeight_subTableView_groupIndexPath_outPut(List&, TableView&, const IndexPath&, float*) override {}
    void childrenCellHeight_subTableView_groupIndexPath_childrenIndexPath_outPut(List&, TableView&, const IndexPath&,
                                                                                const IndexPath&, float*) override {}
    // Answers for group rows alone, and with yes for list 2 only. The question about child rows is
    // not overridden and keeps its default.
    bool canEditRowGroup_canEditRowAtIndexPath(ui::View& list, const IndexPath&) override { return list.tag() == 2; }

    std::vector<std::string> told;
};

TEST(TwoLevelTableTest, EachListCarriesItselfToItsOwner) {
    UiHarness h;
    TwoListsOwner owner;
    auto first = std::make_shared<ActorTwoLevelTableView>(ui::Rect(0, 0, 160, 400), ui::TableViewStyle::Plain, &owner);
    // The tag is set before the list is shown, because the owner's answers depend on it.
    first->setTag(1);
    auto second = std::make_shared<ActorTwoLevelTableView>(ui::Rect(160, 0, 160, 400), ui::TableViewStyle::Plain, &owner);
    second->setTag(2);
    auto& screen = h.startPlainScreen();
    screen.addSubview(first);
    screen.addSubview(second);
    // Called once both tags are set, so that the rows are built from the counts the tags now
    // select.
    first->closeGroup();
    second->closeGroup();
    h.settle();

    ASSERT_TRUE(h.tapRow(second->tableView(), IndexPath::indexPathForRow_inSection(1, 0)));
    h.settle();
    // List 2 has two children per group, so opening group 1 puts them in rows 2 and 3; row 3 is
    // therefore child 1.1.
    EXPECT_EQ(second->rowKinds(), (Kinds{2, 1, 3, 3, 2}));
    ASSERT_TRUE(h.tapRow(second->tableView(), IndexPath::indexPathForRow_inSection(3, 0)));
    ASSERT_TRUE(h.tapRow(first->tableView(), IndexPath::indexPathForRow_inSection(0, 0)));
    h.settle();
    // List 1 has one child per group: group 0 open, its child, then group 1. The touches in list 2
    // left it alone.
    EXPECT_EQ(first->rowKinds(), (Kinds{1, 3, 2}));
    EXPECT_EQ(owner.told, (std::vector<std::string>{"2: opened 1", "2: child 1.1", "1: opened 0"}));
    EXPECT_EQ(second->tableView().rectForRowAtIndexPath(IndexPath::indexPathForRow_inSection(0, 0)).size.height, 44);

    // In list 1 row 2 is group 1, since row 1 is the child of the open group. It is refused
    // because of the list's tag, not because of the kind of row.
    const auto group = IndexPath::indexPathForRow_inSection(2, 0);
    EXPECT_FALSE(first->tableView_canEditRowAtIndexPath(first->tableView(), group));
    EXPECT_TRUE(second->tableView_canEditRowAtIndexPath(second->tableView(), IndexPath::indexPathForRow_inSection(0, 0)));
    EXPECT_FALSE(second->tableView_canEditRowAtIndexPath(second->tableView(), IndexPath::indexPathForRow_inSection(2, 0)))
        << "a child row";

    // Dropping one list leaves the other's owner in place.
    first->removeFromSuperview();
    first.reset();
    second->closeGroup();
    EXPECT_EQ(second->rowKinds(), (Kinds{2, 2, 2}));
    ASSERT_TRUE(h.tapRow(second->tableView(), IndexPath::indexPathForRow_inSection(0, 0)));
    h.settle();
    EXPECT_EQ(owner.told.back(), "2: opened 0");
}

}  // namespace
}  // namespace pellox::test
