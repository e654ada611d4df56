// The feedback chat's list: a table whose rows its owner builds. A row's view is built
// once per reload, when the table asks for its height, and handed back as its cell.
// In edit mode a tap flips the row's check mark; the table itself never edits.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/View.h"
#include "platform/ui/table/TableViewProtocols.h"

namespace pellox::ui {
class TableView;
}
class Actor_Height_Chang_Cell;

class Feedback_TableView {
  public:
    virtual ~Feedback_TableView() = default;
    virtual int getFeedbackInfoCnt() = 0;
    virtual std::shared_ptr<Actor_Height_Chang_Cell> getFeedbackInfoCell_cellGroupIndexPath(
        pellox::ui::TableView& table, const pellox::ui::IndexPath& path) = 0;
    virtual void FeedbackInfoResponse_didGroupSelectRowAtIndexPath(const pellox::ui::IndexPath& path) = 0;
    virtual void Feedback_didDeselectRowAtIndexPath(const pellox::ui::IndexPath& /*path*/) {}
    virtual bool Feedback_canEditRowAtIndexPath(const pellox::ui::IndexPath& /*path*/) { return true; }
    virtual void FeedbackWillBeginDraging() {}
};

class Actor_Feedback_Opinion : public pellox::ui::View,
                               public pellox::ui::TableViewDataSource,
                               public pellox::ui::TableViewDelegate {
  public:
    explicit Actor_Feedback_Opinion(const pellox::ui::Rect& frame);
    ~Actor_Feedback_Opinion() override;

    void setDelegate(Feedback_TableView* delegate) { m_Feedback_delegate = delegate; }  // not owned
    void reloadData();
    void scrollToRowAtIndexPath_atScrollPosition_animated(const pellox::ui::IndexPath& path, bool animated);
    void setEditing_animated(bool editing, bool animated);
    bool isEditState() const { return m_bIsEditState; }
    pellox::ui::TableView& tableView() const { return *m_tableView; }
    // The row view built for the current reload, or null.
    Actor_Height_Chang_Cell* rowView(int row) const;

    void setFrame(const pellox::ui::Rect& frame) override;
    std::string className() const override { return "Actor_Feedback_Opinion"; }

    int tableView_numberOfRowsInSection(pellox::ui::TableView& table, int section) override;
    std::shared_ptr<pellox::ui::TableViewCell> tableView_cellForRowAtIndexPath(
        pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;
    bool tableView_canEditRowAtIndexPath(pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;
    double tableView_heightForRowAtIndexPath(pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;
    void scrollViewWillBeginDragging(pellox::ui::ScrollView& scrollView) override;

  private:
    std::shared_ptr<pellox::ui::TableView> m_tableView;
    std::vector<std::shared_ptr<Actor_Height_Chang_Cell>> m_Feedback_cell_Array;
    bool m_bIsEditState = false;
    Feedback_TableView* m_Feedback_delegate = nullptr;
};
