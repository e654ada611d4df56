/*
 * Shows the bus plans as a table and opens the detail of the chosen one. A common base draws the
 * title bar with its return button and hands subclasses the frame below it; the plan list puts its
 * table there, reads the number of plans at each appearance and fetches a plan when its row is
 * drawn. Whether the bus state is set decides both how a detail is opened and where the return
 * button leads. The bwlists helpers build and fill rows of an icon and a text.
 */
#include "screens/map/Cell_Rout_BWLists.h"

#include <algorithm>
#include <cstdio>

#include "guide/server/RGServer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/controls/NavigationBar.h"
#include "platform/ui/controls/NavigationItem.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/framework/CellFactory.h"
#include "screens/framework/UILib_Common.h"
#include "screens/framework/UILib_UIDef.h"
#include "screens/framework/UILibrary.h"

using namespace pellox::ui;

namespace {

constexpr double kBarHeight = 44;

}  // namespace

// --- the step rows -----------------------------------------------------------------------

namespace bwlists {

std::shared_ptr<TableViewCell> makeDetailCell(const std::string& reuseIdentifier) {
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, reuseIdentifier);
    // In a row of 320 the icon spans 6 to 31 and the text 39 to 313, which leaves 8 points between
    // them.
    auto label = std::make_shared<Label>(Rect(39, 0, 274, 44));
    label->setTag(kLabelTag);
    // Laid out on the whole row: it gives up the width that the row's chevron takes.
    label->setAutoresizingMask(kFlexibleWidth);
    auto icon = std::make_shared<ImageView>(Rect(6, 9, 25, 25));
    icon->setTag(kIconTag);
    cell->contentView()->addSubview(label);
    cell->contentView()->addSubview(icon);
    return cell;
}

// Finds the views by the tags that makeDetailCell gave them and skips one that isn't there. Text,
// font and colours are set anew and a null icon clears the image, so a reused cell keeps nothing
// of its former row.
void fillStepRow(TableViewCell& cell, const std::string& text, const char* icon) {
    if (auto* label = dynamic_cast<Label*>(cell.viewWithTag(kLabelTag))) {
        label->setBackgroundColor(clearColor());
        label->setFont(Font::systemFont(16));
        label->setNumberOfLines(2);
        label->setText(text);
        label->setTextColor(blackColor());
    }
    if (auto* image = dynamic_cast<ImageView*>(cell.viewWithTag(kIconTag)))
        image->setImage(icon ? UILib_Common::Instance().getUIImageObject(icon) : Image());
}

}  // namespace bwlists

// --- the lists' title bar ----------------------------------------------------------------

void Cell_Rout_BWListBase::viewDidLoad() {
    Cell_Rout_Base::viewDidLoad();
    m_bar = std::make_shared<NavigationBar>(Rect(0, 0, view()->bounds().size.width, kBarHeight));
    m_bar->setName("m_navigationBar");
    m_Navigation_Item = std::make_shared<NavigationItem>();
    m_bar->setItems_animated({m_Navigation_Item}, false);
    view()->addSubview(m_bar);
    m_returnBtn = std::make_shared<Button>(Rect(5, 7, 50, 30));
    m_returnBtn->setName("m_returnBtn");
    m_returnBtn->setTitle_forState("返回", kControlStateNormal);
    m_returnBtn->addTarget(ControlEvent::TouchUpInside, [this] { dealReturnBtn(); });
    // Goes in after the bar, which it overlaps, so it stays visible and can be tapped.
    view()->addSubview(m_returnBtn);
}

Rect Cell_Rout_BWListBase::contentFrame() {
    const Rect bounds = view()->bounds();
    // For a view of 320 by 460 this is (0, 44, 320, 416).
    return Rect(0, kBarHeight, bounds.size.width, bounds.size.height - kBarHeight);
}

void Cell_Rout_BWListBase::setBarTitle(const std::string& title) {
    // The controller's own bar is hidden, as the title goes into the bar this screen draws;
    // otherwise two bars would show.
    if (navigationController()) navigationController()->setNavigationBarHidden(true);
    if (m_Navigation_Item) m_Navigation_Item->setTitle(title);
}

// Opens a screen in place of an earlier one of the given class. With home, detail and list
// stacked, the old detail is taken out, leaving home and list, and the new detail goes on top.
// Without a navigation controller nothing happens.
void Cell_Rout_BWListBase::replaceAndPush(const std::string& className, std::shared_ptr<ViewController> screen) {
    if (!navigationController()) return;
    // Edited as a copy; the real stack changes only in modifyControllerArray.
    Stack copy = navigationController()->viewControllers();
    const auto first = std::find_if(copy.begin(), copy.end(), [&](const auto& each) {
        return CellFactory::Instance().isKindOf(*each, className);
    });
    // Just the first match from the bottom is removed, and having none is fine: the new screen is
    // then simply pushed.
    if (first != copy.end()) copy.erase(first);
    auto keep = shared_from_this();  // this list may be what leaves
    modifyControllerArray(copy);
    // Pushed after the removal, so the new screen, which may be of the same class, can't be the
    // one taken out.
    pushToViewController_animated(std::move(screen), true);
}

// --- the bus plans -----------------------------------------------------------------------

Cell_Rout_BusListData::~Cell_Rout_BusListData() {
    m_iAllocCnt = 0;
    // The table may live on in the view for a while, so its plain pointers to this object are
    // cleared.
    if (_mTableView) {
        _mTableView->setDataSource(nullptr);
        _mTableView->setDelegate(nullptr);
    }
}

void Cell_Rout_BusListData::viewDidLoad() {
    Cell_Rout_BWListBase::viewDidLoad();
    _mTableView = std::make_shared<TableView>(contentFrame());
    _mTableView->setName("mTableView");
    _mTableView->setDataSource(this);
    _mTableView->setDelegate(this);
    view()->addSubview(_mTableView);
}

void Cell_Rout_BusListData::viewWillAppear(bool animated) {
    Cell_Rout_BWListBase::viewWillAppear(animated);
    setBarTitle(kTitle);
    // The count has to be read before the reload, which asks for the number of rows.
    getData();
    if (_mTableView) _mTableView->reloadData();
}

// Just the count is kept; the plans themselves stay with RGServer and are looked up by row.
void Cell_Rout_BusListData::getData() { m_iAllocCnt = RGServer::getBusRouteCount(); }

int Cell_Rout_BusListData::tableView_numberOfRowsInSection(TableView&, int) { return m_iAllocCnt; }

double Cell_Rout_BusListData::tableView_heightForRowAtIndexPath(TableView&, const IndexPath&) { return kRowHeight; }

namespace {

// The plan row of the list's cell file: two lines of three label pairs.
std::shared_ptr<TableViewCell> makePlanCell() {
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "Cell");
    const Rect frames[] = {Rect(5, 5, 75, 26),   Rect(85, 5, 225, 26),  Rect(5, 34, 75, 22),
                           Rect(80, 34, 70, 22), Rect(150, 34, 75, 22), Rect(225, 34, 90, 22)};
    // Tag 1 takes frames[0] and tag 6 frames[5]. The cell method addresses the labels by these
    // tags, so the order of the frames fixes which text lands where: odd tags hold captions, even
    // ones their values.
    for (int tag = 1; tag <= 6; ++tag) {
        auto label = std::make_shared<Label>(frames[tag - 1]);
        label->setTag(tag);
        label->setBackgroundColor(clearColor());
        cell->contentView()->addSubview(label);
    }
    return cell;
}

void setPlanLabel(TableViewCell& cell, int tag, double size, TextAlignment alignment, bool gray,
                  const std::string& text) {
    auto* label = dynamic_cast<Label*>(cell.viewWithTag(tag));
    if (!label) return;
    label->setFont(Font::systemFont(size));
    label->setTextAlignment(alignment);
    // Nothing sets the colour back, which works because a given tag is either gray on each fill or
    // on none: 1 and 2 never, 3 to 6 always.
    if (gray) label->setTextColor(grayColor(0.5f));
    label->setText(text);
}

}  // namespace

std::shared_ptr<TableViewCell> Cell_Rout_BusListData::tableView_cellForRowAtIndexPath(TableView& table,
                                                                                    const IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier("Cell");
    if (!cell) cell = makePlanCell();
    const auto plan = RGServer::getBusData(path.row);
    if (!plan) return cell;
    char number[32];
    // Row 0 reads "方案1:". In UTF-8 the two characters take 6 bytes, the number at most 11, the
    // colon and the final zero one each: 19 of the 32.
    std::snprintf(number, sizeof number, "方案%d:", path.row + 1);
    setPlanLabel(*cell, 1, 20, TextAlignment::Right, false, number);
    // A plan with an empty name has the text for "walking is enough" in its place.
    setPlanLabel(*cell, 2, 20, TextAlignment::Left, false, plan->strName.empty() ? "步行即可" : plan->strName);
    setPlanLabel(*cell, 3, 15, TextAlignment::Right, true, "预计时间:");
    setPlanLabel(*cell, 4, 15, TextAlignment::Left, true,
                 UILib_Common::Instance().changeIntToUTF8(plan->iTotalPlayTime) + "分");
    setPlanLabel(*cell, 5, 15, TextAlignment::Right, true, "步行距离:");
    setPlanLabel(*cell, 6, 15, TextAlignment::Left, true, UILibrary::Instance().FormatDist(plan->iWalkDistance));
    return cell;
}

void Cell_Rout_BusListData::tableView_didSelectRowAtIndexPath(TableView&, const IndexPath& path) {
    const int r = path.row;
    // Tapping the plan that is already selected leaves the selection untouched, but still opens
    // its detail.
    if (r != RGServer::getCurBusRouteSelectIndex()) RGServer::setCurBusRouteSelectIndex(r);
    auto detail = Cell_Rout_BusDetailData::initWithCell_BusDetai(r);
    // In the bus state an older detail screen is taken off the stack first, so that going from
    // list to detail again doesn't pile them up.
    if (UILib_UIDef::getIsBusState()) {
        replaceAndPush("Cell_Rout_BusDetailData", detail);
    } else {
        pushToViewController_animated(detail, true);
    }
}

void Cell_Rout_BusListData::dealReturnBtn() {
    // The destination bubble and the bus route are taken off the map on both ways out, before the
    // screen leaves.
    RGServer::setRouteDispState_state(bwlists::kItemDestinationBubble, false);
    RGServer::setRouteDispState_state(bwlists::kItemBusRoute, false);
    if (UILib_UIDef::getIsBusState()) {
        // The transition is set before the pop, whose own animation is switched off.
        setAnimation_subType(3, 1);
        popToCell_animated("Cell_BW_BusFU", false);
    } else {
        returnLastCell(true);
    }
}
