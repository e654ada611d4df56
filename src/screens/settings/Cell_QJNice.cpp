/*
 * Shows a paged list of applications from the store, with icons that load as their rows are drawn.
 * Appearing asks for page 1, and the store answers through the loaded and failed events, which
 * fill the table or hide it. A last row asks for the next page while the store has one, and
 * m_searchingStore tells that request from the first. Icons come back from the download pool as
 * events, are kept by row in m_photoArray and redraw their row. m_count holds the number of
 * entries last reported to the table, and is also the index of the last row that asks for more.
 */
#include "screens/settings/Cell_QJNice.h"

#include <atomic>
#include <cstdio>

#include "engine/events/EventIds.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/framework/UIWebPage.h"
#include "screens/widgets/IconDownloadPool.h"
#include "userdata/content/UIAppStoreManger.h"

using namespace pellox::ui;

namespace {

constexpr double kEntryHeight = 70;
constexpr double kMoreHeight = 50;
constexpr double kIconSize = 50;
// The two kinds of row need separate reuse names because both use tags 1 and 2 for their subviews:
// tag 1 is an image view in an entry but a spinner in the last row.
const char* const kEntryCell = "Cell_QJNice_Cell";
const char* const kMoreCell = "Cell_QJNice_More_Cell";

// Stands in for the shared store in every screen of this class while it is set. It is not owned
// here, so it must outlive its use; null brings the shared store back.
UIAppStoreManger* g_store = nullptr;

std::shared_ptr<Label> cellLabel(View& parent, int tag, const Rect& frame, double size, const Color& colour) {
    auto label = std::make_shared<Label>(frame);
    label->setTag(tag);
    label->setFont(Font::systemFont(size));
    label->setTextColor(colour);
    label->setUserInteractionEnabled(false);
    parent.addSubview(label);
    return label;
}

}  // namespace

Cell_QJNice::Cell_QJNice() = default;

Cell_QJNice::~Cell_QJNice() {
    // The workers go first: none of them touches the screen, but they end with it.
    m_icons.reset();
    store().clearData();
    // The root view holds the table too, so the table may outlive the screen and must lose its
    // pointers to it.
    if (m_tableview) {
        m_tableview->setDataSource(nullptr);
        m_tableview->setDelegate(nullptr);
    }
}

void Cell_QJNice::setStoreForTest(UIAppStoreManger* store) { g_store = store; }

UIAppStoreManger& Cell_QJNice::store() const { return g_store ? *g_store : UIAppStoreManger::Instance(); }

void Cell_QJNice::initMemberVal() {
    Cell_Set_Base::initMemberVal();
    m_searchingStore = false;
    // Icons go out as events tagged with the screen; a later screen ignores them.
    m_icons = std::make_unique<IconDownloadPool>([screen = static_cast<const void*>(this)](int row, std::string bytes) {
        fireEventWithObject_withObject(EVENT_ID_RECOMMEND_PICTURE_LOADED, IconArrived{screen, row, std::move(bytes)});
    });
}

void Cell_QJNice::bindME() {
    Cell_Set_Base::bindME();
    SubscribeEvent_usEventID(EVENT_ID_RECOMMEND_LIST_LOADED, [this](const auto&) { getDataSuess(); });
    SubscribeEvent_usEventID(EVENT_ID_RECOMMEND_LIST_FAILED, [this](const auto&) { getDataFail(); });
    SubscribeEvent_usEventID(EVENT_ID_RECOMMEND_PICTURE_LOADED, [this](const pellox::foundation::Notification& note) {
        // The pointer form of any_cast gives null for an object of another type, so such an event
        // is ignored instead of throwing.
        if (const auto* icon = std::any_cast<IconArrived>(&note.object)) getLoadPicture(*icon);
    });
}

void Cell_QJNice::viewDidLoad() {
    Cell_Set_Base::viewDidLoad();
    View& root = *view();
    root.setBackgroundColor(Color::rgb(0xE8ECF0));
    m_titleBar = SetTitleBar::make(root, "精品应用", [this] { dealReturnBtn(); }, "首页", [this] { dealReturnMaxBtn(); });
    const Size size = root.bounds().size;
    const Rect below(0, SetTitleBar::kHeight, size.width, size.height - SetTitleBar::kHeight);
    m_tableview = std::make_shared<TableView>(below, TableViewStyle::Plain);
    m_tableview->setName("m_tableview");
    m_tableview->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
    m_tableview->setDataSource(this);
    m_tableview->setDelegate(this);
    root.addSubview(m_tableview);
    // The overlay covers the area below the title bar, so both return buttons stay within reach
    // during a wait. It is added after the table in order to lie above it.
    m_writingView = std::make_shared<View>(below);
    m_writingView->setName("m_writingView");
    m_writingView->setBackgroundColor(Color{0, 0, 0, 0.3f});
    m_writingView->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
    m_writingView->setHidden(true);
    m_activeView = std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::WhiteLarge);
    m_activeView->setName("m_activeView");
    // The centre is in the overlay's own coordinates, so the title bar's height is not added.
    m_activeView->setCenter(Point{below.size.width / 2, below.size.height / 2});
    m_writingView->addSubview(m_activeView);
    root.addSubview(m_writingView);
}

void Cell_QJNice::viewWillAppear(bool animated) {
    Cell_Set_Base::viewWillAppear(animated);
    // Each appearance starts again from the first page, also when coming back from a screen opened
    // on top. The rows already there stay under the overlay until the answer comes.
    m_page = 1;
    if (store().sendSoreRUL(1)) {
        showWrtingView();
    } else {
        hideWritingView();
        m_tableview->setHidden(true);
    }
}

void Cell_QJNice::showWrtingView() {
    m_writingView->setHidden(false);
    m_activeView->startAnimating();
}

void Cell_QJNice::hideWritingView() {
    m_activeView->stopAnimating();
    m_writingView->setHidden(true);
}

void Cell_QJNice::dealReturnBtn() { returnLastCell(true); }

void Cell_QJNice::dealReturnMaxBtn() { MaxReturnCell(true); }

// ---- pages ----

void Cell_QJNice::getDataSuess() {
    hideWritingView();
    m_searchingStore = false;
    getListData();
}

void Cell_QJNice::getListData() {
    std::vector<Store_Info> list;
    int page = m_page;
    // The page number goes in as the present one, and whatever the store leaves in it becomes
    // m_page. When the store has nothing to give, rows and page stay as they were.
    if (!store().getStoreData_nowPage(&list, &page)) return;
    m_array = std::move(list);
    m_page = page;
    // The icon slots only grow, so icons already loaded stay with their row numbers and are not
    // fetched again when more rows arrive.
    if (m_photoArray.size() < m_array.size()) m_photoArray.resize(m_array.size());
    m_tableview->setHidden(false);
    // This must follow any change to m_array: the reload makes the table ask for the row count
    // again, which brings m_count into line with the array.
    m_tableview->reloadData();
}

void Cell_QJNice::getDataFail() {
    showToast("数据下载失败");
    // A failed further page keeps the rows already shown and only makes the last row tappable
    // again. A failed first page has no list to fall back on, so the table is hidden.
    if (m_searchingStore) {
        m_searchingStore = false;
        if (m_hasMorePage) redrawRow(m_count);
    } else {
        hideWritingView();
        m_tableview->setHidden(true);
    }
}

void Cell_QJNice::redrawRow(int row) {
    // The check is against the rows the table has now, since an icon or a failure can arrive for a
    // row it does not show.
    if (row < 0 || row >= m_tableview->numberOfRowsInSection(0)) return;
    m_tableview->reloadRowsAtIndexPaths_withRowAnimation({IndexPath::indexPathForRow_inSection(row, 0)},
                                                         TableViewRowAnimation::None);
}

// ---- icons ----

void Cell_QJNice::getPicture(int row) {
    if (row < 0 || row >= static_cast<int>(m_array.size())) return;
    // A row that has its bytes is done. Without this test every redraw would ask the pool for the
    // same icon again.
    if (row < static_cast<int>(m_photoArray.size()) && !m_photoArray[row].empty()) return;
    m_icons->fetch(row, m_array[row].icon);
}

void Cell_QJNice::getLoadPicture(const IconArrived& icon) {
    // The event reaches whichever screen has subscribed, so the address picks out this screen's
    // own icons. The row is checked because it was chosen when the download began.
    if (icon.screen != this || icon.row < 0 || icon.row >= static_cast<int>(m_photoArray.size())) return;
    m_photoArray[icon.row] = icon.bytes;
    redrawRow(icon.row);
}

bool Cell_QJNice::iconLoaded(int row) const {
    return row >= 0 && row < static_cast<int>(m_photoArray.size()) && !m_photoArray[row].empty();
}

int Cell_QJNice::iconsPending() const { return m_icons ? m_icons->pending() : 0; }

// ---- rows ----

int Cell_QJNice::tableView_numberOfRowsInSection(TableView&, int) {
    // Heights, cells and taps all compare with this stored count rather than with the array, so
    // they agree on which row is the last one. With 10 entries and a further page there are 11
    // rows, and row 10 asks for more.
    m_count = static_cast<int>(m_array.size());
    if (m_count == 0) return 0;
    m_hasMorePage = store().isHaveMorePage();
    return m_count + (m_hasMorePage ? 1 : 0);
}

double Cell_QJNice::tableView_heightForRowAtIndexPath(TableView&, const IndexPath& path) {
    return path.row < m_count ? kEntryHeight : kMoreHeight;
}

void Cell_QJNice::moreRow(TableViewCell& cell) {
    auto* spinner = dynamic_cast<ActivityIndicatorView*>(cell.contentView()->viewWithTag(1));
    auto* label = dynamic_cast<Label*>(cell.contentView()->viewWithTag(2));
    if (!spinner || !label) return;
    label->setTextColor(m_searchingStore ? grayColor(0.6f) : Color::rgb(0x000000));
    cell.setBackgroundColor(m_searchingStore ? grayColor(0.9f) : whiteColor());
    // Blocks a second tap while a page is on its way; tableView_didSelectRowAtIndexPath checks the
    // same flag.
    cell.setUserInteractionEnabled(!m_searchingStore);
    if (m_searchingStore) {
        spinner->startAnimating();
    } else {
        spinner->stopAnimating();
    }
}

std::shared_ptr<TableViewCell> Cell_QJNice::tableView_cellForRowAtIndexPath(TableView& table, const IndexPath& path) {
    const double width = table.bounds().size.width;
    if (path.row >= m_count) {
        auto cell = table.dequeueReusableCellWithIdentifier(kMoreCell);
        if (!cell) {
            cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, kMoreCell);
            cell->setName(kMoreCell);
            auto spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::Gray);
            spinner->setTag(1);
            spinner->setName("moreSpinner");
            spinner->setHidesWhenStopped(true);
            spinner->setCenter(Point{width / 2 - 70, kMoreHeight / 2});
            cell->contentView()->addSubview(spinner);
            auto label = cellLabel(*cell->contentView(), 2, Rect(0, 0, width, kMoreHeight), 16, Color::rgb(0x000000));
            label->setName("moreLabel");
            label->setTextAlignment(TextAlignment::Center);
            label->setText("查看更多应用");
        }
        // Runs for new and reused cells alike, because the busy look depends on the state at this
        // moment and not on the one in which the cell was built.
        moreRow(*cell);
        return cell;
    }
    auto cell = table.dequeueReusableCellWithIdentifier(kEntryCell);
    if (!cell) {
        cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, kEntryCell);
        cell->setName(kEntryCell);
        View& content = *cell->contentView();
        auto icon = std::make_shared<ImageView>(Image());
        icon->setFrame(Rect(10, (kEntryHeight - kIconSize) / 2, kIconSize, kIconSize));
        icon->setTag(1);
        icon->setName("iconView");
        content.addSubview(icon);
        cellLabel(content, 2, Rect(70, 10, width - 140, 24), 16, Color::rgb(0x000000))->setName("nameLabel");
        cellLabel(content, 3, Rect(70, 38, width - 80, 20), 13, grayColor(0.45f))->setName("sloganLabel");
        auto size = cellLabel(content, 4, Rect(width - 70, 10, 60, 24), 13, Color::rgb(0x2F6FB6));
        size->setName("sizeLabel");
        size->setTextAlignment(TextAlignment::Right);
    }
    // The index needs no check of its own: the row is below m_count, which was the array's size at
    // the last reload.
    const Store_Info& entry = m_array[path.row];
    // The image is set even when no icon is there yet, since a reused cell would otherwise show
    // the icon of another row.
    if (auto* icon = dynamic_cast<ImageView*>(cell->contentView()->viewWithTag(1)))
        icon->setImage(iconLoaded(path.row) ? Image::fromEncoded(m_photoArray[path.row]) : Image());
    if (auto* name = dynamic_cast<Label*>(cell->contentView()->viewWithTag(2))) name->setText(entry.name);
    if (auto* slogan = dynamic_cast<Label*>(cell->contentView()->viewWithTag(3))) slogan->setText(entry.slogan);
    if (auto* size = dynamic_cast<Label*>(cell->contentView()->viewWithTag(4))) {
        char text[32];
        // One decimal and an M: a size of 12.34 shows as "12.3M". The buffer size bounds the
        // write.
        std::snprintf(text, sizeof text, "%.1fM", static_cast<double>(entry.size));
        size->setText(text);
    }
    // Icons are asked for only as their rows are drawn. When one arrives, getLoadPicture stores
    // the bytes and redraws the row, which passes here again and now finds them present.
    getPicture(path.row);
    return cell;
}

void Cell_QJNice::tableView_didSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    table.deselectRowAtIndexPath_animated(path, false);
    if (path.row < m_count) {
        UIWebPage::openAddress(m_array[path.row].download);
        return;
    }
    if (m_searchingStore) return;
    // Set before the row is redrawn, because moreRow reads it to choose the busy look. If the
    // store refuses the request the flag goes back, and the row, not yet redrawn, needs no repair.
    m_searchingStore = true;
    // m_page itself does not move until getListData receives a page. After a failure on page 3 it
    // is still 2, so the next tap asks for page 3 again.
    if (!store().sendSoreRUL(m_page + 1)) {
        m_searchingStore = false;
        showToast("数据下载失败");
        return;
    }
    redrawRow(m_count);
}
