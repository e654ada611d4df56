/*
 * Shows four integer slots of EDBManger as table rows and writes changes back. initData copies the
 * slots into fields and, for colour and layers, keeps a working value beside the INIT value that
 * was read. Cells are drawn from these fields, which the switch handlers and row taps change, so a
 * rebuilt table shows the current state. saveData, run from viewWillDisappear, compares the
 * working values with the INIT ones before it stores them and tells the map. viewDidLoad calls
 * initData before it makes the table, because the cells index the title vectors filled there.
 */
#include "screens/settings/Cell_Set_Page.h"

#include "engine/settings/EDBManger.h"
#include "engine/settings/EDBSettingSlot.h"
#include "overlay/facade/MapInterface.h"
#include "overlay/userdata/MapLayerManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PlatformServices.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/framework/CellFactory.h"

using namespace pellox::ui;
namespace Slot = EDBSettingSlot::Int;

namespace {

// Marks a checked row in m_stTVCState_MapLayer. The table never sees this number: the cell code
// turns it into the Checkmark accessory.
constexpr int kAccessoryCheck = 3;
constexpr int kDataClearSection = 3;

int slot(int index) { return EDBManger::Instance().edb_db_get_single_val(index); }
// The database call takes the value first and the index second, the reverse of this wrapper.
void setSlot(int index, int value) { EDBManger::Instance().edb_db_set_single_val_type(value, index); }

}  // namespace

// The table was given this object as data source and delegate. The destructor body runs before the
// members are destroyed, so m_table can still be passed on here; it is null if viewDidLoad never
// ran.
Cell_Set_Page::~Cell_Set_Page() { releaseSetTable(m_table.get()); }

void Cell_Set_Page::viewDidLoad() {
    Cell_Set_Base::viewDidLoad();
    initData();
    view()->setBackgroundColor(Color::rgb(0xE8ECF0));
    m_titleBar = SetTitleBar::make(*view(), "设置", [this] { dealReturnBtn(); });
    m_table = makeSetTable(*view(), "mTableView", this, this);
}

void Cell_Set_Page::viewWillAppear(bool animated) {
    Cell_Set_Base::viewWillAppear(animated);
    if (navigationController()) navigationController()->setNavigationBarHidden(true);
    if (m_titleBar.title) m_titleBar.title->setText("设置");
}

void Cell_Set_Page::viewWillDisappear(bool animated) {
    Cell_Set_Base::viewWillDisappear(animated);
    // The return handlers only navigate; storing hangs on the screen's disappearance instead, so
    // they need no save call of their own.
    saveData();
    if (navigationController()) navigationController()->setNavigationBarHidden(true);
}

void Cell_Set_Page::initData() {
    m_UserDataIterm = {"地图配色", "图层显示", "其他"};
    m_section1Title = {"地图使用暗色"};
    m_section2Title = {"标记点", "历史目的地", "电子眼"};
    m_section3Title = {"开启自动关屏", "开启后台导航"};

    const int mode = slot(Slot::MapColorMode);
    m_iMapColorMode = m_iMapColorModeINIT = static_cast<uint32_t>(mode);
    // On exactly when the map is dark; a failed read (-1) leaves it off.
    m_bTVCState_DayNight = mode == Slot::MapColorDark ? 1 : 0;

    const int layers = slot(Slot::MapLayerMask);
    // The mask is split into one state per row through kLayerBits, whose order is that of the
    // titles and not of the bits. A mask of 18 (2 + 16) checks rows 0 and 1 and leaves row 2, bit
    // 4, unchecked.
    m_EDBCType = m_EDBCTypeINIT = static_cast<uint32_t>(layers);
    for (int row = 0; row < 3; ++row)
        m_stTVCState_MapLayer[row] = (m_EDBCType & static_cast<uint32_t>(kLayerBits[row])) != 0 ? kAccessoryCheck : 0;

    const int other = slot(Slot::AutoScreenOff);
    m_iOther = m_iOtherINIT = static_cast<uint32_t>(other);
    m_bTVCState_Other[0] = other != 0 ? 1 : 0;
    m_iRunBack = m_iRunBackINIT = slot(Slot::BackgroundNaviOff);
    // The slot holds the opposite of what the row says: 0 means background navigation is on.
    // switchStateChanged turns the value round again when it writes.
    m_bTVCState_Other[1] = m_iRunBack == 0 ? 1 : 0;
}

// Changes the working value only; the slot and the map stay as they are until saveData.
void Cell_Set_Page::mapColorStateChanged(bool on) {
    m_bTVCState_DayNight = on ? 1 : 0;
    m_iMapColorMode = on ? Slot::MapColorDark : Slot::MapColorDay;
}

// Takes effect at once, in the slot and in the idle timer, so saveData has nothing to do for this
// switch.
void Cell_Set_Page::otherswitch1StateChanged(bool on) {
    m_bTVCState_Other[0] = on ? 1 : 0;
    m_iOther = on ? 1 : 0;
    setSlot(Slot::AutoScreenOff, static_cast<int>(m_iOther));
    // The screen stays on exactly while automatic screen-off is off.
    PlatformServices::shared().setIdleTimerDisabled(!on);
}

void Cell_Set_Page::switchStateChanged(bool on) {
    m_bTVCState_Other[1] = on ? 1 : 0;
    // Inverted like the read in initData: switching on stores 0, switching off stores 1.
    setSlot(Slot::BackgroundNaviOff, on ? 0 : 1);
}

// Flips one layer row, keeping the check state and the mask in step. Taps from other sections
// arrive here too, and the guard drops them as well as rows outside the three-element arrays. With
// mask 6, tapping row 1 adds bit 16 and gives 22; tapping it again gives 6.
void Cell_Set_Page::refreshDataStateSectionIndex_RowIndex(int section, int row) {
    if (section != 1 || row < 0 || row > 2) return;
    const uint32_t bit = static_cast<uint32_t>(kLayerBits[row]);
    if (m_stTVCState_MapLayer[row] == kAccessoryCheck) {
        m_stTVCState_MapLayer[row] = 0;
        // Clearing just this bit preserves any bits of the mask that have no row here.
        m_EDBCType &= ~bit;
    } else {
        m_stTVCState_MapLayer[row] = kAccessoryCheck;
        m_EDBCType |= bit;
    }
}

// Equal values skip both the write and the call into the map, so leaving without a change costs no
// redraw request.
void Cell_Set_Page::saveData() {
    if (m_iMapColorMode != m_iMapColorModeINIT) {
        setSlot(Slot::MapColorMode, static_cast<int>(m_iMapColorMode));
        MapInterface::setMapDrawMode(static_cast<int>(m_iMapColorMode));
    }
    if (m_EDBCType != m_EDBCTypeINIT) {
        setSlot(Slot::MapLayerMask, static_cast<int>(m_EDBCType));
        MapLayerManager::setMapLayer(static_cast<int32_t>(m_EDBCType));
    }
}

void Cell_Set_Page::dealReturnBtn() { returnLastCell(true); }

void Cell_Set_Page::SetPageMaxReturnCell() { MaxReturnCell(true); }

void Cell_Set_Page::openDataClear() { pushCellNamed_animated("Cell_Set_DataClear", true); }

// Three titled sections plus the single row that opens the history clearing.
int Cell_Set_Page::numberOfSectionsInTableView(TableView& /*table*/) { return 4; }

int Cell_Set_Page::tableView_numberOfRowsInSection(TableView& /*table*/, int section) {
    switch (section) {
        case 0: return static_cast<int>(m_section1Title.size());
        case 1: return static_cast<int>(m_section2Title.size());
        case 2: return static_cast<int>(m_section3Title.size());
        case kDataClearSection: return 1;
        default: return 0;
    }
}

std::string Cell_Set_Page::tableView_titleForHeaderInSection(TableView& /*table*/, int section) {
    // The last section lies past the three titles and so gets an empty one.
    return section >= 0 && section < static_cast<int>(m_UserDataIterm.size()) ? m_UserDataIterm[section] : std::string();
}

double Cell_Set_Page::tableView_heightForRowAtIndexPath(TableView& /*table*/, const IndexPath& path) {
    // Rows of section 2 carry a subtitle that may wrap to two lines, so they are taller.
    return path.section == 2 ? 52 : 44;
}

// Builds a switch whose changes go to the given member function. The handler captures a raw
// pointer because a shared_ptr stored inside the switch's own handler would keep the switch alive
// for good.
std::shared_ptr<Switch> Cell_Set_Page::makeSwitch(int tag, const std::string& name, bool on,
                                                  void (Cell_Set_Page::*changed)(bool)) {
    auto control = std::make_shared<Switch>();
    control->setTag(tag);
    control->setName(name);
    // Set before the handler is added, so giving the switch its starting state cannot call
    // changed.
    control->setOn(on);
    Switch* raw = control.get();
    control->addTarget(ControlEvent::ValueChanged, [this, raw, changed] { (this->*changed)(raw->isOn()); });
    return control;
}

std::shared_ptr<TableViewCell> Cell_Set_Page::tableView_cellForRowAtIndexPath(TableView& /*table*/,
                                                                              const IndexPath& path) {
    // A fresh cell is made on each call, so no accessory or text is left over from another row.
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, "Cell");
    Label* title = cell->textLabel();
    title->setTextColor(Color::rgb(0x000000));
    title->setFont(Font::systemFont(15));
    Label* subtitle = cell->detailTextLabel();
    subtitle->setText("");
    subtitle->setTextColor(Color::rgb(0x000000));
    subtitle->setFont(Font::systemFont(11));
    subtitle->setNumberOfLines(2);
    const int row = path.row;
    switch (path.section) {
        case 0:
            title->setText(m_section1Title[0]);
            // The state comes from the field, not from an earlier switch: reloadData after a layer
            // tap builds new switches, which must show what the user last chose.
            cell->setAccessoryView(makeSwitch(kDarkSwitchTag, "m_bTVCState_DayNight", m_bTVCState_DayNight != 0,
                                              &Cell_Set_Page::mapColorStateChanged));
            cell->setSelectionStyle(TableViewCellSelectionStyle::None);
            break;
        case 1:
            if (row < 0 || row > 2) break;
            title->setText(m_section2Title[static_cast<size_t>(row)]);
            cell->setAccessoryType(m_stTVCState_MapLayer[row] == kAccessoryCheck ? TableViewCellAccessoryType::Checkmark
                                                                                  : TableViewCellAccessoryType::None);
            break;
        case 2:
            if (row == 0) {
                title->setText(m_section3Title[0]);
                subtitle->setText("非导航状态会自动关屏");
                cell->setAccessoryView(makeSwitch(kScreenOffSwitchTag, "m_bTVCState_Other0", m_bTVCState_Other[0] != 0,
                                                  &Cell_Set_Page::otherswitch1StateChanged));
            } else if (row == 1) {
                title->setText(m_section3Title[1]);
                subtitle->setText("当不用导航时请关闭\"后台导航\"，否则GPS仍在后台运行会增加电量消耗");
                cell->setAccessoryView(makeSwitch(kRunBackSwitchTag, "m_bTVCState_Other1", m_bTVCState_Other[1] != 0,
                                                  &Cell_Set_Page::switchStateChanged));
            }
            // The switch does the work in these rows; a tap beside it changes nothing, so no
            // highlight is shown.
            cell->setSelectionStyle(TableViewCellSelectionStyle::None);
            break;
        case kDataClearSection:
            title->setText("清除历史数据");
            cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
            break;
        default: break;
    }
    return cell;
}

void Cell_Set_Page::tableView_didSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    if (path.section == kDataClearSection) {
        table.deselectRowAtIndexPath_animated(path, false);
        openDataClear();
        return;
    }
    refreshDataStateSectionIndex_RowIndex(path.section, path.row);
    // The checkmark is set only while a cell is being built, so the rows must be rebuilt to show
    // the flipped state.
    table.reloadData();
}
