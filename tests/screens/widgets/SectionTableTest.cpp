// The favourites' two-level list: groups opened one at a time with the first row scrolled
// up after the reload, the table-wide edit state and its one open delete confirmation.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/table/TableView.h"
#include "screens/widgets/SectionTableView.h"
#include "ui/UiHarness.h"

namespace pellox::test {
namespace {

using Told = std::vector<std::string>;

// Groups of the given sizes; every answer it hears is written down.
class Owner : public SectionTableView_TableView {
  public:
    int getFristLeveCnt(SectionTableView&) override { return static_cast<int>(sizes.size()); }
    int getSecondLeveCnt_TableView(int first, SectionTableView&) override { return sizes.at(first); }
    float getFristLeveCellHight_cellFristIndexPath_BeClicked(SectionTableView&, int, int) override { return 50; }
    float getSecondLevelHeight_TableView(const ui::IndexPath&, SectionTableView&) override { return 60; }
    std::shared_ptr<SectionTableCell> getFristCell_cellFristIndexPath_BeClicked(SectionTableView& t, int, int) override {
        return cell(t.secionFirstDequeueReusableCellWithIdentifier("first"), "first", 50);
    }
    std::shared_ptr<SectionTableCell> getSecondCell_cellFristIndexPath_cellSecondIndexPath(SectionTableView& t, int,
                                                                                            int) override {
        return cell(t.secionSecondDequeueReusableCellWithIdentifier("second"), "second", 60);
    }
    int fristLeveResponse_cellFristIndexPath(SectionTableView&, int first) override {
        told.push_back("group " + std::to_string(first));
        return 1;
    }
    bool secondLeveResponse_cellFristIndexPath_cellSecondIndexPath(SectionTableView&, int f, int s) override {
        told.push_back("record " + std::to_string(f) + "." + std::to_string(s));
        return true;
    }
    bool answersEditAndDetails() const override { return answers; }
    void fristEditResponse_cellFristIndexPath(SectionTableView&, int first) override {
        told.push_back("delete group " + std::to_string(first));
    }
    void secondEditResponse_cellFristIndexPath_cellSecondIndexPath(SectionTableView&, int f, int s) override {
        told.push_back("delete " + std::to_string(f) + "." + std::to_string(s));
    }

    static std::shared_ptr<SectionTableCell> cell(std::shared_ptr<SectionTableCell> reused, const char* name,
                                                  double height) {
        if (reused) return reused;
        auto c = std::make_shared<SectionTableCell>(ui::Rect(0, 0, 320, height));
        c->setCellName(name);
        return c;
    }

    std::vector<int> sizes{0, 12, 3};
    bool answers = true;
    Told told;
};

class SectionTableTest : public ::testing::Test {
  protected:
    SectionTableView& place() {
        list = std::make_shared<SectionTableView>(ui::Rect(0, 0, 320, 400));
        list->setSectionTableView_Delegate(&owner);
        h.startPlainScreen().addSubview(list);
        list->ViewReloadData();
        h.advance(50);
        return *list;
    }
    // The shown cell of a group (row −1) or record.
    SectionTableCell* cellAt(int section, int row) { return list->showingCellAt(section, row); }
    void tap(ui::View* v) {
        ASSERT_NE(v, nullptr);
        ASSERT_TRUE(h.tap(*v));
        h.advance(1100);  // every slide and fade at its end
    }

    UiHarness h;
    Owner owner;
    std::shared_ptr<SectionTableView> list;
};

TEST_F(SectionTableTest, GroupsOpenOneAtATimeAndScrollTheirFirstRowUp) {
    auto& l = place();
    ui::TableView& table = *l.table();
    EXPECT_EQ(table.numberOfSections(), 3);
    tap(cellAt(1, -1)->backButton());
    EXPECT_EQ(l.openedSection(), 1);
    EXPECT_EQ(table.numberOfRowsInSection(1), 12);
    // The first row stands at the top, below its group's header, once the zero-delay
    // scroll ran after the reload.
    EXPECT_NEAR(table.contentOffset().y, table.rectForRowAtIndexPath({1, 0}).origin.y - 50, 0.5);

    tap(cellAt(1, 0)->backButton());
    EXPECT_EQ(l.openedSection(), 1) << "a record's tap reloads nothing";
    tap(cellAt(1, -1)->backButton());
    EXPECT_EQ(l.openedSection(), -1);
    tap(cellAt(2, -1)->backButton());
    EXPECT_EQ(table.numberOfRowsInSection(1), 0);
    EXPECT_EQ(table.numberOfRowsInSection(2), 3);
    // A group without records opens and scrolls nothing.
    const double offset = table.contentOffset().y;
    tap(cellAt(0, -1)->backButton());
    EXPECT_EQ(l.openedSection(), 0);
    EXPECT_EQ(table.numberOfRowsInSection(2), 0);
    EXPECT_EQ(table.contentOffset().y, offset);
    EXPECT_EQ(owner.told, (Told{"group 1", "record 1.0", "group 1", "group 2", "group 0"}));
    EXPECT_TRUE(controlsClear(h));
}

TEST_F(SectionTableTest, OneConfirmationAtATimeAndContentTapsOnlyCloseIt) {
    auto& l = place();
    tap(cellAt(2, -1)->backButton());
    l.setTableViewEditState_admin(true, true);
    h.advance(1100);
    SectionTableCell* group = cellAt(0, -1);
    SectionTableCell* record = cellAt(2, 1);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->containView()->frame().origin.x, kSectionEditShift);
    EXPECT_FALSE(record->leftAessButton()->isHidden());

    tap(group->leftAessButton());
    EXPECT_TRUE(group->isDeleteEdit());
    tap(record->leftAessButton());
    EXPECT_TRUE(record->isDeleteEdit());
    EXPECT_FALSE(group->isDeleteEdit()) << "opening one confirmation closes the other";

    // A tap on the content in the edit state selects nothing: it closes the confirmation.
    h.tap(ui::Point{200, record->convertRect_toView(record->bounds(), nullptr).origin.y + 10});
    h.advance(1100);
    EXPECT_FALSE(record->isDeleteEdit());
    EXPECT_EQ(owner.told, (Told{"group 2"}));

    tap(record->leftAessButton());
    tap(record->rightEditButton());
    EXPECT_EQ(owner.told, (Told{"group 2", "delete 2.1"}));

    // Leaving the edit state closes the confirmation without a word to the owner.
    l.setTableViewEditState_admin(false, false);
    EXPECT_FALSE(record->isDeleteEdit());
    EXPECT_TRUE(record->leftAessButton()->isHidden());
    EXPECT_EQ(record->containView()->frame().origin.x, 0);
    EXPECT_EQ(owner.told, (Told{"group 2", "delete 2.1"}));
}

TEST_F(SectionTableTest, UnchangedEditStateAndMissingAnswersDoNothing) {
    owner.answers = false;
    auto& l = place();
    l.setTableViewEditState_admin(false, true);
    SectionTableCell* group = cellAt(1, -1);
    EXPECT_FALSE(group->containView()->hasAnimations());
    l.setTableViewEditState_admin(true, false);
    tap(group->leftAessButton());
    tap(group->rightEditButton());
    EXPECT_TRUE(owner.told.empty());
    // Put into a view again: everything closed, edit state off.
    list->removeFromSuperview();
    h.window().rootViewController()->view()->addSubview(list);
    EXPECT_FALSE(l.isEditState());
    EXPECT_EQ(l.openedSection(), -1);
}

}  // namespace
}  // namespace pellox::test
