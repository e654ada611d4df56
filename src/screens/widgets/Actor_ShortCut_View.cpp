/*
 * Fills a fixed three-row table whose row number ties everything together: it indexes the titles,
 * the hints and m_bCheckState, and travels in each check box's tag. Track and background states
 * are loaded when the view moves to or from a window, while the dark map state is read from the
 * store for every cell built and before every toggle. A tap on a box or on its row ends in
 * checkStateChange, which flips the state, lets doWorkAfterStateChange apply or refuse it, and
 * then redraws the box from what remains.
 */
#include "screens/widgets/Actor_ShortCut_View.h"

#include "engine/events/EventIds.h"
#include "engine/settings/EDBManger.h"
#include "engine/settings/EDBSettingSlot.h"
#include "guide/events/RGDelegate.h"
#include "guide/server/RGServer.h"
#include "overlay/facade/MapInterface.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/framework/UILib_Common.h"
#include "screens/framework/UILib_UIDef.h"
#include "userdata/track/UserDataTrackManger.h"

using namespace pellox::ui;

namespace {

// The order must match kRowDarkMap, kRowTrack and kRowBackground, and the count must match the
// three entries of m_bCheckState.
constexpr const char* kTitles[] = {"地图使用暗色", "记录我的足迹", "开启后台导航"};
constexpr const char* kHints[] = {"建议在光线较暗时使用", "本次程序使用过程中有效", "不导航关闭防止GPS耗电"};

int readSlot(int slot) { return EDBManger::Instance().edb_db_get_single_val(slot); }
// The store's setter takes the value before the slot, the reverse of this helper. Both are ints
// here, so swapped arguments would compile unnoticed.
void writeSlot(int slot, int value) { EDBManger::Instance().edb_db_set_single_val_type(value, slot); }

}  // namespace

Actor_ShortCut_View::Actor_ShortCut_View() { initData(); }

// initData must come first, since setViewFrame uses the table and the picture view it creates.
Actor_ShortCut_View::Actor_ShortCut_View(const Rect& frame) : View(frame) {
    initData();
    setViewFrame();
}

void Actor_ShortCut_View::initData() {
    m_dataSource.assign(std::begin(kTitles), std::end(kTitles));
    m_detailInfo.assign(std::begin(kHints), std::end(kHints));
    m_iMapColorMode = 0;
    setClipsToBounds(true);
    m_tableView = std::make_shared<TableView>();
    m_tableView->setName("m_tableView");
    groundPicture_ = std::make_shared<ImageView>();
    // The picture goes in before the table so that it lies underneath and shows through the
    // table's clear background.
    addSubview(groundPicture_);
    addSubview(m_tableView);
}

void Actor_ShortCut_View::setFrame(const Rect& frame) {
    View::setFrame(frame);
    // setViewFrame dereferences the table, so without one only the base class takes the new frame.
    if (m_tableView) setViewFrame();
}

void Actor_ShortCut_View::setViewFrame() {
    const Size size = frame().size;
    // The table stays 2 points narrower than the view and never gets a negative width: 200 gives
    // 198, and 1 gives 0.
    m_tableView->setFrame(Rect(0, 0, size.width > 2 ? size.width - 2 : 0, size.height));
    m_tableView->setBackgroundColor(clearColor());
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->setScrollEnabled(false);
    m_tableView->reloadData();
    setBackgroundColor(clearColor());
    const Image picture = UILib_Common::Instance().getUIImageObject("kuaijie_bg.png");
    const Size p = picture.size();
    // The caps are cut to whole points: a 101 by 51 picture gets a left cap of 60 and a top cap of
    // 20. A null picture is passed on unstretched.
    groundPicture_->setImage(picture.isNull() ? picture
                                           : picture.stretchableImage(static_cast<int>(p.width * 0.6),
                                                                      static_cast<int>(p.height * 0.4)));
    groundPicture_->setFrame(Rect(0, 0, size.width, size.height));
}

// Runs for a null window too. The dark map state is not loaded here because the reload reads it as
// the cells are built.
void Actor_ShortCut_View::willMoveToWindow(Window* newWindow) {
    View::willMoveToWindow(newWindow);
    m_dataSource[kRowDarkMap] = kTitles[kRowDarkMap];
    m_detailInfo[kRowDarkMap] = kHints[kRowDarkMap];
    m_bCheckState[kRowTrack] = UILib_UIDef::getDriveFooterRemember() != 0;
    // The slot stores "off", so the box shows its inverse: a stored 0 means checked.
    m_bCheckState[kRowBackground] = readSlot(EDBSettingSlot::Int::BackgroundNaviOff) == 0;
    m_tableView->reloadData();
}

// Track and background states are not read again here; only the dark map box follows the store,
// through the cell code.
void Actor_ShortCut_View::resetDataAtOrientation(int /*orientation*/) {
    if (UILib_UIDef::getClockScreenState() != 0) return;
    m_dataSource[kRowDarkMap] = kTitles[kRowDarkMap];
    m_detailInfo[kRowDarkMap] = kHints[kRowDarkMap];
    m_tableView->reloadData();
}

void Actor_ShortCut_View::readMapColorMode() {
    m_iMapColorMode = readSlot(EDBSettingSlot::Int::MapColorMode);
    // Only the dark value checks the box; any other stored mode shows it unchecked.
    m_bCheckState[kRowDarkMap] = m_iMapColorMode == EDBSettingSlot::Int::MapColorDark;
}

int Actor_ShortCut_View::tableView_numberOfRowsInSection(TableView&, int) {
    return static_cast<int>(m_dataSource.size());
}

void Actor_ShortCut_View::setBoxImage(Button& button, bool on) {
    button.setBackgroundImage_forState(
        UILib_Common::Instance().getUIImageObject(on ? "checkbox_select_on.png" : "checkbox_select_off.png"),
        kControlStateNormal);
}

std::shared_ptr<TableViewCell> Actor_ShortCut_View::tableView_cellForRowAtIndexPath(TableView& table,
                                                                                    const IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier("Reuse");
    if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, "Reuse");
    // Read for every row, not just the first, so that m_bCheckState is current whichever cell is
    // built.
    readMapColorMode();
    const int row = path.row;
    // This check also protects m_bCheckState, which has as many entries as there are titles. A row
    // outside the list gets a cell without text or box.
    if (row < 0 || row >= static_cast<int>(m_dataSource.size())) return cell;
    // A new box is made even for a reused cell, so its tag and handler belong to the row now shown
    // and not to an earlier one.
    auto box = std::make_shared<Button>(Rect(0, 0, 14, 15));
    box->setName("checkBox");
    box->setTag(row);
    setBoxImage(*box, m_bCheckState[row]);
    // The handler is stored in the box itself, so it captures a plain pointer; a shared one would
    // make the box keep itself alive.
    Button* boxPtr = box.get();
    box->addTarget(ControlEvent::TouchUpInside, [this, boxPtr] { checkStateChange(*boxPtr); });
    cell->setAccessoryView(box);
    cell->textLabel()->setText(m_dataSource[row]);
    cell->textLabel()->setFont(Font::systemFont(16));
    cell->detailTextLabel()->setText(m_detailInfo[row]);
    cell->detailTextLabel()->setFont(Font::systemFont(11));
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(clearColor());
    return cell;
}

std::shared_ptr<View> Actor_ShortCut_View::tableView_viewForHeaderInSection(TableView&, int) {
    auto header = std::make_shared<View>();
    header->setBackgroundColor(clearColor());
    auto title = std::make_shared<Label>();
    title->setBackgroundColor(clearColor());
    title->setTextColor(whiteColor());
    title->setFont(Font::systemFont(14));
    title->setText("快捷方式");
    // Measured with the font just set, so the font must be chosen first. A text 17 points high
    // starts at (21 - 17) / 2 = 2.
    const Size size = title->font().sizeOfText("快捷方式");
    // Inside the ground picture's title band, which the header covers.
    title->setFrame(Rect(10, (kHeaderHeight - size.height) / 2, size.width, size.height));
    header->addSubview(title);
    return header;
}

void Actor_ShortCut_View::tableView_didSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    TableViewCell* cell = table.cellForRowAtIndexPath(path);
    // A missing cell or an accessory that is not a Button leaves the tap without effect.
    if (auto* box = cell ? dynamic_cast<Button*>(cell->accessoryView()) : nullptr) checkStateChange(*box);
}

// Takes the row from the button's tag, so a tap on the box and a tap on the row share one path.
// Tags outside 0 to 2 are ignored.
void Actor_ShortCut_View::checkStateChange(Button& button) {
    const int row = button.tag();
    if (row < 0 || row >= 3) return;
    // Refreshes the dark map state before the flip, so that a mode changed elsewhere since the
    // cell was drawn is toggled from its stored value.
    readMapColorMode();
    m_bCheckState[row] = !m_bCheckState[row];
    m_iMapColorMode = m_bCheckState[kRowDarkMap] ? 1 : 0;
    doWorkAfterStateChange(row);
    // Drawn last because doWorkAfterStateChange may take the new state back, as it does when the
    // track store is full.
    setBoxImage(button, m_bCheckState[row]);
}

// Expects m_bCheckState[row] to hold the new state already, and uses the row as an index without
// checking it.
void Actor_ShortCut_View::doWorkAfterStateChange(int row) {
    const bool on = m_bCheckState[row];
    switch (row) {
        case kRowDarkMap:
            writeSlot(EDBSettingSlot::Int::MapColorMode, on ? 1 : 0);
            // The store keeps the choice for later reads, while this call passes the same value to
            // the map.
            MapInterface::setMapDrawMode(on ? 1 : 0);
            break;
        case kRowTrack:
            if (on) {
                const auto tracks = UserDataTrackIF::GetUserData();
                // No track list counts as zero stored tracks, so recording may start.
                const size_t stored = tracks ? tracks->size() : 0;
                // With 49 stored tracks recording starts; with 50 it is refused.
                if (stored < static_cast<size_t>(kMaxTracks)) {
                    UILib_UIDef::setDriveFooterRemember(1);
                    RGServer::trcakStartRecordTrackNode();
                } else {
                    // Undoes the flip made by the caller, so the box is redrawn unchecked and the
                    // remembered flag stays as it was.
                    m_bCheckState[kRowTrack] = false;
                    RGDelegate::Instance().sendEventMessage_type(EVENT_ID_SHORTCUT_MAX_NUM, 0);
                }
            } else {
                // willMoveToWindow reads this flag back, so clearing it keeps the box unchecked
                // the next time the panel appears.
                UILib_UIDef::setDriveFooterRemember(0);
                RGServer::trackSaveTrackNodeList();
            }
            break;
        case kRowBackground:
            // Inverted as in willMoveToWindow: checked stores 0, unchecked stores 1.
            writeSlot(EDBSettingSlot::Int::BackgroundNaviOff, on ? 0 : 1);
            break;
    }
}
