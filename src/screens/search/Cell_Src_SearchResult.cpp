#include "screens/search/Cell_Src_SearchResult.h"

#include <cmath>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/controls/NavigationItem.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/framework/UICommonMethod.h"
#include "screens/framework/UILib_Common.h"
#include "screens/framework/UILibrary.h"
#include "screens/framework/UISrchMethod.h"
#include "screens/search/Cell_OpenMap_Srch.h"
#include "screens/search/SearchScreenParts.h"
#include "screens/widgets/Actor_Differ_Color_Label.h"
#include "search/hub/SrchServerIF.h"

using namespace pellox::ui;

namespace {

constexpr uint32_t kClassIconGroup = 0x0C170000;
constexpr const char* kDirectionMark = "search_direction_mark.png";
constexpr const char* kReuseIdentifier = "Cell_SotyResult";

// The row of "Cell_TextText_Cell": name and distance above, address below, the class
// icon left and the direction mark right, both placed about their centres.
std::shared_ptr<TableViewCell> makeResultCell() {
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, kReuseIdentifier);
    View& content = *cell->contentView();
    auto name = std::make_shared<Actor_Differ_Color_Label>(Rect(28, 6, 212, 26));
    name->setTag(Cell_Src_SearchResult::kTagName);
    name->setFont(Font::systemFont(18));
    name->setNumberOfLines(1);
    auto dist = std::make_shared<Label>(Rect(240, 8, 72, 22));
    dist->setTag(Cell_Src_SearchResult::kTagDistance);
    dist->setFont(Font::systemFont(15));
    dist->setTextColor(grayColor(0.5f));
    dist->setTextAlignment(TextAlignment::Right);
    auto addr = std::make_shared<Label>(Rect(28, 34, 250, 20));
    addr->setTag(Cell_Src_SearchResult::kTagAddress);
    addr->setFont(Font::systemFont(15));
    addr->setTextColor(grayColor(0.5f));
    auto icon = std::make_shared<ImageView>(Rect(9, 14, 10, 10));
    icon->setTag(Cell_Src_SearchResult::kTagClassIcon);
    auto mark = std::make_shared<ImageView>(Rect(292, 36, 16, 16));
    mark->setTag(Cell_Src_SearchResult::kTagDirection);
    for (const auto& part : std::initializer_list<std::shared_ptr<View>>{name, dist, addr, icon, mark}) {
        part->setBackgroundColor(clearColor());
        content.addSubview(part);
    }
    return cell;
}

// An image view sized to its image about the centre it was laid out on.
void setCentredImage(ImageView& view, const Image& image) {
    const Rect frame = view.frame();
    const Point centre(frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2);
    const Size size = image.isNull() ? frame.size : image.size();
    view.setRotation(0);
    view.setFrame(Rect(centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height));
    view.setImage(image);
}

}  // namespace

std::shared_ptr<Cell_Src_SearchResult> Cell_Src_SearchResult::initWithSearchName_hasKeyName_srchType(
    const std::string& name, bool hasKeyName, SrchType type) {
    auto screen = CellBase::create<Cell_Src_SearchResult>();
    screen->m_strKeyName = name;
    screen->m_bHasKeyName = hasKeyName;
    screen->m_iSrchType = type;
    screen->m_iCurPoiCnt_ = 0;
    screen->m_iTotalPoiCnt_ = 0;
    return screen;
}

Cell_Src_SearchResult::~Cell_Src_SearchResult() {
    if (m_tableView_) {
        m_tableView_->setDataSource(nullptr);
        m_tableView_->setDelegate(nullptr);
    }
}

void Cell_Src_SearchResult::initSetDelegate() { SrchServerIF::Srch_setSrchDelegate(this); }

void Cell_Src_SearchResult::deallocDelegate() { SrchServerIF::Srch_deallocSrchDelegate(this); }

void Cell_Src_SearchResult::viewDidLoad() {
    Cell_Src_Base::viewDidLoad();
    View& root = *view();
    root.setBackgroundColor(whiteColor());
    m_naviItem = searchui::addTitleBar(root, "", [this] { returnBtn(); },
                                       [this] { Src_SearchResult_MaxReturnCell(); })
                     .item;
    m_tableView_ = searchui::addTable(root, searchui::kBarHeight, this, this, 1);
}

void Cell_Src_SearchResult::viewWillAppear(bool animated) {
    Cell_Src_Base::viewWillAppear(animated);
    if (navigationController()) navigationController()->setNavigationBarHidden(true);
    m_naviItem->setTitle((m_iSrchType != kSrchName ? "周边搜索结果:" : "名称搜索结果:") + m_strKeyName);
    m_bReturn = false;
    const int last = SrchServerIF::getPaoPaoNowPistion(m_iSrchType);
    getSearchResultFromEDB();
    m_tableView_->reloadData();
    if (last >= 0 && last < m_iCurPoiCnt_)
        m_tableView_->scrollToRowAtIndexPath_atScrollPosition_animated({0, last}, TableViewScrollPosition::Top, true);
}

void Cell_Src_SearchResult::viewDidDisappear(bool animated) {
    Cell_Src_Base::viewDidDisappear(animated);
    if (!m_bIsSrchIng_) return;
    cancelDialog();
    m_bIsSrchIng_ = false;
    SrchServerIF::Srch_setReqCancel(m_iSrchType);
}

void Cell_Src_SearchResult::returnBtn() {
    m_bReturn = true;
    returnLastCell(true);
}

void Cell_Src_SearchResult::Src_SearchResult_MaxReturnCell() {
    m_bReturn = true;
    MaxReturnCell(true);
}

void Cell_Src_SearchResult::getSearchResultFromEDB() {
    const std::vector<SearchRslt>* results = SrchServerIF::getPOISearchResult(m_iSrchType);
    m_poiSrchResltArray = results ? *results : std::vector<SearchRslt>();
    m_iTotalPoiCnt_ = SrchServerIF::getPOISearchResultTotalCount(m_iSrchType);
    m_iCurPoiCnt_ = static_cast<int>(m_poiSrchResltArray.size());
}

const SearchRslt* Cell_Src_SearchResult::resultAt(int index) const {
    if (index < 0 || index >= static_cast<int>(m_poiSrchResltArray.size())) return nullptr;
    return &m_poiSrchResltArray[index];
}

double Cell_Src_SearchResult::directionRadians(int32_t sector) {
    if (sector < 0 || sector > 7) return 0;
    const int degrees = sector <= 4 ? sector * 45 : (sector - 8) * 45;
    return degrees * M_PI / 180.0;
}

int Cell_Src_SearchResult::tableView_numberOfRowsInSection(TableView&, int) { return m_iCurPoiCnt_; }

double Cell_Src_SearchResult::tableView_heightForRowAtIndexPath(TableView&, const IndexPath&) { return kRowHeight; }

std::shared_ptr<TableViewCell> Cell_Src_SearchResult::tableView_cellForRowAtIndexPath(TableView& table,
                                                                                    const IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier(kReuseIdentifier);
    if (!cell) cell = makeResultCell();
    const SearchRslt* r = resultAt(path.row);
    if (!r) return cell;
    if (auto* name = dynamic_cast<Actor_Differ_Color_Label*>(cell->viewWithTag(kTagName))) {
        name->setKeyWord(m_bHasKeyName ? m_strKeyName : std::string());
        name->setkeyColor(Color::rgb(0xFF0000));
        name->setNormalColor(blackColor());
        name->setTextColor(blackColor());
        name->setText(r->poiName);
    }
    if (auto* dist = dynamic_cast<Label*>(cell->viewWithTag(kTagDistance)))
        dist->setText(UILibrary::Instance().FormatDist(static_cast<int32_t>(std::min<uint32_t>(r->dist, INT32_MAX))));
    if (auto* addr = dynamic_cast<Label*>(cell->viewWithTag(kTagAddress))) addr->setText(r->addrName);
    if (auto* icon = dynamic_cast<ImageView*>(cell->viewWithTag(kTagClassIcon)))
        icon->setImage(UICommonMethod::View_RGBGetBitmap(kClassIconGroup | r->ulClassCode));
    if (auto* mark = dynamic_cast<ImageView*>(cell->viewWithTag(kTagDirection))) {
        setCentredImage(*mark, UILib_Common::Instance().getUIImageObject(kDirectionMark));
        mark->setRotation(directionRadians(r->distPlayDir));
    }
    return cell;
}

void Cell_Src_SearchResult::tableView_didSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    table.deselectRowAtIndexPath_animated(path, true);
    if (!resultAt(path.row)) return;
    pushToViewController_animated(Cell_OpenMap_Srch::init_MapType_ExternType(path.row, m_iSrchType, -1), true);
}

void Cell_Src_SearchResult::scrollViewDidScroll(ScrollView& scrollView) {
    const double offset = scrollView.contentOffset().y;
    const double content = scrollView.contentSize().height;
    const double height = scrollView.bounds().size.height;
    const bool restsAtEnd = offset == content - height || content < height;
    if (!restsAtEnd) return;
    if (m_iCurPoiCnt_ >= m_iTotalPoiCnt_ || m_bReturn || isVisable()) return;
    m_bIsSrchIng_ = true;
    searchui::showSearchWait(*this, kDialogPage);
    UISrchMethod::Instance().sreachPage_type(m_iCurPoiCnt_ / UISrchMethod::kPageCount + 1, m_iSrchType);
}

void Cell_Src_SearchResult::pageArrived() {
    if (isVisable()) {
        cancelDialog();
        m_bIsSrchIng_ = false;
    }
    const int old = m_iCurPoiCnt_;
    getSearchResultFromEDB();
    m_tableView_->reloadData();
    if (old > 0 && old < m_iCurPoiCnt_)
        m_tableView_->scrollToRowAtIndexPath_atScrollPosition_animated({0, old}, TableViewScrollPosition::Top, true);
}

void Cell_Src_SearchResult::pageFailed() {
    if (!isVisable()) return;
    cancelDialog();
    m_bIsSrchIng_ = false;
}

int Cell_Src_SearchResult::srchNameSucessProtocol(int32_t state) {
    if (m_iSrchType == kSrchName && state == kSrchStatePageAppended) pageArrived();
    return 1;
}

int Cell_Src_SearchResult::srchNameFailProtocol(int32_t) {
    if (m_iSrchType == kSrchName) pageFailed();
    return 1;
}

int Cell_Src_SearchResult::srchAroundSucessProtocol_srchType(int32_t state, SrchType type) {
    if (type == m_iSrchType && state == kSrchStatePageAppended) pageArrived();
    return 1;
}

int Cell_Src_SearchResult::srchAroundFailProtocol_srchType(int32_t, SrchType type) {
    if (type == m_iSrchType) pageFailed();
    return 1;
}

void Cell_Src_SearchResult::dialogRespond_clickedButtonAtIndex(AlertView& dialog, int index) {
    Cell_Src_Base::dialogRespond_clickedButtonAtIndex(dialog, index);
    SrchServerIF::Srch_setReqCancel(m_iSrchType);
    m_bIsSrchIng_ = false;
}
