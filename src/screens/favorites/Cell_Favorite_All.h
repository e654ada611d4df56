// The favourites: the user's destinations, marks, own cameras and tracks in four pages of
// two-level lists, with deleting, mark groups added and renamed, tracks renamed, and the
// hint to log in while local records wait for synchronisation. Everything is read again
// from the user-data stores; nothing is kept between two screens. Main thread only.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "screens/favorites/StoreChangeListener.h"
#include "screens/framework/Actor_Page_ScrollView.h"
#include "screens/framework/CellFamilies.h"
#include "screens/widgets/SectionTableView.h"
#include "userdata/store/UserDataEeyeCache.h"
#include "userdata/store/UserDataHistoryDestManger.h"
#include "userdata/store/UserDataMarkIF.h"
#include "userdata/track/UserDataTrackManger.h"

namespace pellox::ui {
class Button;
class SegmentedControl;
}  // namespace pellox::ui

class Actor_TextField_Dialog;

// Top of the pages below the title bar and the page chooser; the height of the hint.
inline constexpr double kFavoritePageTop = 89;
inline constexpr double kFavoriteHintHeight = 44;

// The pending dialog of the screen.
namespace FavoriteAlert {
inline constexpr int None = -1;
inline constexpr int DeleteDestinations = 0;
inline constexpr int DeleteMarks = 1;
inline constexpr int DeleteCameras = 2;
inline constexpr int DeleteTracks = 3;
inline constexpr int RenameGroup = 4;
inline constexpr int AddGroup = 5;
inline constexpr int RenameTrack = 6;
}  // namespace FavoriteAlert

// The mark group loaded last. Names stay whole strings: a fixed byte field would cut a
// Chinese name inside a character.
struct FavoriteMarkGroup {
    int32_t type = 0;
    int32_t count = 0;
    std::string name;
    std::vector<UserDataCollectInf> marks;
    bool isDefault = false;
    bool nameCut = false;  // the name held fewer bytes than the group's own
};

class Cell_Favorite_All : public Cell_Set_Base,
                          public SectionTableView_TableView,
                          public ActorPageScrollViewDataSource {
  public:
    Cell_Favorite_All();
    ~Cell_Favorite_All() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Layout actions.
    void dealReturnBtn();
    void segmentIndexChanged();
    void editStaeSet();
    void clickInsertButton();
    void clickSendDataButton();

    // Loading a group of a page.
    void getData(int group);
    int getMarkData(int index);
    void GetEyeData(int kind);
    void GetTrackData(int group);
    void resetSendDataButton();
    static int32_t getNoSendDataCnt();
    void setEditBtnState();
    void addGroup(const std::string& name);
    // What the stores hold now, in every page loaded: after a change told by the stores.
    void reloadFromStores();

    // The page view.
    int numberOfPagesInPageScrollView(Actor_Page_ScrollView& pageView) override;
    std::shared_ptr<pellox::ui::View> scrollView_viewForPageIndex(Actor_Page_ScrollView& pageView, int index) override;
    void scrollViewDidEndDecelerating_endIndex(Actor_Page_ScrollView& pageView, int index) override;

    // The four lists.
    int getFristLeveCnt(SectionTableView& table) override;
    int getSecondLeveCnt_TableView(int first, SectionTableView& table) override;
    float getFristLeveCellHight_cellFristIndexPath_BeClicked(SectionTableView&, int, int) override { return 50.0f; }
    float getSecondLevelHeight_TableView(const pellox::ui::IndexPath&, SectionTableView&) override { return 60.0f; }
    std::shared_ptr<SectionTableCell> getFristCell_cellFristIndexPath_BeClicked(SectionTableView& table, int first,
                                                                                 int opened) override;
    std::shared_ptr<SectionTableCell> getSecondCell_cellFristIndexPath_cellSecondIndexPath(SectionTableView& table,
                                                                                            int first,
                                                                                            int second) override;
    int fristLeveResponse_cellFristIndexPath(SectionTableView& table, int first) override;
    bool secondLeveResponse_cellFristIndexPath_cellSecondIndexPath(SectionTableView& table, int first,
                                                                   int second) override;
    void fristEditResponse_cellFristIndexPath(SectionTableView& table, int first) override;
    void secondEditResponse_cellFristIndexPath_cellSecondIndexPath(SectionTableView& table, int first,
                                                                   int second) override;
    void fristDetailsResponse_cellFristIndexPath(SectionTableView& table, int first) override;
    void secondDetailsResponse_cellFristIndexPath_cellSecondIndexPath(SectionTableView& table, int first,
                                                                      int second) override;

    void alertView_clickedButtonAtIndex(pellox::ui::AlertView& alert, int index) override;

    // Read by tests.
    int pageNum() const { return m_PageNum; }
    int alertType() const { return m_alertType; }
    int markGroupNum() const { return m_MarkGroupNum; }
    SectionTableView* tableOfPage(int page) const;
    pellox::ui::View* pageView(int page) const;
    Actor_Page_ScrollView* mainView() const { return m_View_Main.get(); }
    pellox::ui::Button* sendDataButton() const { return m_button_sendData.get(); }
    pellox::ui::Button* editButton() const { return rightEditButton.get(); }
    Actor_TextField_Dialog* textDialog() const { return textDig.get(); }
    const std::vector<UserDataGroup>& markGroups() const { return m_group; }
    const std::optional<FavoriteMarkGroup>& loadedMarkGroup() const { return m_UserMark_Info; }

  private:
    void loadPage(int page);
    void showPage(int page);
    void leaveEditState(int page);
    void setMarksTableFrame(bool edit);
    // A group row: its name, cut where the row is short, and its count kept whole after it.
    std::shared_ptr<SectionTableCell> groupRow(SectionTableView& table, const std::string& name,
                                               const std::string& count);
    std::shared_ptr<SectionTableCell> recordRow(SectionTableView& table, const std::string& name,
                                                const std::string& detail);
    void askDelete();
    void askName(int kind, const std::string& title);
    void runPendingDelete();
    void deleteMarkGroupData();
    void answerName(int kind);
    void toast(const std::string& text);
    int pageOf(const SectionTableView& table) const;
    std::string timeText(const std::string& seconds) const;

    std::shared_ptr<pellox::ui::SegmentedControl> m_segmentControl;
    std::shared_ptr<Actor_Page_ScrollView> m_View_Main;
    std::array<std::shared_ptr<pellox::ui::View>, 4> m_pages;
    std::array<std::shared_ptr<SectionTableView>, 4> m_tables;
    std::shared_ptr<pellox::ui::Button> rightEditButton;
    std::shared_ptr<pellox::ui::Button> m_insertButton;
    std::shared_ptr<pellox::ui::Button> m_button_sendData;
    int m_PageNum = 0;
    std::vector<int32_t> m_HisGroup = std::vector<int32_t>(4, 0);
    std::vector<UserDataHistoryDestInfo> m_History_Today;
    int m_HisGroupNum = 0;
    std::vector<UserDataGroup> m_group;
    int m_UserMark_GroupCnts = 0;
    std::optional<FavoriteMarkGroup> m_UserMark_Info;
    int m_MarkGroupNum = 0;
    std::vector<int32_t> m_EyeGroup = std::vector<int32_t>(5, 0);
    std::vector<userEeyeInfo> m_EyeData;
    int m_EyeGroupNum = 0;
    std::vector<int32_t> m_TrackGroup = std::vector<int32_t>(4, 0);
    std::vector<userTrackInfo> m_TrackData;
    int m_TrackGroupNum = 0;
    std::shared_ptr<pellox::ui::AlertView> m_deleteAlert;
    std::shared_ptr<Actor_TextField_Dialog> textDig;
    int m_alertType = FavoriteAlert::None;
    int m_alertDeleteIndexPath = 0;
    int m_alertDeleteIndexRow = -1;
    int m_alertChangeNameIndex = -1;
    int m_alertTrackGroupNameIndex = -1;
    // A change told while a dialog of the screen waits is read after its answer: the
    // pending rows stay the rows the user chose.
    bool m_storesChanged = false;
    std::unique_ptr<StoreChangeListener> m_storeChanges;
};
