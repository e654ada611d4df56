// The two-level list of the favourites: groups as section headers, of which one at a time
// shows its records as rows. Every row of either level is a SectionTableCell with its own
// edit buttons; the whole table enters an edit state in which at most one delete
// confirmation stays open. Cells are reused by name through the widget's registries.
// Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Timer.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"
#include "platform/ui/table/IndexPath.h"
#include "platform/ui/table/TableViewCell.h"
#include "platform/ui/table/TableViewProtocols.h"

namespace pellox::ui {
// Forward declarations are enough here, because these classes appear only as pointers, references
// and shared_ptr members. Code that calls into a button or the table has to include the full
// header itself.
class Button;
class ImageView;
class TableView;
}  // namespace pellox::ui

// Both names are needed ahead of their definitions, since the owner's interface below mentions
// them in its signatures.
class SectionTableView;
class SectionTableCell;

// Seconds of the content slide and of the confirm-delete button; of the left button's fade.
inline constexpr double kSectionSlideSeconds = 0.3;
// Longer than the slide: if both start together, the fade still has 0.7 s to run when the content
// comes to rest, so the end of the slide is not the end of the edit animation.
inline constexpr double kSectionFadeSeconds = 1.0;
inline constexpr double kSectionEditShift = 30;

// The owner's side of the list. "First" methods deal with groups and "second" methods with the
// records inside one. The table passes itself along, so one owner can serve several tables and
// tell them apart by the reference.
class SectionTableView_TableView {
  public:
    virtual ~SectionTableView_TableView() = default;
    virtual int getFristLeveCnt(SectionTableView& table) = 0;
    virtual int getSecondLeveCnt_TableView(int first, SectionTableView& table) = 0;
    virtual float getFristLeveCellHight_cellFristIndexPath_BeClicked(SectionTableView& table, int first, int opened) = 0;
    virtual float getSecondLevelHeight_TableView(const pellox::ui::IndexPath& path, SectionTableView& table) = 0;
    // The cell comes back as a shared_ptr, so the owner and the table's registries can hold the
    // same cell at once; neither may assume that it is the last holder.
    virtual std::shared_ptr<SectionTableCell> getFristCell_cellFristIndexPath_BeClicked(SectionTableView& table,
                                                                                         int first, int opened) = 0;
    virtual std::shared_ptr<SectionTableCell> getSecondCell_cellFristIndexPath_cellSecondIndexPath(
        SectionTableView& table, int first, int second) = 0;
    virtual int fristLeveResponse_cellFristIndexPath(SectionTableView& table, int first) = 0;
    virtual bool secondLeveResponse_cellFristIndexPath_cellSecondIndexPath(SectionTableView& table, int first,
                                                                           int second) = 0;
    // The edit and detail answers are optional: an owner that lacks them hears nothing.
    virtual bool answersEditAndDetails() const { return true; }
    // The four empty bodies let an owner override just the answers it wants. The flag above
    // defaults to true, so an owner without any of them has to override that flag as well.
    virtual void fristEditResponse_cellFristIndexPath(SectionTableView& /*table*/, int /*first*/) {}
    virtual void secondEditResponse_cellFristIndexPath_cellSecondIndexPath(SectionTableView&, int, int) {}
    virtual void fristDetailsResponse_cellFristIndexPath(SectionTableView& /*table*/, int /*first*/) {}
    virtual void secondDetailsResponse_cellFristIndexPath_cellSecondIndexPath(SectionTableView&, int, int) {}
};

// A plain View rather than a table row, which lets the same class stand directly as a section
// header or sit inside a SectionCell as a row. It knows its place through the stored index path
// and tells the outside about clicks and edit changes through the four callbacks.
class SectionTableCell : public pellox::ui::View {
  public:
    using PathCallback = std::function<void(const pellox::ui::IndexPath&)>;
    using EditStatCallback = std::function<bool(const pellox::ui::IndexPath&, bool opened, SectionTableCell& cell)>;

    explicit SectionTableCell(const pellox::ui::Rect& frame = {});

    void showEditAessButton_admin(bool edit, bool animated);
    // With a sender the change is reported; without one it closes silently.
    void EditButtonAction(pellox::ui::View* sender);
    void closeleftAessButtonEditState();
    void deleteEditAction();
    void detailsAction();
    void ButtonAction();
    void doOtherCellEditStateClose();
    // The hit rules; false: the touch is not the cell's.
    bool pointInside_withEvent(const pellox::ui::Point& p);
    // Forwards to pointInside_withEvent, so both names follow one rule and a change to the hit
    // area belongs there.
    bool setpointInsid_withEvent(const pellox::ui::Point& p) { return pointInside_withEvent(p); }

    const pellox::ui::IndexPath& indexPath() const { return m_indexPath; }
    // The cell keeps its own copy of the path. A cell reused at another place carries the old path
    // until this is called again.
    void setIndexPath(const pellox::ui::IndexPath& path) { m_indexPath = path; }
    // Each callback setter replaces the previous function, so a reused cell keeps the handlers of
    // its last use until they are set anew. Passing an empty function clears the callback.
    void setCellClick(PathCallback f) { cellClick = std::move(f); }
    void setDeleteEditClick(PathCallback f) { deleteEditClick = std::move(f); }
    void setDetailsClick(PathCallback f) { detailsClick = std::move(f); }
    void setCellEditStat(EditStatCallback f) { cellEditStat = std::move(f); }
    int cellStyle() const { return m_cellStyle; }
    void setCellStyle(int style) { m_cellStyle = style; }
    // A borrowed pointer, like the other view getters here: the cell keeps the ownership. Don't
    // delete it, and don't hold it past the cell or past a call that replaces the view.
    pellox::ui::ImageView* backGroundView() const { return m_backGroundView.get(); }
    void setBackGroundView(std::shared_ptr<pellox::ui::ImageView> view);
    pellox::ui::Button* rightAessButton() const { return m_rightAessButton.get(); }
    void setRightAessButton(std::shared_ptr<pellox::ui::Button> button);
    bool isShowing() const { return m_isShowing; }
    const std::string& cellName() const { return m_cellName; }
    void setCellName(std::string name) { m_cellName = std::move(name); }
    bool isDeleteEdit() const { return m_isDeleteEdit; }
    bool editState() const { return _editState; }
    // The four picture setters store the picture and do nothing more; a button that already shows
    // an older one is not repainted by them.
    void setRightAessImage(const pellox::ui::Image& i) { m_rightAessImage = i; }
    void setRightEditImage(const pellox::ui::Image& i) { m_rightEditImage = i; }
    void setLeftAessImage(const pellox::ui::Image& i) { m_leftAessImage = i; }
    void setLeftAessPushImage(const pellox::ui::Image& i) { m_leftAessPushImage = i; }

    pellox::ui::View* containView() const { return _containView.get(); }
    pellox::ui::Button* leftAessButton() const { return _leftAessButton.get(); }
    pellox::ui::Button* rightEditButton() const { return _rightEditButton.get(); }
    pellox::ui::Button* backButton() const { return _backButton.get(); }

    pellox::ui::View* hitTest(const pellox::ui::Point& p) override;
    void didMoveToSuperview() override;
    void didMoveToWindow() override;
    std::string className() const override { return "SectionTableCell"; }

  private:
    void buildViews();
    void placeContainer(bool animated);
    void showLeftButton(bool animated);
    pellox::ui::Rect editButtonFrame(double width) const;
    void closeConfirmation();

    // The cell holds its own reference to each of these views, so taking one out of the view tree
    // does not destroy it while the member still points to it.
    std::shared_ptr<pellox::ui::Button> _backButton;
    std::shared_ptr<pellox::ui::View> _containView;
    std::shared_ptr<pellox::ui::Button> _leftAessButton;
    std::shared_ptr<pellox::ui::ImageView> _leftAessBackG;
    std::shared_ptr<pellox::ui::Button> m_rightAessButton;
    std::shared_ptr<pellox::ui::Button> _rightEditButton;
    std::shared_ptr<pellox::ui::ImageView> m_backGroundView;
    bool _editState = false;
    bool _isEditAdmin = false;
    bool m_isDeleteEdit = false;
    bool m_isShowing = false;
    bool m_building = false;
    int m_cellStyle = 0;
    // Row −1 stands for the group itself, so a new cell counts as the header of group 0 until it
    // is given a path. A record's row starts at 0: {2, 0} is the first record of the third group.
    pellox::ui::IndexPath m_indexPath{0, -1};
    PathCallback cellClick, deleteEditClick, detailsClick;
    EditStatCallback cellEditStat;
    // Cells that are never given a name all carry this one. Since reuse goes by name, cells with
    // different looks need different names.
    std::string m_cellName = "Default";
    pellox::ui::Image m_rightAessImage, m_rightEditImage, m_leftAessImage, m_leftAessPushImage;
};

// The table row that carries a SectionTableCell.
class SectionCell : public pellox::ui::TableViewCell {
  public:
    SectionCell();
    pellox::ui::View* hitTest(const pellox::ui::Point& p) override;
    std::string className() const override { return "SectionCell"; }
};

// The data source and delegate bases are private: outside code can neither call the tableView_
// methods nor pass this view off as another table's delegate. The class itself can still hand
// itself to the inner table.
class SectionTableView : public pellox::ui::View,
                         private pellox::ui::TableViewDataSource,
                         private pellox::ui::TableViewDelegate {
  public:
    explicit SectionTableView(const pellox::ui::Rect& frame = {});
    ~SectionTableView() override;

    // A raw pointer, null until set. An owner that goes away before the table has to set it back
    // to null first, or the table is left with a dangling pointer.
    void setSectionTableView_Delegate(SectionTableView_TableView* d) { m_delegate = d; }  // not owned
    SectionTableView_TableView* sectionTableView_Delegate() const { return m_delegate; }
    void setTable(std::shared_ptr<pellox::ui::TableView> table);
    pellox::ui::TableView* table() const { return m_table.get(); }

    void ViewReloadData();
    void setTableViewEditState_admin(bool edit, bool animated);
    bool isEditState() const { return _isEditState; }
    std::shared_ptr<SectionTableCell> secionFirstDequeueReusableCellWithIdentifier(const std::string& name);
    std::shared_ptr<SectionTableCell> secionSecondDequeueReusableCellWithIdentifier(const std::string& name);
    void CellClickAction(const pellox::ui::IndexPath& path);
    void reloaddata(const pellox::ui::IndexPath& path);
    void ButtonAction(const pellox::ui::View& sender);
    // The cell in a window at that place (row −1: the group's own), or null.
    SectionTableCell* showingCellAt(int section, int row);
    // Index of the open group, −1 for none.
    int openedSection() const { return m_HistorySection - 1; }
    // Resets the mark and nothing else. The inner table is not reloaded here, so rows already on
    // screen are not taken away by this call.
    void closeOpenedSection() { m_HistorySection = 0; }

    void willMoveToSuperview(pellox::ui::View* newSuperview) override;
    void layoutSubviews() override;
    std::string className() const override { return "SectionTableView"; }

  private:
    using Registry = std::map<std::string, std::vector<std::shared_ptr<SectionTableCell>>>;
    // The registry is a parameter, so one method serves both levels.
    void registerCell(Registry& registry, const std::shared_ptr<SectionTableCell>& cell, const pellox::ui::IndexPath& path);
    void closeOtherConfirmations(const SectionTableCell& opened);
    template <typename F>
    void forEachShowing(F&& f);

    int numberOfSectionsInTableView(pellox::ui::TableView& table) override;
    int tableView_numberOfRowsInSection(pellox::ui::TableView& table, int section) override;
    std::shared_ptr<pellox::ui::TableViewCell> tableView_cellForRowAtIndexPath(pellox::ui::TableView& table,
                                                                              const pellox::ui::IndexPath& path) override;
    double tableView_heightForRowAtIndexPath(pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;
    double tableView_heightForHeaderInSection(pellox::ui::TableView& table, int section) override;
    // A header may be any View, so a SectionTableCell can be returned as it is. A row must be a
    // TableViewCell, which is why rows need the SectionCell wrapper.
    std::shared_ptr<pellox::ui::View> tableView_viewForHeaderInSection(pellox::ui::TableView& table,
                                                                       int section) override;
    // False for every row keeps the platform's own row editing out of the list; the edit and
    // delete buttons belong to the cells.
    bool tableView_canEditRowAtIndexPath(pellox::ui::TableView&, const pellox::ui::IndexPath&) override {
        return false;
    }

    // One-based, with 0 for no open group: 3 means the group at index 2 is open, and
    // openedSection() turns 0 into −1. Code that stores an index here has to add one.
    int m_HistorySection = 0;
    int m_GroupNum = 0;
    bool _isEditState = false;
    bool _isEditAdmin = false;
    // One registry per level, each mapping a name to its cells. The same name may therefore be
    // used for headers and rows without one being handed out as the other.
    Registry _fristLevelDic;
    Registry _sencondLevelDic;
    SectionTableView_TableView* m_delegate = nullptr;
    std::shared_ptr<pellox::ui::TableView> m_table;
    // Headers handed out in this reload: the table asks for all of them before it shows
    // any, so not showing yet does not make them free.
    std::vector<const SectionTableCell*> m_headersInUse;
    // As the last member it is destroyed first, before the table and the registries above it.
    // Moving it up would change that order.
    pellox::foundation::Timer m_scrollTimer;
};
