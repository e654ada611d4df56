// The older twin of the favourites on the two-level list: the same four pages of
// destinations, marks, own cameras and tracks, but each page held whole in memory, grouped
// by its own calendar-week rule, with swipe to delete and no synchronisation hint. Main
// thread only.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "screens/favorites/Cell_Favorite_All.h"
#include "screens/favorites/StoreChangeListener.h"
#include "screens/framework/Actor_Page_ScrollView.h"
#include "screens/framework/CellFamilies.h"
#include "screens/widgets/ActorTwoLevelTableView.h"

// A date group or camera kind with its records, each with its place in the whole list.
template <typename Record>
struct CollectionGroup {
    // In the date pages this is the interval value of the group, and in the camera page the kind.
    int32_t mark = 0;
    std::vector<Record> records;
    // places[i] belongs to records[i], so the two vectors have to grow, shrink and be sorted
    // together.
    std::vector<int32_t> places;
};

// What a pending delete removes.
namespace CollectionDelete {
// Even values stand for a whole group and odd ones for a single record. The numbers do not follow
// the page order: marks are page 1 but 104 and 105, tracks are page 3 but 102 and 103. The commit
// handlers therefore map page to kind through small tables instead of computing it.
inline constexpr int DestinationGroup = 100;
inline constexpr int Destination = 101;
inline constexpr int TrackGroup = 102;
inline constexpr int Track = 103;
inline constexpr int MarkGroup = 104;
inline constexpr int Mark = 105;
inline constexpr int CameraKind = 106;
inline constexpr int Camera = 107;
}  // namespace CollectionDelete

// The pending dialog.
namespace CollectionClick {
// No answer is due. A click that arrives in this state is not taken as one of this screen's
// questions and goes on to the base class.
inline constexpr int None = 0;
inline constexpr int Delete = 1;
inline constexpr int AddGroup = 2;
// Works on the group that m_renameIndex points at.
inline constexpr int RenameGroup = 4;
// Works on the track that m_renameTrackGroup and m_renameTrackRow point at together.
inline constexpr int RenameTrack = 6;
}  // namespace CollectionClick

// Shows four pages, numbered 0 destinations, 1 marks, 2 cameras and 3 tracks, each with its own
// two-level list and its own data held in memory. Edits run in two steps: a handler notes the
// target and the kind of question and shows a dialog, then alertView_clickedButtonAtIndex carries
// the edit out. After a store call the page is read again and only then refreshed, so the rows
// follow the store. Targets are kept as positions in the loaded data, which is why a store change
// told while a dialog waits is put off until the answer.
class Cell_Set_Collection_All : public Cell_Set_Base,
                                public TwoLevelTableViewDelegate,
                                public ActorPageScrollViewDataSource {
  public:
    // The target of the delete question, written by askDelete and read once the user confirms. It
    // holds positions, not record ids, so it is good only for the data loaded when the question
    // was asked.
    struct ClickDelete {
        int32_t iGroupIndex = -1;
        // Stays -1 when a whole group is to go.
        int32_t iChildIndex = -1;
        int32_t iType = 0;
    };

    Cell_Set_Collection_All();
    ~Cell_Set_Collection_All() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidUnload() override;
    void portraitActorPostion(int orientation) override;
    void orientationActorPostion(int orientation) override;

    // Layout actions.
    void dealReturnBtn();
    void segmentIndexChanged();
    void clickEditButton();
    void clickInsertButton();
    // The tag is 100 plus the position of the group, so 103 means m_UserMark_Info[3].
    void clickEditUserMarkGroup(int tag);
    // The tag packs both positions as group * 1000 + row, so 2003 is row 3 of group 2. This holds
    // only for rows below 1000.
    void cleckEditTrack(int tag);

    // Reading the pages whole.
    void updateDestinationDataFromEDB();
    void updateTrackDataFromEDB();
    void updateEeyeDataFromEDB();
    // The edits ignore the returned number and go straight on to refresh(1).
    int updateUserMarkData();
    // 0 today (or later), 1 this week, 2 last week, 3 earlier, by the local calendar's
    // Monday weeks numbered within each year.
    static int getIntervalMarkByDate(double time, double now);
    static int getEeyeMarkByDate(int32_t code);
    void setEditBtnState();
    // Every page as the stores hold it now: after a change told by the stores.
    void reloadFromStores();

    // The page view.
    int numberOfPagesInPageScrollView(Actor_Page_ScrollView& pageView) override;
    std::shared_ptr<pellox::ui::View> scrollView_viewForPageIndex(Actor_Page_ScrollView& pageView, int index) override;
    void scrollViewDidEndDecelerating_endIndex(Actor_Page_ScrollView& pageView, int index) override;

    // The four lists.
    int getTheGroupCnt(List& list) override;
    int getChildCnt_groupIndex(List& list, int group) override;
    std::shared_ptr<pellox::ui::TableViewCell> getGroupCell_subTableView_cellGroupIndexPath(
        List& list, TableView& table, const IndexPath& group) override;
    std::shared_ptr<pellox::ui::TableViewCell> getChildCell_subTableView_cellGroupIndexPath_cellChildernIndexPath(
        List& list, TableView& table, const IndexPath& group, const IndexPath& child) override;
    // Tapping a group row calls for nothing from this screen itself.
    void groupResponse_subTableView_didGroupSelectRowAtIndexPath(List&, TableView&, const IndexPath&) override {}
    void childrenResponse_subTableView_didGroupSelectRowAtIndexPath_didChildrenSelectRowAtIndexPath(
        List& list, TableView& table, const IndexPath& group, const IndexPath& child) override;
    void groupCellHeight_subTableView_groupIndexPath_outPut(List&, TableView&, const IndexPath&,
                                                            float* height) override {
        *height = 44.0f;
    }
    void childrenCellHeight_subTableView_groupIndexPath_childrenIndexPath_outPut(List&, TableView&, const IndexPath&,
                                                                                 const IndexPath&,
                                                                                 float* height) override {
        *height = 60.0f;
    }
    void spondAcessUIViewChild_subTableView_accessoryButtonTappedForRowWithIndexPath_chileIndex(
        List& list, TableView& table, const IndexPath& group, const IndexPath& child) override;
    // Deletes nothing by itself: it only puts the question, and the rows stay until the answer.
    void commitEditingStyleGroup_subTableView_commitEditingStyle_forRowAtIndexPath(List& list, TableView& table,
                                                                                 EditingStyle style,
                                                                                 const IndexPath& group) override;
    void commitEditingStyleChild_subTableView_commitEditingStyle_forRowAtIndexPath_chileIndex(
        List& list, TableView& table, EditingStyle style, const IndexPath& group, const IndexPath& child) override;

    // Editing answers.
    EditingStyle EditingStyleGroup_editingStyleForRowAtIndexPath(TableView& table, const IndexPath&) override;
    EditingStyle EditingStyleChild_editingStyleForRowAtIndexPath_chileIndex(TableView& table, const IndexPath&,
                                                                           const IndexPath&) override;
    std::string titleForDeleteConfirmationButtonGroup_titleForDeleteConfirmationButtonForRowAtIndexPath(
        TableView&, const IndexPath&) override {
        return "删除";
    }
    std::string titleForDeleteConfirmationButtonChild_titleForDeleteConfirmationButtonForRowAtIndexPath_chileIndex(
        TableView&, const IndexPath&, const IndexPath&) override {
        return "删除";
    }
    // The rows make room for the delete control rather than lie under it.
    bool shouldIndentWhileEditingGroup_shouldIndentWhileEditingRowAtIndexPath(TableView&, const IndexPath&) override {
        return true;
    }
    bool shouldIndentWhileEditingChild_shouldIndentWhileEditingRowAtIndexPath_chileIndex(TableView&, const IndexPath&,
                                                                                        const IndexPath&) override {
        return true;
    }
    // Answers no only for the default mark group. The list comes as a plain View and is matched to
    // its page with pageOf.
    bool canEditRowGroup_canEditRowAtIndexPath(pellox::ui::View& list, const IndexPath& group) override;
    bool canEditRowChild_canEditRowAtIndexPath_chileIndex(TableView&, const IndexPath&, const IndexPath&) override {
        return true;
    }
    void willBeginEditingGroup_willBeginEditingRowAtIndexPath(TableView&, const IndexPath&) override;
    void willBeginEditingChild_willBeginEditingRowAtIndexPath_chileIndex(TableView&, const IndexPath&,
                                                                        const IndexPath&) override;
    void didEndEditingGroup_didEndEditingRowAtIndexPath(TableView&, const IndexPath&) override;
    void didEndEditingChild_didEndEditingRowAtIndexPath_chileIndex(TableView&, const IndexPath&,
                                                                  const IndexPath&) override;

    // Receives the clicks of both dialogs of this screen and passes on those of dialogs it did not
    // open.
    void alertView_clickedButtonAtIndex(pellox::ui::AlertView& alert, int index) override;

    // Read by tests.
    ActorTwoLevelTableView* tableOfPage(int page) const;
    pellox::ui::Button* editButton() const { return m_button_EDitDelete.get(); }
    Actor_TextField_Dialog* textDialog() const { return textDig.get(); }
    pellox::ui::AlertView* deleteDialog() const { return m_deleteAlert.get(); }
    int clickType() const { return m_clickType; }
    const ClickDelete& pendingDelete() const { return m_stClick_Delete_Data; }
    const std::vector<FavoriteMarkGroup>& markGroups() const { return m_UserMark_Info; }
    std::array<bool, 4> comeBackFlags() const {
        return {m_bHistroyDestComeFromeEditCell, m_bUserMarkComeFromEditCell, m_bUserMarkComeFromOpenmapCell,
                m_bTrackComeFromOpenMap};
    }

  private:
    // Gives the page number 0 to 3, or a negative number for a view that is none of the four
    // lists. Check for that before using the result as an index.
    int pageOf(const pellox::ui::View& list) const;
    int selectedPage() const;
    void buildPage(int page);
    // Call it after the page's data has been read again.
    void refresh(int page);
    void setMarksTableFrame(bool edit);
    void leaveEditing(int page, bool animated);
    // Pass -1 as child for a whole group; type is one of the CollectionDelete values.
    void askDelete(int group, int child, int type);
    // Takes one of the CollectionClick naming kinds. A rename needs its target members set before
    // the call.
    void askName(int kind, const std::string& title);
    // Tells the user the outcome itself, so callers need no result.
    void runPendingDelete();
    void deleteMarkGroup(int group);
    void answerName(int kind);
    void toast(const std::string& text);
    std::shared_ptr<pellox::ui::TableViewCell> recordRow(TableView& table, const std::string& reuse,
                                                         const std::string& name, const std::string& detail);

    std::shared_ptr<pellox::ui::SegmentedControl> m_segmentControl;
    std::shared_ptr<Actor_Page_ScrollView> m_View_main;
    std::array<std::shared_ptr<pellox::ui::View>, 4> m_arrPageViews;
    // Indexed by page number, in the same order as the delete kind tables.
    std::array<std::shared_ptr<ActorTwoLevelTableView>, 4> m_tables;
    std::shared_ptr<pellox::ui::Button> m_button_EDitDelete;
    std::shared_ptr<pellox::ui::Button> m_insertButton;
    // Kept after show() because the typed name is read from it when the answer comes.
    std::shared_ptr<Actor_TextField_Dialog> textDig;
    // Stays set after its answer, so a non-null pointer does not mean that a question is open;
    // m_clickType tells that.
    std::shared_ptr<pellox::ui::AlertView> m_deleteAlert;
    // Empty until read; an empty vector after a failed read shows no groups.
    std::optional<std::vector<CollectionGroup<UserDataHistoryDestInfo>>> m_pHistoryDestinationData;
    std::optional<std::vector<CollectionGroup<userEeyeInfo>>> m_pEeyeData;
    std::optional<std::vector<CollectionGroup<userTrackInfo>>> m_pUserTrackData;
    // Not optional like the other three, so an unread page and one without groups look the same
    // here. The row of a group in the list is its index in this vector.
    std::vector<FavoriteMarkGroup> m_UserMark_Info;
    // Set when a dialog opens and put back to None before its answer is acted on.
    int m_clickType = CollectionClick::None;
    ClickDelete m_stClick_Delete_Data;
    // A position, not a group id. It is checked against the loaded groups when the answer arrives.
    int m_renameIndex = -1;
    int m_renameTrackGroup = -1;
    int m_renameTrackRow = -1;
    bool m_bHistroyDestComeFromeEditCell = false;
    bool m_bUserMarkComeFromEditCell = false;
    bool m_bUserMarkComeFromOpenmapCell = false;
    bool m_bTrackComeFromOpenMap = false;
    // A change told while a dialog of the screen waits is read after its answer.
    bool m_storesChanged = false;
    // Declared last, so it is the first member to be destroyed, while the tables and data above
    // still exist.
    std::unique_ptr<StoreChangeListener> m_storeChanges;
};
