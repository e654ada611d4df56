// Places around the map centre within 20 km: by one of eight everyday activities, by one
// of eleven categories (or any category of the table through the sub-category screen),
// or by a typed name with its input history; three pages behind a segmented control.
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/table/TableViewProtocols.h"
#include "platform/ui/text/SearchBar.h"
#include "screens/framework/Actor_Page_ScrollView.h"
#include "screens/framework/CellFamilies.h"
#include "search/hub/SrchProtocol.h"

namespace pellox::ui {
class Label;
class SegmentedControl;
class TableView;
}  // namespace pellox::ui

// One object answers for the search hub, the page scroller, the history table and the search bar.
// They are handed a plain pointer to it, which is why the destructor and deallocDelegate have to
// withdraw it.
class Cell_Src_AroundSearch : public Cell_Src_Base,
                              public SrchProtocol,
                              public ActorPageScrollViewDataSource,
                              public pellox::ui::TableViewDataSource,
                              public pellox::ui::TableViewDelegate,
                              public pellox::ui::SearchBarDelegate {
  public:
    // The ids tell dialogs apart in dialogRespond_clickedButtonAtIndex, where clearing the history
    // is handled separately from the rest.
    static constexpr int kDialogSearching = 1;
    static constexpr int kDialogTypeTable = 2;
    static constexpr int kDialogClearHistory = 3;
    // The kind decides how the rest of a request is read: an activity or category sends its code
    // and an empty text, a name sends code 0 and the text.
    static constexpr int kKindName = 1;
    static constexpr int kKindCategory = 2;
    static constexpr int kKindActivity = 3;

    // One button: field is the identifier given to addButton, name the visible title and also the
    // title of the results, code the value to search by. The pointers are not owned, so they
    // should lead to literals.
    struct Choice {
        const char* field;
        const char* name;
        int code;
    };
    // Reordering either list moves the buttons and changes their tags, but not what they search
    // for.
    static const std::vector<Choice>& activities();
    static const std::vector<Choice>& categories();

    ~Cell_Src_AroundSearch() override;

    void initSetDelegate() override;
    void deallocDelegate() override;
    void bindME() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void portraitActorPostion(int orientation) override;
    void orientationActorPostion(int orientation) override;
    // Both sets of rotation callbacks end in the same layout, so a change to the layout is made in
    // one place.
    void portraitActorPostionInIOS6(int orientation) override { portraitActorPostion(orientation); }
    void orientationActorPostionInIOS6(int orientation) override { orientationActorPostion(orientation); }

    void returnBtn();
    void Src_Around_MaxReturnCell();
    void segmentIndexChanged();
    void otherClassSrch();
    // Does something only after otherClassSrch has put up its wait dialog; other table updates
    // pass by.
    void dealTypeCodeUpdataFinish();
    // The kind must be the one the code belongs to, since activity 1 and category 0x1000 come from
    // different lists.
    void aroundSearchWithKind_andSubCode(int kind, int code, const std::string& name);
    void aroundSearchName();

    // Both answers return 1 on every path, including when an answer is ignored.
    int srchAroundSucessProtocol_srchType(int32_t state, SrchType type) override;
    int srchAroundFailProtocol_srchType(int32_t state, SrchType type) override;
    void dialogRespond_clickedButtonAtIndex(pellox::ui::AlertView& dialog, int index) override;

    int numberOfPagesInPageScrollView(Actor_Page_ScrollView& pageView) override;
    // Returns null for an index without a page, so a call before viewDidLoad yields null rather
    // than reading past the list.
    std::shared_ptr<pellox::ui::View> scrollView_viewForPageIndex(Actor_Page_ScrollView& pageView, int index) override;
    void scrollViewDidEndDecelerating_endIndex(Actor_Page_ScrollView& pageView, int index) override;
    void scrollViewWillBegionDrag_dragPageIndex(Actor_Page_ScrollView& pageView, int index) override;

    void searchBarSearchButtonClicked(pellox::ui::SearchBar& bar) override;
    void scrollViewWillBeginDragging(pellox::ui::ScrollView& scrollView) override;
    int tableView_numberOfRowsInSection(pellox::ui::TableView& table, int section) override;
    std::shared_ptr<pellox::ui::TableViewCell> tableView_cellForRowAtIndexPath(
        pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;

    int m_iSegmentIndex() const { return m_iSegmentIndex_; }
    int m_iSrchType() const { return m_iSrchType_; }
    bool m_bNameSearch() const { return m_bNameSearch_; }
    bool m_bOtherDialogShow() const { return m_bOtherDialogShow_; }
    const std::string& m_strSrcName() const { return m_strSrcName_; }
    const std::vector<std::string>& m_arrUserDataHistory() const { return m_arrUserDataHistory_; }
    // The pointers stay owned by this screen and are null until viewDidLoad has run.
    pellox::ui::SegmentedControl* m_segmentControl() const { return m_segmentControl_.get(); }
    pellox::ui::SearchBar* m_nameSearchBar() const { return m_nameSearchBar_.get(); }
    pellox::ui::TableView* m_nameSearchTableView() const { return m_nameSearchTableView_.get(); }
    Actor_Page_ScrollView* m_mainView() const { return m_mainView_.get(); }

  private:
    // Passing withOther adds one button beyond the choices, which opens the sub-category screen
    // instead of searching. Every other button searches with the given kind.
    std::shared_ptr<pellox::ui::ScrollView> makeButtonPage(pellox::ui::View& page, const char* name,
                                                           const std::vector<Choice>& choices, int kind,
                                                           int columns, bool withOther);
    void readHistory();
    void showPage(int index);
    void setFocus(bool focus);
    // Fills the page with its button scroll view: content taller than the view by the factor
    // (1 point taller in portrait) so that it always scrolls.
    void layOutPages(double width, double height, bool landscape, const pellox::ui::Point& hintCentre);

    std::shared_ptr<pellox::ui::SegmentedControl> m_segmentControl_;
    std::shared_ptr<Actor_Page_ScrollView> m_mainView_;
    std::shared_ptr<pellox::ui::View> m_activityView, m_classView, m_nameView;
    std::shared_ptr<pellox::ui::ScrollView> m_activityScrollView, m_classScrollView;
    std::shared_ptr<pellox::ui::TableView> m_nameSearchTableView_;
    std::shared_ptr<pellox::ui::SearchBar> m_nameSearchBar_;
    std::shared_ptr<pellox::ui::Label> m_hintLabel;
    // Holds the same three views as the named fields above, in segment order, so that a page can
    // be found by index.
    std::vector<std::shared_ptr<pellox::ui::View>> m_arrPageViews;
    // A copy of the stored input history; the table rows are counted and drawn from it.
    std::vector<std::string> m_arrUserDataHistory_;
    // Set by a button search and left alone by a name search, so read it together with
    // m_bNameSearch_.
    std::string m_strSrcName_;
    // Stays within 0 to 2, because both writers test the index first; showPage relies on that.
    int m_iSegmentIndex_ = 0;
    bool m_bNameSearch_ = false;
    // True from a press of "其他" during a table fetch until the update event arrives or a later
    // press finds the fetch over.
    bool m_bOtherDialogShow_ = false;
    // Passed to Srch_setReqCancel when the wait is called off; 0 until the first search.
    int m_iSrchType_ = 0;
    // Whether the keyboard is wanted, not whether it is up. It outlasts a layout, which uses it to
    // restore focus on the name page.
    bool m_bResponder = false;
};
