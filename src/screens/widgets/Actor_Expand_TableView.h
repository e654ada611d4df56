// The two-level list: groups of which one at a time shows its children right below it.
// The owner gives counts, cells and heights and hears of touches through Expand_TableView;
// each list is given its owner when made (no owner is shared between lists).
#pragma once

#include <memory>
#include <string>

#include "screens/widgets/ExpandableTableCore.h"

namespace pellox::ui {
class TableViewCell;
}

class Expand_TableView : public ExpandableTableEditing {
  public:
    virtual ~Expand_TableView() = default;

    // The group count: the form with the table, which by default asks the other.
    virtual int getTheGroupCnt() { return 0; }
    virtual int getTheGroupCnt(TableView& /*table*/) { return getTheGroupCnt(); }
    virtual int getChildCnt(int group) = 0;
    virtual std::shared_ptr<pellox::ui::TableViewCell> getGroupCell_cellGroupIndexPath(TableView& table,
                                                                                     const IndexPath& group) = 0;
    virtual std::shared_ptr<pellox::ui::TableViewCell> getChildCell_cellGroupIndexPath_cellChildernIndexPath(
        TableView& table, const IndexPath& group, const IndexPath& child) = 0;
    virtual void groupResponse_didGroupSelectRowAtIndexPath(TableView& table, const IndexPath& group) = 0;
    virtual void childrenResponse_didGroupSelectRowAtIndexPath_didChildrenSelectRowAtIndexPath(
        TableView& table, const IndexPath& group, const IndexPath& child) = 0;
    virtual void groupCellHeight_groupIndexPath_outPut(TableView& table, const IndexPath& group, float* height) = 0;
    virtual void childrenCellHeight_groupIndexPath_childrenIndexPath_outPut(TableView& table, const IndexPath& group,
                                                                           const IndexPath& child, float* height) = 0;

    // Optional, as are the editing answers.
    virtual void spondAcessUIViewGroup_accessoryButtonTappedForRowWithIndexPath(TableView&, const IndexPath&) {}
    virtual void spondAcessUIViewChild_accessoryButtonTappedForRowWithIndexPath_chileIndex(TableView&,
                                                                                          const IndexPath&,
                                                                                          const IndexPath&) {}
    virtual void commitEditingStyleGroup_commitEditingStyle_forRowAtIndexPath(TableView&, EditingStyle,
                                                                            const IndexPath&) {}
    virtual void commitEditingStyleChild_commitEditingStyle_forRowAtIndexPath_chileIndex(TableView&, EditingStyle,
                                                                                       const IndexPath&,
                                                                                       const IndexPath&) {}
};

class Actor_Expand_TableView : public ExpandableTableCore {
  public:
    // The owner gives the cells and, until another delegate is set, everything else.
    static std::shared_ptr<Actor_Expand_TableView> initWithStyle_controller(const pellox::ui::Rect& frame,
                                                                           pellox::ui::TableViewStyle style,
                                                                           Expand_TableView* controller);
    Actor_Expand_TableView(const pellox::ui::Rect& frame, pellox::ui::TableViewStyle style, Expand_TableView* owner);

    Expand_TableView* expand_Delegate() const { return m_delegate; }
    void setExpand_Delegate(Expand_TableView* delegate) { m_delegate = delegate; }
    std::string className() const override { return "Actor_Expand_TableView"; }

  protected:
    int askGroupCount() override;
    int askChildCount(int group) override;
    std::shared_ptr<pellox::ui::TableViewCell> askCell(const Row& row) override;
    float askHeight(const Row& row) override;
    void tellGroupOpened(const Row& row) override;
    void tellChildTouched(const Row& row) override;
    void tellAccessory(const Row& row) override;
    ExpandableTableEditing* editingAnswers() const override { return m_delegate; }
    pellox::ui::View& groupEditSubject() override;
    void tellCommit(pellox::ui::TableViewCellEditingStyle style, const Row& row) override;

  private:
    Expand_TableView* m_controller = nullptr;  // not owned
    Expand_TableView* m_delegate = nullptr;    // not owned
};
