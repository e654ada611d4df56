/*
 * Builds three pages of search choices, starts a search around a place from a button or a typed
 * name, and opens the result screen when the answer comes. A button goes through
 * aroundSearchWithKind_andSubCode and typed text through aroundSearchName; both note how the
 * result is to be titled, raise the wait dialog and then send the request. The answer returns
 * through the SrchProtocol methods, which close the dialog and, on success, push the results. The
 * segmented control and the page scroller both write m_iSegmentIndex_, which layout uses to
 * restore the page. The "其他" button takes a separate path that may first wait for the type code
 * table.
 */
#include "screens/search/Cell_Src_AroundSearch.h"

#include "engine/events/EventIds.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/framework/CellBase.h"
#include "screens/framework/UISrchMethod.h"
#include "screens/search/Cell_Src_SearchResult.h"
#include "screens/search/Cell_Src_SearchResult_OtherCategory.h"
#include "screens/search/SearchScreenParts.h"
#include "search/codetables/UITpyeCode.h"
#include "search/hub/SrchServerIF.h"

using namespace pellox::ui;

namespace {

// Wraps over several lines, so layOutPages measures its height instead of using a fixed one.
constexpr const char* kHint =
    "只列出了常用活动，如果没有列出您想要的信息，您可以通过“分类”或者“名称”进行搜索。";
// Rows stand 56 + 12 = 68 points apart. Both button pages fill four rows, so the last one ends at
// 12 + 3 * 68 + 56 = 272, above the hint that is centred at 370 or 320.
constexpr double kButtonHeight = 56;
constexpr double kButtonGap = 12;

}  // namespace

// The order here is the order on the page, and a button's tag is its position plus one. The code
// is what goes to the search and can't be derived from the position: the fourth entry has code 5.
// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<Cell_Src_AroundSearch::Choice>& Cell_Src_AroundSearch::activities() {
    static const std::vector<Choice> kActivities = {
        {"eatingActivity", "吃饭", 1},         {"shopingActivity", "买东西", 2},
        {"parkActivity", "停车", 3},           {"getMoneyActivity", "取钱", 5},
        {"buyMedicineActivity", "看病买药", 6}, {"goToiletActivity", "上厕所", 7},
        {"lieFallowInsideActivity", "室内休闲", 8}, {"playOutsideActivity", "室外游玩", 9},
    };
    return kActivities;
}

// These codes are sent with kKindCategory and are unrelated to the activity codes. The entry
// "所有分类" is sent as code 0. With the extra "其他" button the eleven entries make twelve, which fills
// four rows of three.
const std::vector<Cell_Src_AroundSearch::Choice>& Cell_Src_AroundSearch::categories() {
    static const std::vector<Choice> kCategories = {
        {"foodClassSrch", "餐饮", 0x1000},         {"supermarketClassSrch", "超市", 0x6180},
        {"entertianmentClassSrc", "娱乐", 0x2000}, {"hotelClassSrch", "宾馆", 0x5080},
        {"gasStationClassSrch", "加油站", 0x3080}, {"parkClassSrch", "停车场", 0x3100},
        {"bankClassSrch", "银行", 0x7080},         {"atmClassSrch", "ATM", 0x7100},
        {"medicalClassSrch", "医疗", 0x9000},      {"wcClassSrch", "公厕", 0xB880},
        {"allClassSrch", "所有分类", 0},
    };
    return kCategories;
}

// The table, bar and page scroller hold this screen as their delegate or data source and are
// shared objects that may outlive it, so they are detached here. They are null when the view was
// never loaded, hence the tests.
Cell_Src_AroundSearch::~Cell_Src_AroundSearch() {
    if (m_nameSearchTableView_) {
        m_nameSearchTableView_->setDataSource(nullptr);
        m_nameSearchTableView_->setDelegate(nullptr);
    }
    if (m_nameSearchBar_) m_nameSearchBar_->setDelegate(nullptr);
    if (m_mainView_) m_mainView_->setDataSourceDelegate(nullptr);
}

// Answers reach the srchAround methods below through this registration; deallocDelegate takes back
// the same pointer.
void Cell_Src_AroundSearch::initSetDelegate() { SrchServerIF::Srch_setSrchDelegate(this); }

void Cell_Src_AroundSearch::deallocDelegate() { SrchServerIF::Srch_deallocSrchDelegate(this); }

// The table update can arrive at any moment while subscribed; dealTypeCodeUpdataFinish ignores it
// unless the "其他" button is waiting for it.
void Cell_Src_AroundSearch::bindME() {
    Cell_Src_Base::bindME();
    SubscribeEvent_usEventID(EVENT_ID_TYPE_CODE_UPDATED, [this](const auto&) { dealTypeCodeUpdataFinish(); });
}

// Lays the choices out row by row in equal columns and returns the scroll view already added to
// the page. On a page 320 wide, two columns give buttons of (320 - 36) / 2 = 142 points; index 3
// lands in column 1 of row 1, at x = 12 + 154 = 166 and y = 12 + 68 = 80. The divisions need
// columns to be at least 1.
std::shared_ptr<ScrollView> Cell_Src_AroundSearch::makeButtonPage(View& page, const char* name,
                                                                  const std::vector<Choice>& choices, int kind,
                                                                  int columns, bool withOther) {
    auto scroll = std::make_shared<ScrollView>(page.bounds());
    scroll->setName(name);
    page.addSubview(scroll);
    const double width = page.bounds().size.width;
    // There is one gap more than there are columns, since both outer edges get one too.
    const double buttonWidth = (width - kButtonGap * (columns + 1)) / columns;
    // The "其他" button has no entry in choices, so it takes the index just past the end.
    const size_t count = choices.size() + (withOther ? 1 : 0);
    for (size_t i = 0; i < count; ++i) {
        const double x = kButtonGap + static_cast<double>(i % columns) * (buttonWidth + kButtonGap);
        const double y = kButtonGap + static_cast<double>(i / columns) * (kButtonHeight + kButtonGap);
        const Rect frame(x, y, buttonWidth, kButtonHeight);
        std::shared_ptr<Button> button;
        if (i < choices.size()) {
            // The action captures c by value, so it keeps its own Choice rather than a reference
            // into the list. Its two pointers lead to string literals, which stay valid as long as
            // the program runs.
            const Choice& c = choices[i];
            button = searchui::addButton(*scroll, c.field, static_cast<int>(i) + 1, c.name, frame,
                                         [this, kind, c] { aroundSearchWithKind_andSubCode(kind, c.code, c.name); });
        } else {
            button = searchui::addButton(*scroll, "otherClassSrch", static_cast<int>(i) + 1, "其他", frame,
                                         [this] { otherClassSrch(); });
        }
        button->setBackgroundColor(Color::rgb(0xF2F2F2));
        button->setTitleColor_forState(blackColor(), kControlStateNormal);
    }
    return scroll;
}

// Builds the pages first and hands them to the scroller last, because the scroller asks this
// object for views out of m_arrPageViews. The frames set here are a start; the button pages and
// the hint are placed again by layOutPages when the screen appears.
void Cell_Src_AroundSearch::viewDidLoad() {
    Cell_Src_Base::viewDidLoad();
    View& root = *view();
    root.setBackgroundColor(whiteColor());
    searchui::addTitleBar(root, "", [this] { returnBtn(); }, [this] { Src_Around_MaxReturnCell(); });
    const double width = root.bounds().size.width;
    m_segmentControl_ = std::make_shared<SegmentedControl>(std::vector<std::string>{"活动", "分类", "名称"});
    m_segmentControl_->setFrame(Rect(62, 7, width - 124, 30));
    m_segmentControl_->setName("m_segmentControl");
    m_segmentControl_->setTag(4);
    m_segmentControl_->addTarget(ControlEvent::ValueChanged, [this] { segmentIndexChanged(); });
    root.addSubview(m_segmentControl_);
    m_mainView_ = std::make_shared<Actor_Page_ScrollView>(searchui::belowBar(root));
    m_mainView_->setName("m_mainView");
    root.addSubview(m_mainView_);
    // Pages sit inside m_mainView_, so their frame starts at 0, 0 and not below the title bar.
    const Rect pageFrame(0, 0, m_mainView_->bounds().size.width, m_mainView_->bounds().size.height);
    const char* pageNames[] = {"m_activityView", "m_classView", "m_nameView"};
    // The order must match the segment titles: index 0 is activities, 1 categories and 2 the name
    // page. The same index is used for the segment, the page and m_iSegmentIndex_.
    for (int i = 0; i < 3; ++i) {
        auto page = std::make_shared<View>(pageFrame);
        page->setName(pageNames[i]);
        page->setTag(100 + i);
        page->setBackgroundColor(whiteColor());
        m_arrPageViews.push_back(page);
    }
    m_activityView = m_arrPageViews[0];
    m_classView = m_arrPageViews[1];
    m_nameView = m_arrPageViews[2];
    m_activityScrollView = makeButtonPage(*m_activityView, "m_activityScrollView", activities(), kKindActivity, 2, false);
    m_hintLabel = std::make_shared<Label>(Rect(20, 0, pageFrame.size.width - 40, 40));
    m_hintLabel->setName("m_hintLabel");
    m_hintLabel->setFont(Font::systemFont(14));
    m_hintLabel->setTextColor(blackColor());
    m_hintLabel->setNumberOfLines(0);
    m_hintLabel->setBackgroundColor(clearColor());
    m_hintLabel->setText(kHint);
    // Placed inside the scroll view so that it moves with the buttons above it.
    m_activityScrollView->addSubview(m_hintLabel);
    m_classScrollView = makeButtonPage(*m_classView, "m_classScrollView", categories(), kKindCategory, 3, true);
    m_nameSearchBar_ = std::make_shared<SearchBar>(Rect(0, 0, pageFrame.size.width, kSearchBarHeight));
    m_nameSearchBar_->setName("m_nameSearchBar");
    m_nameSearchBar_->setTag(1);
    m_nameSearchBar_->setPlaceholder("请输入关键字或首字母");
    m_nameSearchBar_->setDelegate(this);
    m_nameView->addSubview(m_nameSearchBar_);
    m_nameSearchTableView_ = std::make_shared<TableView>(
        Rect(0, kSearchBarHeight, pageFrame.size.width, pageFrame.size.height - kSearchBarHeight));
    m_nameSearchTableView_->setName("m_nameSearchTableView");
    m_nameSearchTableView_->setTag(2);
    m_nameSearchTableView_->setDataSource(this);
    m_nameSearchTableView_->setDelegate(this);
    // The bar keeps the keyboard up: "清除历史输入", the last row, stays above it.
    m_nameSearchTableView_->setKeepsClearOfKeyboard(true);
    m_nameView->addSubview(m_nameSearchTableView_);
    // Rows are drawn from this copy, so it is filled before the table is first shown.
    readHistory();
    m_segmentControl_->setSelectedSegmentIndex(0);
    m_mainView_->setPageControlHide(true);
    m_mainView_->setDataSourceDelegate(this);
    // Comes after the data source is set and the three pages are complete; before that the
    // scroller would have nothing to ask for.
    m_mainView_->reloadData();
}

// The layout follows the real size of the view, not a reported orientation; a square view counts
// as portrait. The 0 passed on is ignored by both layout methods.
void Cell_Src_AroundSearch::viewWillAppear(bool animated) {
    Cell_Src_Base::viewWillAppear(animated);
    if (navigationController()) navigationController()->setNavigationBarHidden(true);
    if (view()->bounds().size.width > view()->bounds().size.height)
        orientationActorPostion(0);
    else
        portraitActorPostion(0);
}

// Resizes both button pages, centres the hint and then puts the current page back, since its place
// depends on the size. The hint keeps the width it got in viewDidLoad: built on a page 320 wide it
// stays 280 wide, and centred on 160 it starts at x = 20.
void Cell_Src_AroundSearch::layOutPages(double width, double height, bool landscape, const Point& hintCentre) {
    for (auto* scroll : {m_activityScrollView.get(), m_classScrollView.get()}) {
        scroll->setFrame(Rect(0, 0, width, height));
        scroll->setContentSize(Size(width, landscape ? height * 1.5 : height + 1));
    }
    const double hintWidth = m_hintLabel->frame().size.width;
    // The height of 1e4 serves as no limit, so the measured value is that of the whole wrapped
    // text. A text 51 high centred on 370 starts at 344.5.
    const double hintHeight = m_hintLabel->sizeThatFits(Size(hintWidth, 1e4)).height;
    m_hintLabel->setFrame(Rect(hintCentre.x - hintWidth / 2, hintCentre.y - hintHeight / 2, hintWidth, hintHeight));
    showPage(m_iSegmentIndex_);
    // Brings the keyboard back after a layout if it was wanted before; without the flag, a user
    // who had dismissed it would see it return.
    if (m_iSegmentIndex_ == 2 && m_bResponder) m_nameSearchBar_->becomeFirstResponder();
}

void Cell_Src_AroundSearch::portraitActorPostion(int) {
    const Size page = m_mainView_->bounds().size;
    layOutPages(page.width, page.height, false, Point(page.width / 2, 370));
}

void Cell_Src_AroundSearch::orientationActorPostion(int) {
    const Size page = m_mainView_->bounds().size;
    layOutPages(page.width, page.height, true, Point(page.width / 2, 320));
}

void Cell_Src_AroundSearch::returnBtn() { returnLastCell(true); }

void Cell_Src_AroundSearch::Src_Around_MaxReturnCell() { MaxReturnCell(true); }

// Does not check the index. Callers pass m_iSegmentIndex_ or a value already tested to be 0 to 2.
void Cell_Src_AroundSearch::showPage(int index) {
    m_mainView_->resetPageViewWithView_atPageIndex(m_arrPageViews[static_cast<size_t>(index)], index);
}

// Records the wish as well as acting on it, because layOutPages later reads m_bResponder to decide
// whether to raise the keyboard again.
void Cell_Src_AroundSearch::setFocus(bool focus) {
    m_bResponder = focus;
    if (focus)
        m_nameSearchBar_->becomeFirstResponder();
    else
        m_nameSearchBar_->resignFirstResponder();
}

// Closes an open dialog before the page changes. An index outside 0 to 2, such as -1 for no
// selection, leaves the page and the keyboard as they are.
void Cell_Src_AroundSearch::segmentIndexChanged() {
    if (isVisable()) cancelDialog();
    const int index = m_segmentControl_->selectedSegmentIndex();
    if (index < 0 || index > 2) return;
    m_iSegmentIndex_ = index;
    showPage(index);
    setFocus(index == 2);
}

int Cell_Src_AroundSearch::numberOfPagesInPageScrollView(Actor_Page_ScrollView&) { return 3; }

std::shared_ptr<View> Cell_Src_AroundSearch::scrollView_viewForPageIndex(Actor_Page_ScrollView&, int index) {
    if (index < 0 || index >= static_cast<int>(m_arrPageViews.size())) return nullptr;
    return m_arrPageViews[static_cast<size_t>(index)];
}

// The counterpart of segmentIndexChanged for a swipe. The scroller is already on the page, so just
// the stored index and the control are brought into line. Focus is given on page 2 but not taken
// elsewhere, as the start of the drag has done that.
void Cell_Src_AroundSearch::scrollViewDidEndDecelerating_endIndex(Actor_Page_ScrollView&, int index) {
    if (index < 0 || index > 2) return;
    m_iSegmentIndex_ = index;
    m_segmentControl_->setSelectedSegmentIndex(index);
    if (index == 2) setFocus(true);
}

// Drops the keyboard as a swipe leaves the name page. If the swipe falls back to the same page,
// scrollViewDidEndDecelerating_endIndex raises it again.
void Cell_Src_AroundSearch::scrollViewWillBegionDrag_dragPageIndex(Actor_Page_ScrollView&, int index) {
    if (index == 2) setFocus(false);
}

// Dragging the history list lowers the keyboard to make room, and the cleared flag keeps the next
// layout from raising it.
void Cell_Src_AroundSearch::scrollViewWillBeginDragging(ScrollView&) { setFocus(false); }

// The name serves as the title of the result screen and is not sent; the request carries the kind
// and code with an empty text. The fields are set before the request because the answer reads
// them.
void Cell_Src_AroundSearch::aroundSearchWithKind_andSubCode(int kind, int code, const std::string& name) {
    m_strSrcName_ = name;
    m_bNameSearch_ = false;
    m_iSrchType_ = kKindActivity;
    searchui::showSearchWait(*this, kDialogSearching);
    UISrchMethod::Instance().aroundSrchWithSrcKind_orClassCode_orName(kind, code, "");
}

// Searches for the typed text without its surrounding blanks; if nothing is left, a toast appears
// and no request goes out.
void Cell_Src_AroundSearch::aroundSearchName() {
    const std::string text = searchui::trimmed(m_nameSearchBar_->textValue());
    if (text.empty()) {
        showToast("请输入关键字或首字母");
        return;
    }
    m_bNameSearch_ = true;
    m_iSrchType_ = kKindName;
    // The wait dialog goes up before the request, so that even an immediate answer finds it and
    // can close it.
    searchui::showSearchWait(*this, kDialogSearching);
    UISrchMethod::Instance().aroundSrchWithSrcKind_orClassCode_orName(kKindName, 0, text);
    // Skips the insert when the text equals the first entry. With the history "a", "b", searching
    // "a" again stores nothing, while "b" is handed to the store once more. The list is then read
    // back, since the store decides its order and content.
    if (m_arrUserDataHistory_.empty() || m_arrUserDataHistory_.front() != text) {
        SrchServerIF::Srch_HistoryInput_Insert_type(text, kSrchAroundName);
        readHistory();
    }
    m_nameSearchTableView_->reloadData();
}

void Cell_Src_AroundSearch::searchBarSearchButtonClicked(SearchBar&) { aroundSearchName(); }

// Replaces the copy but does not redraw; a caller whose rows are already on screen must reload the
// table, or the row count and the cells no longer agree.
void Cell_Src_AroundSearch::readHistory() {
    m_arrUserDataHistory_ = SrchServerIF::SRch_HistrotyInput_GetData(kSrchAroundName);
}

int Cell_Src_AroundSearch::tableView_numberOfRowsInSection(TableView&, int) {
    return searchui::historyRowCount(m_arrUserDataHistory_);
}

std::shared_ptr<TableViewCell> Cell_Src_AroundSearch::tableView_cellForRowAtIndexPath(TableView& table,
                                                                                    const IndexPath& path) {
    return searchui::historyCell(table, m_arrUserDataHistory_, path.row, "searchNameSaveContent");
}

// The helper receives the clear dialog's id, so the answer to that question arrives in
// dialogRespond_clickedButtonAtIndex. When it returns true, the search bar gets the keyboard back.
void Cell_Src_AroundSearch::tableView_didSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    if (searchui::historyRowTapped(*this, table, path, m_arrUserDataHistory_, kDialogClearHistory, *m_nameSearchBar_))
        setFocus(true);
}

// Acts on button 0 alone. Clearing the history returns early so that it doesn't fall through to
// the request cancel at the end.
void Cell_Src_AroundSearch::dialogRespond_clickedButtonAtIndex(AlertView& dialog, int index) {
    Cell_Src_Base::dialogRespond_clickedButtonAtIndex(dialog, index);
    if (index != 0) return;
    if (dialogId() == kDialogClearHistory) {
        SrchServerIF::clearSrchHistoryInputRecords(kSrchAroundName);
        readHistory();
        m_nameSearchTableView_->reloadData();
        return;
    }
    SrchServerIF::Srch_setReqCancel(m_iSrchType_);
}

// An answer is used if this screen is the one on show and the state is kSrchStateFound; otherwise
// nothing changes. The return value is 1 either way.
int Cell_Src_AroundSearch::srchAroundSucessProtocol_srchType(int32_t state, SrchType type) {
    if (!cellIsOnShow(this) || state != kSrchStateFound) return 1;
    if (isVisable()) cancelDialog();
    // A name search takes its title from the search bar, trimmed as in aroundSearchName; a button
    // search takes the name stored when it was pressed.
    const std::string title =
        m_bNameSearch_ ? searchui::trimmed(m_nameSearchBar_->textValue()) : m_strSrcName_;
    pushToViewController_animated(
        Cell_Src_SearchResult::initWithSearchName_hasKeyName_srchType(title, m_bNameSearch_, type), true);
    return 1;
}

// Closes the dialog whatever the state, and without asking whether this screen is on show.
int Cell_Src_AroundSearch::srchAroundFailProtocol_srchType(int32_t, SrchType) {
    if (isVisable()) cancelDialog();
    return 1;
}

// State 1 means the type code table is still being fetched. The press is then remembered in
// m_bOtherDialogShow_ and dealTypeCodeUpdataFinish opens the screen later; in other states it
// opens at once.
void Cell_Src_AroundSearch::otherClassSrch() {
    if (UITpyeCode::Instance()->checkTypeCodeState() == 1) {
        m_bOtherDialogShow_ = true;
        creatDialog_message_title_type(kDialogTypeTable, "数据正在获取中...", "数据正在获取中...", kDialogWait);
        return;
    }
    m_bOtherDialogShow_ = false;
    pushToViewController_animated(CellBase::create<Cell_Src_SearchResult_OtherCategory>(), true);
}

// The flag is cleared before the push, so a second update event can't open the screen twice.
void Cell_Src_AroundSearch::dealTypeCodeUpdataFinish() {
    if (!m_bOtherDialogShow_) return;
    m_bOtherDialogShow_ = false;
    cancelDialog();
    pushToViewController_animated(CellBase::create<Cell_Src_SearchResult_OtherCategory>(), true);
}
