/*
 * Shows one bus line: its name, six facts about it and the list of its stops. viewDidLoad builds
 * the views and copies the line out of the search results; viewWillAppear then arranges them,
 * because the heights depend on the wrapped name and the screen width. fieldTexts, setLabel and
 * layOut share one fixed order of the six facts. A tap on a stop opens the map of the line's stops
 * at that row.
 */
#include "screens/search/Cell_Src_BusRouteDetail.h"

#include <algorithm>
#include <cstdio>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/framework/UILib_Common.h"
#include "screens/search/BusRows.h"
#include "screens/search/SearchScreenParts.h"
#include "search/hub/SrchServerIF.h"

using namespace pellox::ui;

namespace {

// The left edge of the name and also of the first column of facts, so the two line up.
constexpr double kNameX = 11;
constexpr double kNameY = 6;
// Left free between the end of the stop table and the bottom of the content view.
constexpr double kBottomMargin = 20;

// The format must take exactly one double. Output longer than 63 characters is cut, not overrun,
// since snprintf keeps to the buffer and ends the text.
std::string formatted(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

// The table may outlive this screen through another owner, so it must not keep pointing here. It
// is null if the view was never loaded.
Cell_Src_BusRouteDetail::~Cell_Src_BusRouteDetail() {
    if (m_tableView_) {
        m_tableView_->setDataSource(nullptr);
        m_tableView_->setDelegate(nullptr);
    }
}

// The frames and heights of 100 given here are provisional; layOut replaces them when the screen
// appears. The line is read at the very end, as that writes into the labels and reloads the table.
void Cell_Src_BusRouteDetail::viewDidLoad() {
    Cell_Src_Base::viewDidLoad();
    View& root = *view();
    root.setBackgroundColor(whiteColor());
    searchui::addTitleBar(root, "线路详情", [this] { retrunBtn(); }, [this] { Src_BusRout_Detail_MaxReturnCell(); });
    m_busDetailView = std::make_shared<View>(searchui::belowBar(root));
    m_busDetailView->setName("m_busDetailView");
    m_busDetailView->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
    root.addSubview(m_busDetailView);
    m_scrollView = std::make_shared<ScrollView>(Rect(0, 0, root.bounds().size.width, 100));
    m_scrollView->setName("m_scrollView");
    m_busDetailView->addSubview(m_scrollView);
    // Takes the member by reference and fills it, so that the seven labels share one setup. They
    // all start at the same spot until layOut spreads them.
    auto label = [this](std::shared_ptr<Label>& field, const char* name, int tag, double size) {
        field = std::make_shared<Label>(Rect(kNameX, kNameY, kFieldWidth, kFieldHeight));
        field->setName(name);
        field->setTag(tag);
        field->setFont(Font::systemFont(size));
        field->setBackgroundColor(clearColor());
        m_scrollView->addSubview(field);
    };
    label(m_labelRouteName, "m_labelRouteName", 10, 18);
    // Two lines at most, which layOut repeats as its upper limit for the height.
    m_labelRouteName->setNumberOfLines(2);
    label(m_labelBusTime, "m_labelBusTime", 11, 15);
    label(m_lableInterval, "m_lableInterval", 12, 15);
    label(m_labelCardFlag, "m_labelCardFlag", 13, 15);
    label(m_labelPrice, "m_labelPrice", 14, 15);
    label(m_labelDistance, "m_labelDistance", 15, 15);
    label(m_labelStationCnt, "m_labelStationCnt", 16, 15);
    m_labelSplitLine = std::make_shared<Label>(Rect(0, 0, root.bounds().size.width, 1));
    m_labelSplitLine->setName("m_labelSplitLine");
    m_labelSplitLine->setBackgroundColor(grayColor(0.75f));
    m_busDetailView->addSubview(m_labelSplitLine);
    m_tableView_ = std::make_shared<TableView>(Rect(0, 100, root.bounds().size.width, 100));
    m_tableView_->setName("m_tableView");
    m_tableView_->setTag(20);
    m_tableView_->setDataSource(this);
    m_tableView_->setDelegate(this);
    m_busDetailView->addSubview(m_tableView_);
    getRouteInfoFromEDB();
}

void Cell_Src_BusRouteDetail::viewWillAppear(bool animated) {
    Cell_Src_Base::viewWillAppear(animated);
    if (navigationController()) navigationController()->setNavigationBarHidden(true);
    const double width = view()->bounds().size.width;
    // Chosen by width alone: at 320 points or less the facts stand in two columns, above that in
    // three.
    if (width > 320)
        orientationActorPostion(0);
    else
        portraitActorPostion(0);
}

void Cell_Src_BusRouteDetail::retrunBtn() { returnLastCell(true); }

void Cell_Src_BusRouteDetail::Src_BusRout_Detail_MaxReturnCell() { MaxReturnCell(true); }

// Empties the old line first, so that a missing result leaves blank details and no rows rather
// than those of an earlier line. The details are copied, which frees the screen from how long the
// result list lives.
void Cell_Src_BusRouteDetail::getRouteInfoFromEDB() {
    m_iStationCnt_ = 0;
    m_pBusRouteInfo = BusRouteDetailInfo();
    const BusSearchResultList list = SrchServerIF::getBusSearchResult(kSrchBusRouteDetail);
    // get_if gives null when the list holds another type, and the pointer inside may be null as
    // well, so both are tested before the size. Anything but exactly one line counts as no result.
    if (const auto* found = std::get_if<const std::vector<BusRouteDetailInfo>*>(&list);
        found && *found && (*found)->size() == 1) {
        m_pBusRouteInfo = (*found)->front();
        m_iStationCnt_ = static_cast<int>(m_pBusRouteInfo.m_arrBusStations.size());
    }
    setLabel();
    m_tableView_->reloadData();
}

// The order of the texts must match the label arrays in setLabel and layOut. Prices come in tenths
// of a yuan and lengths in metres: 25 shows as 2.5元, 12345 as 12.3公里. An interval or price below 1
// shows as unknown, and so do the hours if either time is unknown.
std::vector<std::string> Cell_Src_BusRouteDetail::fieldTexts(const BusRouteBaseInfo& line) {
    const bool timesKnown = busrows::knownTime(line.m_strStartTime) && busrows::knownTime(line.m_strEndTime);
    return {
        timesKnown ? "运营时间: " + line.m_strStartTime + "-" + line.m_strEndTime : std::string("运营时间: 不详"),
        line.m_sIntervalTime >= 1 ? "间隔时间: " + std::to_string(line.m_sIntervalTime) + "分钟"
                                  : std::string("间隔时间: 不详"),
        std::string("可否刷卡: ") + (line.m_bCardFlag ? "可以刷卡" : "不能刷卡"),
        line.m_sFullPrice >= 1 ? formatted("全程票价: %.1f元", line.m_sFullPrice / 10.0) : std::string("全程票价: 不详"),
        formatted("全程距离: %.1f公里", line.m_iRouteLength / 1000.0),
        "总站点数: " + std::to_string(line.m_iRouteStationCnt) + "站",
    };
}

// Sets texts without arranging anything; a longer name needs layOut to run afterwards, which
// viewWillAppear brings about.
void Cell_Src_BusRouteDetail::setLabel() {
    m_labelRouteName->setText(m_pBusRouteInfo.m_strRouteName);
    const auto texts = fieldTexts(m_pBusRouteInfo);
    Label* fields[] = {m_labelBusTime.get(), m_lableInterval.get(), m_labelCardFlag.get(),
                       m_labelPrice.get(),   m_labelDistance.get(), m_labelStationCnt.get()};
    for (size_t i = 0; i < texts.size(); ++i) fields[i]->setText(texts[i]);
}

// Two columns, so the six facts take three rows.
void Cell_Src_BusRouteDetail::portraitActorPostion(int) {
    layOut(view()->bounds().size.width, 298, {kNameX, 188});
}

// Three columns, so the six facts take two rows. The wider name applies above 480; a screen of
// exactly 480 gets 450.
void Cell_Src_BusRouteDetail::orientationActorPostion(int) {
    const double width = view()->bounds().size.width;
    layOut(width, width > 480 ? 538 : 450, {kNameX, 180, 340});
}

// Works from top to bottom: name, facts, dividing line, then the table in what remains. Each part
// starts from the end of the one before, so the order of the steps matters.
void Cell_Src_BusRouteDetail::layOut(double screenWidth, double nameWidth, const std::vector<double>& columns) {
    // A label with the same font and a short text gives the height of one line. The name is held
    // between one and two of these: with a line of 22, a wrapped height of 66 becomes 44, and an
    // empty name still takes 22.
    Label& name = *m_labelRouteName;
    Label probe;
    probe.setFont(name.font());
    probe.setText("单行");
    const double oneLine = probe.sizeThatFits(Size(nameWidth, 1e4)).height;
    const double wrapped = name.sizeThatFits(Size(nameWidth, 1e4)).height;
    const double nameHeight = std::min(std::max(wrapped, oneLine), 2 * oneLine);
    name.setFrame(Rect(name.frame().origin.x, name.frame().origin.y, nameWidth, nameHeight));
    Label* fields[] = {m_labelBusTime.get(), m_lableInterval.get(), m_labelCardFlag.get(),
                       m_labelPrice.get(),   m_labelDistance.get(), m_labelStationCnt.get()};
    const double top = name.frame().origin.y + nameHeight;
    double bottom = top;
    // Fills row by row. Index 3 goes to row 1, column 1 with two columns, but to row 1, column 0
    // with three.
    for (size_t i = 0; i < std::size(fields); ++i) {
        const size_t row = i / columns.size();
        const double y = top + row * kFieldHeight;
        fields[i]->setFrame(Rect(columns[i % columns.size()], y, kFieldWidth, kFieldHeight));
        bottom = std::max(bottom, y + kFieldHeight);
    }
    // The line sits 2 points below the facts and is 1 high, so the head ends 3 points below the
    // last row.
    m_labelSplitLine->setFrame(Rect(0, bottom + 2, screenWidth, 1));
    const double headBottom = m_labelSplitLine->frame().origin.y + m_labelSplitLine->frame().size.height;
    m_scrollView->setFrame(Rect(0, 0, screenWidth, headBottom));
    const double contentHeight = m_busDetailView->bounds().size.height;
    // A tall head on a low screen could leave less than nothing for the table; the height then
    // stays at 0.
    m_tableView_->setFrame(Rect(0, headBottom, screenWidth, std::max(0.0, contentHeight - kBottomMargin - headBottom)));
}

// Counts the stops actually received. The total shown in the label comes from a separate field of
// the line and may differ.
int Cell_Src_BusRouteDetail::tableView_numberOfRowsInSection(TableView&, int) { return m_iStationCnt_; }

// The dot and label are added when a cell is first made; a reused cell already has them, and its
// label is found by tag and given the new text.
std::shared_ptr<TableViewCell> Cell_Src_BusRouteDetail::tableView_cellForRowAtIndexPath(TableView& table,
                                                                                       const IndexPath& path) {
    static const std::string kReuse = "Cell_Src_BusRouteDetail_Cell";
    auto cell = table.dequeueReusableCellWithIdentifier(kReuse);
    if (!cell) {
        cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, kReuse);
        auto dot = std::make_shared<ImageView>(Rect(10, 15, 14, 14));
        dot->setTag(kTagStopDot);
        dot->setImage(UILib_Common::Instance().getUIImageObject("icon_blue_dot.png"));
        cell->contentView()->addSubview(dot);
        auto text = std::make_shared<Label>(Rect(32, 0, 270, 44));
        text->setTag(kTagStopText);
        text->setFont(Font::systemFont(16));
        text->setBackgroundColor(clearColor());
        cell->contentView()->addSubview(text);
    }
    const auto& stops = m_pBusRouteInfo.m_arrBusStations;
    // Stops are numbered from 1, so row 0 reads "1" followed by its name.
    if (path.row >= 0 && path.row < static_cast<int>(stops.size()))
        if (auto* text = dynamic_cast<Label*>(cell->viewWithTag(kTagStopText)))
            text->setText(std::to_string(path.row + 1) + " " + stops[static_cast<size_t>(path.row)].m_strName);
    return cell;
}

// The highlight is removed before the range test, so it goes even when the row has no stop. The
// row index is what picks the stop on the map; kMapLineStops chooses the line's stops as its
// content.
void Cell_Src_BusRouteDetail::tableView_didSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    table.deselectRowAtIndexPath_animated(path, true);
    if (path.row < 0 || path.row >= m_iStationCnt_) return;
    busrows::openBusMap(*this, {path.row, GeoLocation(), 0, busrows::kMapLineStops, -1, ""});
}
