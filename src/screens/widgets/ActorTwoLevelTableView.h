// The twin of the expandable list whose owner's answers also carry the list itself, so
// that one screen can serve several of them (told apart by the list's tag).
#pragma once

#include <memory>
#include <string>

#include "screens/widgets/ExpandableTableCore.h"

namespace pellox::ui {
// Only the target of a shared_ptr here, so the declaration is enough and the cell's header stays
// out.
class TableViewCell;
}

// Declared early because the owner's interface takes the list by reference before the list's class
// is defined.
class ActorTwoLevelTableView;

// The screen's side of the list. The pure methods supply counts, cells and heights and take row
// touches, so a concrete owner must write them. Methods about a child row's cell, height or touch
// get the group's path as well as the child's. The editing questions come in through the base.
class TwoLevelTableViewDelegate : public ExpandableTableEditing {
  public:
    using List = ActorTwoLevelTableView;
    virtual ~TwoLevelTableViewDelegate() = default;

    virtual int getTheGroupCnt(List& list) = 0;
    // The group is a plain index here, while the cell, height and touch methods take an IndexPath.
    virtual int getChildCnt_groupIndex(List& list, int group) = 0;
    virtual std::shared_ptr<pellox::ui::TableViewCell> getGroupCell_subTableView_cellGroupIndexPath(
        List& list, TableView& table, const IndexPath& group) = 0;
    virtual std::shared_ptr<pellox::ui::TableViewCell> getChildCell_subTableView_cellGroupIndexPath_cellChildernIndexPath(
        List& list, TableView& table, const IndexPath& group, const IndexPath& child) = 0;
    virtual void groupResponse_subTableView_didGroupSelectRowAtIndexPath(List& list, TableView& table,
                                                                        const IndexPath& group) = 0;
    virtual void childrenResponse_subTableView_didGroupSelectRowAtIndexPath_didChildrenSelectRowAtIndexPath(
        List& list, TableView& table, const IndexPath& group, const IndexPath& child) = 0;
    // The height goes back through the pointer; the list passes a valid one that starts at 0.
    virtual void groupCellHeight_subTableView_groupIndexPath_outPut(List& list, TableView& table,
                                                                   const IndexPath& group, float* height) = 0;
    virtual void childrenCellHeight_subTableView_groupIndexPath_childrenIndexPath_outPut(List& list, TableView& table,
                                                                                        const IndexPath& group,
                                                                                        const IndexPath& child,
                                                                                        float* height) = 0;

    // Optional, as are the editing answers.
    virtual void spondAcessUIViewGroup_subTableView_accessoryButtonTappedForRowWithIndexPath(List&, TableView&,
                                                                                            const IndexPath&) {}
    virtual void spondAcessUIViewChild_subTableView_accessoryButtonTappedForRowWithIndexPath_chileIndex(
        List&, TableView&, const IndexPath&, const IndexPath&) {}
    // Empty by default, so an edit reported to an owner without its own version changes nothing.
    virtual void commitEditingStyleGroup_subTableView_commitEditingStyle_forRowAtIndexPath(List&, TableView&,
                                                                                         EditingStyle,
                                                                                         const IndexPath&) {}
    virtual void commitEditingStyleChild_subTableView_commitEditingStyle_forRowAtIndexPath_chileIndex(
        List&, TableView&, EditingStyle, const IndexPath&, const IndexPath&) {}
};

// Forwards the core's ask and tell hooks and holds no rows of its own, just two bare owner
// pointers. What they point to must live as long as the list may call it.
class ActorTwoLevelTableView : public ExpandableTableCore {
  public:
    // A null owner is allowed: the list is then built without being started.
    ActorTwoLevelTableView(const pellox::ui::Rect& frame, pellox::ui::TableViewStyle style,
                           TwoLevelTableViewDelegate* owner);

    TwoLevelTableViewDelegate* expand_Delegate() const { return m_delegate; }
    // Replaces the receiver of counts, heights, touches and edits; cells still come from the owner
    // given to the constructor. Neither starts nor reloads the list.
    void setExpand_Delegate(TwoLevelTableViewDelegate* delegate) { m_delegate = delegate; }
    std::string className() const override { return "ActorTwoLevelTableView"; }

  protected:
    int askGroupCount() override;
    int askChildCount(int group) override;
    std::shared_ptr<pellox::ui::TableViewCell> askCell(const Row& row) override;
    float askHeight(const Row& row) override;
    void tellGroupOpened(const Row& row) override;
    void tellChildTouched(const Row& row) override;
    void tellAccessory(const Row& row) override;
    // The delegate seen as its editing base; null when none is set.
    ExpandableTableEditing* editingAnswers() const override { return m_delegate; }
    pellox::ui::View& groupEditSubject() override;
    void tellCommit(pellox::ui::TableViewCellEditingStyle style, const Row& row) override;

  private:
    // Set by the constructor and asked for cells.
    TwoLevelTableViewDelegate* m_controller = nullptr;  // not owned
    // Begins as the same owner; asked for everything but cells.
    TwoLevelTableViewDelegate* m_delegate = nullptr;    // not owned
};
