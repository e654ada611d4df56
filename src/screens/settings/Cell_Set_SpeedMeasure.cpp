/*
 * Turns each incoming position into three displayed texts and reloads just the rows whose value
 * moved. computeValues does the shared work: it derives speed and distance, raises the highest
 * speed and refills m_section1Context, from which the cells read. beginSpeed uses it to set the
 * starting values, and showTextSpeed uses it for later positions and compares the result with the
 * last ones. The relay made in initSetDelegate calls showTextSpeed until deallocDelegate detaches
 * it. The distance total lives in carData and the highest speed in UILib_UIDef, outside this
 * screen.
 */
#include "screens/settings/Cell_Set_SpeedMeasure.h"

#include <algorithm>
#include <cstdio>

#include "matching/records/LocationInt.h"
#include "matching/service/RoadMatchingService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/framework/UILib_UIDef.h"
#include "screens/map/MapSpeedBoard.h"
#include "screens/settings/MatchedFixRelay.h"
#include "screens/settings/carData.h"

using namespace pellox::ui;

namespace {

constexpr int kSpeedRow = 0, kMaxSpeedRow = 1, kDistanceRow = 2;
// Indexed by row, in the order of m_section1Title.
const char* const kSubtitles[] = {"室外定位成功时有效", "本次使用的最高速度", "不包括模拟导航里程，退出清零"};
constexpr double kValueMaxWidth = 140;

std::string kmh(int32_t value) {
    // The longest int32_t value needs 11 characters, so with the unit and the terminator 16 bytes
    // would do.
    char text[32];
    std::snprintf(text, sizeof text, "%dkm/h", value);
    return text;
}

std::string km(float value) {
    char text[32];
    // Rounds to one decimal: 12.34 becomes "12.3km".
    std::snprintf(text, sizeof text, "%.1fkm", static_cast<double>(value));
    return text;
}

}  // namespace

Cell_Set_SpeedMeasure::~Cell_Set_SpeedMeasure() { releaseSetTable(m_table.get()); }

void Cell_Set_SpeedMeasure::initSetDelegate() {
    Cell_Set_Base::initSetDelegate();
    carData::Instance();
    // The callback captures a bare this, so the relay must be detached before the screen is
    // destroyed.
    m_relay = MatchedFixRelay::make([this](const LocationOut& location) { showTextSpeed(location); });
    m_relay->attach();
}

void Cell_Set_SpeedMeasure::deallocDelegate() {
    if (m_relay) m_relay->detach();
    m_relay.reset();
    Cell_Set_Base::deallocDelegate();
}

void Cell_Set_SpeedMeasure::initMemberVal() {
    Cell_Set_Base::initMemberVal();
    m_section1Title = {"瞬时速度", "最高速度", "本次里程"};
    m_section2Title = {"在地图上显示速度看板"};
    LocationOut last;
    RoadMatchingService::getUFOLocationInfo(&last);
    // Fills the texts and the comparison values from the last known position, so the rows have
    // content before a new one arrives.
    beginSpeed(last);
    m_bSwitchState = UILib_UIDef::getIsShowSpeedBoard() ? 1 : 0;
}

void Cell_Set_SpeedMeasure::viewDidLoad() {
    Cell_Set_Base::viewDidLoad();
    view()->setBackgroundColor(Color::rgb(0xE8ECF0));
    m_titleBar = SetTitleBar::make(*view(), "测速", [this] { dealReturnBtn(); }, "清零", [this] { dealClearMileage(); });
    m_titleBar.right->setName("clearMileageBtn");
    m_table = makeSetTable(*view(), "m_tableView", this, this);
}

void Cell_Set_SpeedMeasure::viewWillDisappear(bool animated) {
    // The one place where the switch is stored; switchStateChanged merely keeps the state until
    // then.
    UILib_UIDef::setShowSpeedBoardState(m_bSwitchState != 0);
    Cell_Set_Base::viewWillDisappear(animated);
}

// Also updates m_maxSpeed and the texts, so the caller must compare against m_curSpeed and
// m_driveDistance before overwriting them.
Cell_Set_SpeedMeasure::Values Cell_Set_SpeedMeasure::computeValues(const LocationOut& location) {
    Values v{};
    v.speed = std::max(0, MapSpeedBoard::kmhOf(location.speed));
    if (v.speed > m_maxSpeed) {
        m_maxSpeed = v.speed;
        // The store takes one byte, so the value is capped at 255; m_maxSpeed keeps the full
        // number for this screen, so 260 is shown as 260 but stored as 255.
        UILib_UIDef::setMaxSpeed(static_cast<uint8_t>(std::min(v.speed, 255)));
        v.maxRose = true;
    }
    // Converted to float before dividing, which keeps the fraction: 12340 gives 12.34.
    v.km = static_cast<float>(carData::Instance().getTotalDistance()) / 1000.0f;
    m_section1Context = {kmh(v.speed), kmh(m_maxSpeed), km(v.km)};
    return v;
}

void Cell_Set_SpeedMeasure::beginSpeed(const LocationOut& location) {
    // Must come before computeValues. Starting from 0, a current speed of 30 would count as a new
    // highest and overwrite a stored 90.
    m_maxSpeed = UILib_UIDef::getMaxSpeed();
    const Values v = computeValues(location);
    m_curSpeed = v.speed;
    m_driveDistance = v.km;
}

void Cell_Set_SpeedMeasure::showTextSpeed(const LocationOut& location) {
    const Values v = computeValues(location);
    // Compares whole tenths of a kilometre, cut off and not rounded: 1.19 to 1.21 goes from 11 to
    // 12 and reloads, 1.21 to 1.28 stays at 12 and does not.
    if (static_cast<int>(v.km * 10) != static_cast<int>(m_driveDistance * 10)) reloadRow(kDistanceRow);
    m_driveDistance = v.km;
    if (v.speed != m_curSpeed) reloadRow(kSpeedRow);
    m_curSpeed = v.speed;
    if (v.maxRose) reloadRow(kMaxSpeedRow);
}

void Cell_Set_SpeedMeasure::reloadRow(int row) {
    ++m_reloads;
    // Positions may arrive before viewDidLoad has made the table; the texts are already updated,
    // so the first drawing shows them.
    if (m_table) m_table->reloadRowsAtIndexPaths_withRowAnimation({IndexPath{0, row}}, TableViewRowAnimation::None);
}

void Cell_Set_SpeedMeasure::switchStateChanged(bool on) { m_bSwitchState = on ? 1 : 0; }

void Cell_Set_SpeedMeasure::dealClearMileage() {
    if (m_section1Context.size() > kDistanceRow) m_section1Context[kDistanceRow] = "0.0km";
    // What the row shows now, so that the next tenth is measured from zero.
    m_driveDistance = 0;
    // The cell reads its text from m_section1Context, not from carData, so the row can be reloaded
    // before the total is cleared.
    reloadRow(kDistanceRow);
    carData::Instance().clearTotalDistance();
}

void Cell_Set_SpeedMeasure::dealReturnBtn() { returnLastCell(true); }

int Cell_Set_SpeedMeasure::numberOfSectionsInTableView(TableView& /*table*/) { return 2; }

int Cell_Set_SpeedMeasure::tableView_numberOfRowsInSection(TableView& /*table*/, int section) {
    // The three measured rows are fixed, matching kSubtitles and the texts built in computeValues.
    return section == 0 ? 3 : static_cast<int>(m_section2Title.size());
}

std::shared_ptr<TableViewCell> Cell_Set_SpeedMeasure::tableView_cellForRowAtIndexPath(TableView& /*table*/,
                                                                                      const IndexPath& path) {
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, "SpeedMeasureFlag");
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    cell->textLabel()->setFont(Font::systemFont(15));
    cell->textLabel()->setTextColor(Color::rgb(0x000000));
    cell->detailTextLabel()->setFont(Font::systemFont(12));
    if (path.section == 0 && path.row >= 0 && path.row < 3) {
        const auto row = static_cast<size_t>(path.row);
        cell->textLabel()->setText(m_section1Title[row]);
        cell->detailTextLabel()->setText(kSubtitles[row]);
        auto value = std::make_shared<Label>();
        value->setName("m_section1Context" + std::to_string(path.row));
        value->setTag(100 + path.row);
        value->setFont(Font::systemFont(15));
        value->setBackgroundColor(clearColor());
        value->setText(row < m_section1Context.size() ? m_section1Context[row] : std::string());
        const Size size = value->sizeThatFits(Size(kValueMaxWidth, 44));
        // Caps the width at kValueMaxWidth so that a long value cannot spread over the title.
        value->setFrame(Rect(0, 0, std::min(size.width, kValueMaxWidth), size.height));
        cell->setAccessoryView(value);
    } else if (path.section == 1 && path.row == 0) {
        cell->textLabel()->setText(m_section2Title[0]);
        auto control = std::make_shared<Switch>();
        control->setName("m_bSwitchState");
        control->setTag(110);
        control->setOn(m_bSwitchState != 0);
        // The handler belongs to the switch, so it holds a raw pointer; a shared_ptr would make
        // the switch own itself.
        Switch* raw = control.get();
        control->addTarget(ControlEvent::ValueChanged, [this, raw] { switchStateChanged(raw->isOn()); });
        cell->setAccessoryView(control);
    }
    return cell;
}
