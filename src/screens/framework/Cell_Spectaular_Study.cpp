/*
 * Shows a row of pictures as pages and keeps two lists of page views, one for upright and one for
 * sideways. A turn callback empties the other list, rebuilds its own at the scroll view's present
 * size and then swaps the page on show. The scroll view asks back for the page count and for
 * single pages, which are looked up by index and orientation. The close button is built along with
 * the pages and leads to returnToLastCell.
 */
#include "screens/framework/Cell_Spectaular_Study.h"

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/scroll/PageControl.h"
#include "screens/framework/UILib_Common.h"
#include "screens/framework/UseAndStudyManger.h"

using pellox::ui::Rect;

std::shared_ptr<Cell_Spectaular_Study> Cell_Spectaular_Study::initCellWithPngs(const std::vector<std::string>& pngNames) {
    return CellBase::create<Cell_Spectaular_Study>(pngNames);
}

std::shared_ptr<Cell_Spectaular_Study> Cell_Spectaular_Study::studyCellDueFor(UseAndStudyManger& manager,
                                                                              const std::string& key) {
    if (!manager.isShowPictr(key)) return nullptr;
    // A failed write still marks it shown in memory: the tutorial shows once this run.
    manager.setShowState_key(1, key);
    return initCellWithPngs(manager.getPiture(key));
}

void Cell_Spectaular_Study::loadView() {
    Cell::loadView();
    view()->setBackgroundColor(pellox::ui::blackColor());
    m_scrollPage = std::make_shared<Actor_Page_ScrollView>(view()->bounds());
    m_scrollPage->setName("m_scrollPage");
    m_scrollPage->setAutoresizingMask(pellox::ui::kFlexibleWidth | pellox::ui::kFlexibleHeight);
    m_scrollPage->setDataSourceDelegate(this);
    view()->addSubview(m_scrollPage);
}

void Cell_Spectaular_Study::viewDidLoad() {
    Cell::viewDidLoad();
    // With one picture or none there is nothing to page through, so the dots are hidden.
    if (m_arrPngNames.size() < 2) m_scrollPage->setPageControlHide(true);
}

void Cell_Spectaular_Study::portraitActorPostion(int orientation) {
    // Only the list for the present turn stays filled; a lookup for the other orientation then
    // finds no page and gives null.
    m_arrLandPngs.clear();
    loadPortraitPngs();
    // 160 is the middle of a 320-point upright width; the sideways case works its middle out from
    // the view.
    showCurrentPage(orientation, {160, view()->bounds().size.height - 23});
}

void Cell_Spectaular_Study::orientationActorPostion(int orientation) {
    m_arrPngs.clear();
    loadLandscapePngs();
    const pellox::ui::Size size = view()->bounds().size;
    showCurrentPage(orientation, {size.width / 2, size.height - 23});
}

void Cell_Spectaular_Study::showCurrentPage(int orientation, const pellox::ui::Point& pageControlCenter) {
    const int current = m_scrollPage->getCurrentPageIndex();
    // Null when there are no pictures; the scroll view then keeps what it has.
    if (auto page = getViewAtPageIndex_orientation(current, orientation))
        m_scrollPage->resetPageViewWithView_atPageIndex(std::move(page), current);
    m_scrollPage->setPageControlCenter(pageControlCenter);
}

void Cell_Spectaular_Study::loadPortraitPngs() { loadPngs(m_arrPngs, false); }
void Cell_Spectaular_Study::loadLandscapePngs() { loadPngs(m_arrLandPngs, true); }

void Cell_Spectaular_Study::loadPngs(std::vector<std::shared_ptr<pellox::ui::View>>& views, bool landscape) {
    views.clear();
    // Without this return, views.back() below would be called on an empty list, which is
    // undefined.
    if (m_arrPngNames.empty()) return;
    const pellox::ui::Size size = m_scrollPage->bounds().size;
    for (const std::string& name : m_arrPngNames) {
        // The name is cut at its first dot: "intro1.png" gives "intro1_land.png". With no dot,
        // find returns npos and the whole name is kept before the suffix.
        const std::string file = landscape ? name.substr(0, name.find('.')) + "_land.png" : name;
        auto page = std::make_shared<pellox::ui::ImageView>(Rect(0, 0, size.width, size.height));
        page->setImage(UILib_Common::Instance().getIPhone5UIImageObject(file));
        page->setName(file);
        page->setBackgroundColor(pellox::ui::clearColor());
        page->setUserInteractionEnabled(true);
        views.push_back(std::move(page));
    }
    // Either frame ends 16 points from the right edge: 280 + 24 = 304 of 320, 440 + 24 = 464 of
    // 480.
    auto close = std::make_shared<pellox::ui::Button>(landscape ? Rect{440, 9, 24, 24} : Rect{280, 12, 24, 24});
    close->setName("closeButton");
    close->setImage_forState(UILib_Common::Instance().getUIImageObject("spec_study_delete.png"),
                             pellox::ui::kControlStateNormal);
    close->setImage_forState(UILib_Common::Instance().getUIImageObject("spec_study_delet_push.png"),
                             pellox::ui::kControlStateHighlighted);
    close->addTarget(pellox::ui::ControlEvent::TouchUpInside, [this] { returnToLastCell(); });
    views.back()->addSubview(std::move(close));
}

int Cell_Spectaular_Study::numberOfPagesInPageScrollView(Actor_Page_ScrollView& /*pageView*/) {
    // Counted from the names, not the views, so the number holds before either list is loaded and
    // while one is empty.
    return static_cast<int>(m_arrPngNames.size());
}

std::shared_ptr<pellox::ui::View> Cell_Spectaular_Study::scrollView_viewForPageIndex(Actor_Page_ScrollView& /*pageView*/,
                                                                                     int index) {
    return getViewAtPageIndex_orientation(index, pellox::ui::Application::shared().statusBarOrientation());
}

std::shared_ptr<pellox::ui::View> Cell_Spectaular_Study::getViewAtPageIndex_orientation(int index,
                                                                                       int orientation) const {
    // Orientations 1 and 2 are the upright ones; any other value takes the sideways list.
    const auto& views = orientation == 1 || orientation == 2 ? m_arrPngs : m_arrLandPngs;
    if (index < 0 || index >= static_cast<int>(views.size())) return nullptr;
    return views[static_cast<size_t>(index)];
}

void Cell_Spectaular_Study::returnToLastCell() {
    returnLastCell(true);
}
