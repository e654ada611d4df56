/*
 * Lists the steps of the current drive route in a table and opens the tapped one on the map. Each
 * appearance reads the steps into a member and reloads the table, which then asks this screen for
 * the row count, heights and cells, all served from that member. The table points back at the
 * screen as its data source and delegate, so both links are cut before either goes away.
 */
#include "screens/map/Cell_Rout_AllRoute_Info.h"

#include <algorithm>
#include <cmath>

#include "guide/server/RGServer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/controls/NavigationBar.h"
#include "platform/ui/controls/NavigationItem.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/map/Cell_OpenMap_RouteDetail.h"

using namespace pellox::ui;

namespace {

// Used for drawing and for measuring alike; if the cell and the height method had different fonts,
// wrapped text would not fit its row.
const Font kStepFont = Font::systemFont(18);
constexpr int kStepLines = 2;
constexpr double kStepPadding = 5;

}  // namespace

std::shared_ptr<Cell_Rout_AllRoute_Info> Cell_Rout_AllRoute_Info::initwithRCType(int routeType) {
    auto screen = CellBase::create<Cell_Rout_AllRoute_Info>();
    screen->m_iRCType = routeType;
    return screen;
}

Cell_Rout_AllRoute_Info::~Cell_Rout_AllRoute_Info() {
    // The view holds the table too and may keep it beyond this destructor, while the table's
    // source and delegate are plain pointers to this screen.
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
}

void Cell_Rout_AllRoute_Info::viewDidLoad() {
    Cell::viewDidLoad();
    const Rect bounds = view()->bounds();
    // The bar of the other route lists, so that this one is titled as they are.
    m_bar = std::make_shared<NavigationBar>(Rect(0, 0, bounds.size.width, kBarHeight));
    m_bar->setName("m_navigationBar");
    m_bar->setAutoresizingMask(kFlexibleWidth);
    auto item = std::make_shared<NavigationItem>();
    item->setTitle(kTitle);
    m_bar->setItems_animated({item}, false);
    view()->addSubview(m_bar);
    auto back = std::make_shared<Button>(Rect(4, 4, 50, 36));
    back->setName("returnBtn");
    back->setTitle_forState("返回", kControlStateNormal);
    back->setBackgroundColor(Color::rgb(0x3A6EA5));
    back->addTarget(ControlEvent::TouchUpInside, [this] { dealRturn(); });
    // Added after the bar, so that it lies on top of it and gets the touches there.
    view()->addSubview(back);

    // The table takes what the bar leaves: in a view 460 high it starts at 44 and is 416 high.
    m_table = std::make_shared<TableView>(Rect(0, kBarHeight, bounds.size.width, bounds.size.height - kBarHeight));
    m_table->setName("m_tableView");
    m_table->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    view()->addSubview(m_table);
}

void Cell_Rout_AllRoute_Info::viewWillAppear(bool animated) {
    Cell::viewWillAppear(animated);
    if (navigationController()) navigationController()->setNavigationBarHidden(true);
    getData();
}

void Cell_Rout_AllRoute_Info::viewDidUnload() {
    Cell::viewDidUnload();
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
    m_table.reset();
    m_bar.reset();
}

void Cell_Rout_AllRoute_Info::getData() {
    // Rows and heights use what is read here until the next call, so they agree with each other
    // even if the route changes meanwhile. A count of 12 with 10 records read gives 10 rows.
    m_ptRouteDetailInfo = RGServer::getDriveRouteDetailInfo();
    // Never more rows than steps read, whatever the count says.
    m_iReturnNum = std::min(RGServer::getDriveRouteDetailCount(), static_cast<int>(m_ptRouteDetailInfo.size()));
    // Before viewDidLoad and after viewDidUnload there is no table; the steps are read all the
    // same.
    if (m_table) m_table->reloadData();
}

int Cell_Rout_AllRoute_Info::tableView_numberOfRowsInSection(TableView& /*table*/, int /*section*/) {
    return m_iReturnNum;
}

std::shared_ptr<TableViewCell> Cell_Rout_AllRoute_Info::tableView_cellForRowAtIndexPath(TableView& /*table*/,
                                                                                        const IndexPath& path) {
    // A new cell for each request, so nothing of another row has to be cleared from it.
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "Route_Info");
    // Keeps the index inside the vector; a row out of range gets an empty cell.
    if (path.row < 0 || path.row >= m_iReturnNum) return cell;
    Label* text = cell->textLabel();
    text->setText(m_ptRouteDetailInfo[static_cast<size_t>(path.row)].acDetailStr);
    text->setTextColor(Color::rgb(0x000000));
    text->setFont(kStepFont);
    text->setNumberOfLines(kStepLines);
    return cell;
}

double Cell_Rout_AllRoute_Info::tableView_heightForRowAtIndexPath(TableView& table, const IndexPath& path) {
    if (path.row < 0 || path.row >= m_iReturnNum) return kTableRowHeight;
    // A step that wraps gets a row as high as its lines, clear of the separator.
    const double width = table.bounds().size.width - 2 * kTableCellMargin;
    const double lineHeight = kStepFont.lineHeight();
    const double lines =
        std::min<double>(kStepLines, kStepFont.sizeOfText(m_ptRouteDetailInfo[static_cast<size_t>(path.row)].acDetailStr,
                                                          width).height / lineHeight);
    // A text of three lines counts as two, the label's limit. With a line height of 21.6, two
    // lines take 43.2 plus 10 of padding, rounded up to 54; kTableRowHeight is the least a row
    // gets.
    return std::max(kTableRowHeight, std::ceil(lines * lineHeight + 2 * kStepPadding));
}

void Cell_Rout_AllRoute_Info::tableView_didSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    table.deselectRowAtIndexPath_animated(path, false);
    Cell_OpenMap_RouteDetail::clearCurIndex();
    // Rows and steps both count from 0, so the row number serves directly as the step index.
    pushToViewController_animated(
        Cell_OpenMap_RouteDetail::initWithIndex_MapType_ExternType(path.row, kRouteDetailMapType, m_iRCType), true);
}
