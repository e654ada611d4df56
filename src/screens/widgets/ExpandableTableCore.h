// What the two expandable lists share: a single-section table of group rows of which at
// most one is open, its children listed right below it. The row kinds, the touches and
// the table's callbacks live here; each list maps the questions to its own protocol.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"
#include "platform/ui/table/TableViewProtocols.h"

namespace pellox::ui {
class TableView;
// Without a stated underlying type a scoped enum is based on int, so it can be passed by value
// before its values are known; the full definition must keep int.
enum class TableViewStyle;
}

// Row kinds.
inline constexpr int kExpandRowOpenGroup = 1;
inline constexpr int kExpandRowClosedGroup = 2;
// Example: three groups, the middle one open with two children, make the rows 2, 1, 3, 3, 2.
// Closing it leaves 2, 2, 2.
inline constexpr int kExpandRowChild = 3;

// The editing answers both lists' owners give, each optional: the defaults answer as a
// list without editing does. A group row's can-edit question names the table view, or
// for the twin list the list itself.
class ExpandableTableEditing {
  public:
    using TableView = pellox::ui::TableView;
    using IndexPath = pellox::ui::IndexPath;
    using EditingStyle = pellox::ui::TableViewCellEditingStyle;
    // Virtual, so that an implementation deleted through this interface runs its own destructor.
    virtual ~ExpandableTableEditing() = default;

    // None of the questions is pure, so an owner overrides just those it has an answer for. Group
    // questions carry one path, child questions two, the last being the child's.
    virtual EditingStyle EditingStyleGroup_editingStyleForRowAtIndexPath(TableView&, const IndexPath&) {
        return EditingStyle::None;
    }
    virtual EditingStyle EditingStyleChild_editingStyleForRowAtIndexPath_chileIndex(TableView&, const IndexPath&,
                                                                                   const IndexPath&) {
        return EditingStyle::None;
    }
    virtual std::string titleForDeleteConfirmationButtonGroup_titleForDeleteConfirmationButtonForRowAtIndexPath(
        TableView&, const IndexPath&) {
        return {};
    }
    virtual std::string
    titleForDeleteConfirmationButtonChild_titleForDeleteConfirmationButtonForRowAtIndexPath_chileIndex(
        TableView&, const IndexPath&, const IndexPath&) {
        return {};
    }
    virtual bool shouldIndentWhileEditingGroup_shouldIndentWhileEditingRowAtIndexPath(TableView&, const IndexPath&) {
        return false;
    }
    virtual bool shouldIndentWhileEditingChild_shouldIndentWhileEditingRowAtIndexPath_chileIndex(TableView&,
                                                                                                const IndexPath&,
                                                                                                const IndexPath&) {
        return false;
    }
    // Takes a View because the subject comes from groupEditSubject(), which may be the list
    // itself. A method written with TableView& would be a different function and leave this
    // default in force, so mark overrides with override.
    virtual bool canEditRowGroup_canEditRowAtIndexPath(pellox::ui::View&, const IndexPath&) { return false; }
    virtual bool canEditRowChild_canEditRowAtIndexPath_chileIndex(TableView&, const IndexPath&, const IndexPath&) {
        return false;
    }
    virtual void willBeginEditingGroup_willBeginEditingRowAtIndexPath(TableView&, const IndexPath&) {}
    virtual void willBeginEditingChild_willBeginEditingRowAtIndexPath_chileIndex(TableView&, const IndexPath&,
                                                                                const IndexPath&) {}
    virtual void didEndEditingGroup_didEndEditingRowAtIndexPath(TableView&, const IndexPath&) {}
    virtual void didEndEditingChild_didEndEditingRowAtIndexPath_chileIndex(TableView&, const IndexPath&,
                                                                          const IndexPath&) {}
};

// Abstract: a concrete list implements the ask and tell methods, and the table reaches the core
// through its data source and delegate callbacks. Table rows are flat, while the owner counts in
// groups and children; Row, rowFor() and groupOfRow() stand between the two numberings. A change
// of the open group must keep the row kinds and the table's rows in step.
class ExpandableTableCore : public pellox::ui::View,
                            public pellox::ui::TableViewDataSource,
                            public pellox::ui::TableViewDelegate {
  public:
    // The derived list is already destroyed when this runs, so none of the ask or tell questions
    // may be used from here.
    ~ExpandableTableCore() override;

    void openGroup(int group);
    void closeGroup();
    void selectGroup(int row);
    void selectChild(int child);
    void updataTableView();
    void groupDeletedAtGroupIndex(int group);
    void setEditing_animated(bool editing, bool animated);
    int getGroupCnt();
    int getChildernCnt(int group);
    void getIndexInfo_childernCnt_position(int groups, int children, int position);

    pellox::ui::TableView& tableView() { return *m_tableView; }
    // A reference to the live vector: opening or closing a group changes what it shows, so copy it
    // to compare before and after.
    const std::vector<int>& rowKinds() const { return m_indextArray; }
    bool isExpanded() const { return m_bISExpanded; }

    // Table callbacks.
    int tableView_numberOfRowsInSection(pellox::ui::TableView& table, int section) override;
    std::shared_ptr<pellox::ui::TableViewCell> tableView_cellForRowAtIndexPath(pellox::ui::TableView& table,
                                                                             const pellox::ui::IndexPath& path) override;
    double tableView_heightForRowAtIndexPath(pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;
    int tableView_indentationLevelForRowAtIndexPath(pellox::ui::TableView& table,
                                                    const pellox::ui::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;
    void tableView_accessoryButtonTappedForRowWithIndexPath(pellox::ui::TableView& table,
                                                           const pellox::ui::IndexPath& path) override;
    bool tableView_canEditRowAtIndexPath(pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;
    pellox::ui::TableViewCellEditingStyle tableView_editingStyleForRowAtIndexPath(
        pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;
    std::string tableView_titleForDeleteConfirmationButtonForRowAtIndexPath(pellox::ui::TableView& table,
                                                                           const pellox::ui::IndexPath& path) override;
    bool tableView_shouldIndentWhileEditingRowAtIndexPath(pellox::ui::TableView& table,
                                                         const pellox::ui::IndexPath& path) override;
    void tableView_commitEditingStyle_forRowAtIndexPath(pellox::ui::TableView& table,
                                                        pellox::ui::TableViewCellEditingStyle style,
                                                        const pellox::ui::IndexPath& path) override;
    bool tableViewTakesEditingCommits(pellox::ui::TableView& /*table*/) override { return true; }
    void tableView_willBeginEditingRowAtIndexPath(pellox::ui::TableView& table,
                                                  const pellox::ui::IndexPath& path) override;
    void tableView_didEndEditingRowAtIndexPath(pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;

  protected:
    // A row as the owner sees it: a group, or a child of the open group.
    struct Row {
        // childPath has a meaning only when this is true.
        bool child = false;
        pellox::ui::IndexPath group;
        pellox::ui::IndexPath childPath;
    };
    // Must not ask the owner: the questions are pure virtual and the derived overrides are not in
    // force until the derived constructor runs. startWithOwner() is the separate step for that.
    ExpandableTableCore(const pellox::ui::Rect& frame, pellox::ui::TableViewStyle style);
    // The owner's answers, in the form of each list's protocol.
    virtual int askGroupCount() = 0;
    virtual int askChildCount(int group) = 0;
    virtual std::shared_ptr<pellox::ui::TableViewCell> askCell(const Row& row) = 0;
    // A float that the table callback returns as double: 44.5 passes exactly, 44.1 arrives as
    // about 44.099998.
    virtual float askHeight(const Row& row) = 0;
    virtual void tellGroupOpened(const Row& row) = 0;
    virtual void tellChildTouched(const Row& row) = 0;
    virtual void tellAccessory(const Row& row) = 0;
    // A pointer where groupEditSubject() gives a reference, so null is possible and has to be
    // checked before use.
    virtual ExpandableTableEditing* editingAnswers() const = 0;
    virtual pellox::ui::View& groupEditSubject() = 0;  // asked whether a group row may be edited
    virtual void tellCommit(pellox::ui::TableViewCellEditingStyle style, const Row& row) = 0;
    // Builds the kinds with all groups closed once an owner is set.
    void startWithOwner();

    std::shared_ptr<pellox::ui::TableView> m_tableView;

  private:
    // Together with Row::child this picks one of the four begin and end notices of
    // ExpandableTableEditing.
    enum class Editing { WillBegin, DidEnd };
    bool askCanEdit(const Row& row);
    void tellEditing(Editing what, const Row& row);
    int kindOf(int row) const;
    Row rowFor(int row) const;
    // With group 1 open and two children in it, row 4 is group 2: the child rows 2 and 3 count as
    // rows but not as groups.
    int groupOfRow(int row) const;
    void openAt(int group);  // re-indexes with the group open, without reload

    int m_iGroupCnt = 0;
    int m_iChildernCnt = 0;
    int m_iGroupPosition = 0;
    int m_iChildernPosition = 0;
    bool m_bISExpanded = false;
    // One kind per table row, from top to bottom; empty until startWithOwner() builds it, so a row
    // number needs a range check before it indexes this.
    std::vector<int> m_indextArray;
};
