/*
 * Builds the map panel of a map screen, carries the map's scale, mode and centre on to the next
 * one, and runs the sliding shortcut panel. State moves in a ring: saveMapState reads the live map
 * into the fields, storeMainMapInfo copies the fields into a record held by UILib_UIDef,
 * loadMainMapInfo reads that record back, and restoreMapView applies it to the map. Whether the
 * shortcut panel is open is shared through UILib_UIDef too. Bubble taps go to the screen that last
 * ran bindME, until it is destroyed. The rectangles of the views over the map are worked out in
 * one helper for the panel's controls, toasts and route display.
 */
#include "screens/map/Cell_MapBase.h"

#include <utility>

#include "overlay/base/BMKOverlayBase.h"
#include "overlay/base/BMKOverlayDelegate.h"
#include "overlay/facade/MapInterface.h"
#include "overlay/userdata/MapLayerManager.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "screens/framework/UILib_Common.h"
#include "screens/framework/UILib_UIDef.h"
#include "screens/widgets/Actor_ShortCut_View.h"

using namespace pellox::ui;

namespace {

// The one screen whose bubble answers the map's bubbles reach; cleared by that screen
// before it goes, so a deleted screen is never called.
Cell_MapBase* g_bubbleReceiver = nullptr;

const Rect kShortcutFrame(0, 0, 180, 154);
const Rect kToggleFrame(0, 222, 25, 45);

}  // namespace

Cell_MapBase::Cell_MapBase() = default;

// These objects are held by shared pointers and may outlive the screen if something else holds
// them, so each is told to forget its delegate first.
Cell_MapBase::~Cell_MapBase() {
    releaseBubbleSlots();
    if (m_shortcutActorView) m_shortcutActorView->setDelegate(nullptr);
    if (m_sheet) m_sheet->setDelegate(nullptr);
    if (m_moreSheet) m_moreSheet->setDelegate(nullptr);
    if (m_mapPanel) m_mapPanel->setPaopaoDelegte(nullptr);
}

Cell_MapBase* Cell_MapBase::bubbleReceiver() { return g_bubbleReceiver; }

void Cell_MapBase::releaseBubbleSlots() {
    // If screen B has run bindME after screen A, the slots belong to B; when A is then destroyed
    // it stops here and B keeps receiving taps.
    if (g_bubbleReceiver != this) return;
    g_bubbleReceiver = nullptr;
    if (BMKOverlayDelegate::Instance().popupOverlay_delegate() == this)
        BMKOverlayDelegate::Instance().setPopupOverlay_delegate(nullptr);
    MapLayerManager::removeDele();
}

// --- life cycle --------------------------------------------------------------------------

void Cell_MapBase::initMemberVal() {
    Cell_MapBase_Base::initMemberVal();
    // m_bInOpinion is not among the fields reset here; viewDidLoad clears it.
    m_bIsSimple = false;
    m_bIsScroll = false;
    m_FubIsScroll = false;
    m_iViewScale = kDefaultScale;
    m_iMapMode = 0;
    m_baseLoc = GeoLocation();
    m_iSaveAzimuthState = 0;
    m_bIsScalShouldChang = true;
    m_iSrchState = 0;
    m_isGiudeState = false;
}

void Cell_MapBase::viewDidLoad() {
    Cell_MapBase_Base::viewDidLoad();
    m_bInOpinion = false;
    m_mapPanel = SDKMap::make(view()->bounds());
    m_mapPanel->setName("m_mapView");
    m_mapPanel->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
    m_mapPanel->setPaopaoDelegte(this);
    // Index 0 puts the map beneath the other subviews, so bars and buttons lie over it whether
    // they are added before or after.
    view()->insertSubview_atIndex(m_mapPanel, 0);
    addBaseMapAnimationView();
    // The callback reads the subviews at the moment it runs, so bars that a derived screen adds
    // after this method count as well.
    m_mapPanel->setReservedAreas([this] { return reservedMapAreas(); });
}

namespace {

// The views of the screen over its map, hidden ones too or not, each where it shows (its
// frame scaled about its centre). A sliding panel opens over the map and its controls and
// closes at a touch elsewhere: it takes no room, and the handle it carries along takes the
// room where it rests, so that the controls stay put while the panel opens and closes.
std::vector<Rect> screenMapAreas(const View& root, const View& panel, bool hiddenToo) {
    // The resting places are gathered in a pass of their own because a handle can come before its
    // panel among the subviews. Only a handle that is a direct child of the root matters, since
    // the second pass looks at no others.
    std::vector<std::pair<const View*, Point>> rests;
    for (const auto& v : root.subviews())
        if (const auto* sliding = dynamic_cast<const Actor_Animation_View*>(v.get()))
            if (const View* handle = sliding->accessoryView(); handle && handle->superview() == &root)
                rests.emplace_back(handle, sliding->accessoryViewOriginPoint());
    std::vector<Rect> areas;
    const Size screen = root.bounds().size;
    for (const auto& v : root.subviews()) {
        if (v.get() == &panel || dynamic_cast<const Actor_Animation_View*>(v.get())) continue;
        if (!hiddenToo && (v->isHidden() || v->alpha() <= 0)) continue;
        Rect f = v->frame();
        // On a 320 by 480 screen the limit is 122880 square points: a 320 by 400 view (128000) is
        // left out, a 320 by 44 bar (14080) is counted. A layer that was counted would leave
        // hardly any free map.
        if (f.size.width * f.size.height >= 0.8 * screen.width * screen.height) continue;  // a layer
        for (const auto& [handle, rest] : rests)
            if (handle == v.get()) f.origin = rest;
        // The result is in the map panel's coordinates, which callers rely on when they join it
        // with the panel's own control frames.
        areas.push_back(root.convertRect_toView(scaledAboutCentre(f, v->scale()), &panel));
    }
    return areas;
}

}  // namespace

std::vector<Rect> Cell_MapBase::reservedMapAreas() {
    if (!view() || !m_mapPanel) return {};
    return screenMapAreas(*view(), *m_mapPanel, true);
}

std::vector<Rect> Cell_MapBase::toastCoveredAreas() {
    std::vector<Rect> areas = Cell_MapBase_Base::toastCoveredAreas();
    // Without a window the panel's rectangles cannot be placed on the screen, so only the base
    // class's areas are returned.
    if (!view() || !m_mapPanel || !m_mapPanel->window()) return areas;
    for (const Rect& r : screenMapAreas(*view(), *m_mapPanel, false))
        areas.push_back(m_mapPanel->convertRect_toView(r, nullptr));
    // Every control's place, shown or not yet: the scale and the distance box show once the
    // map tells its scale or is moved, which may come while the toast is up.
    for (const Rect& r : m_mapPanel->controlFrames()) areas.push_back(m_mapPanel->convertRect_toView(r, nullptr));
    return areas;
}

void Cell_MapBase::showRouteClearOfControls(const GeoRect& rect, int32_t leastScale) {
    if (!view() || !m_mapPanel) return;
    // The start and destination pins stand 20 points high and 15 wide on their points; the
    // route's line and the car's mark keep a little air from what covers them.
    constexpr MapInterface::RouteMarkRoom kMarks{.above = 26, .below = 12, .across = 12};
    // Layout is brought up to date before bounds and control frames are read; after a rotation
    // they could otherwise still describe the old arrangement.
    m_mapPanel->setNeedsLayout();
    m_mapPanel->layoutIfNeeded();
    std::vector<Rect> covered = screenMapAreas(*view(), *m_mapPanel, false);
    const std::vector<Rect> controls = m_mapPanel->controlFrames();
    covered.insert(covered.end(), controls.begin(), controls.end());
    MapInterface::openMapByRect_clearOf_inView(rect, covered, m_mapPanel->bounds().size, kMarks, leastScale, false);
}

void Cell_MapBase::viewWillAppear(bool animated) {
    Cell_MapBase_Base::viewWillAppear(animated);
    // Keeps the moved flag as it stood on appearing. saveMapState later overwrites m_bIsScroll but
    // not this copy, which MaxReturnEdit hands on.
    m_FubIsScroll = m_bIsScroll;
    if (navigationController()) navigationController()->setNavigationBarHidden(true);
    // The open state is shared between screens, so a panel opened on one map screen is open on the
    // next. The button takes the opposite value, because true selects its "show" pictures.
    const bool open = UILib_UIDef::getAnimationViewOpenState() != 0;
    if (m_shortcutActorView) m_shortcutActorView->setOpen(open);
    setAnimationButtonStatus(!open);
}

void Cell_MapBase::viewWillDisappear(bool animated) {
    Cell_MapBase_Base::viewWillDisappear(animated);
    // Only the fields are refreshed here; the shared record changes when saveMainMapInfo,
    // MaxReturnCell or MaxReturnEdit is called.
    saveMapState();
}

void Cell_MapBase::viewDidUnload() {
    Cell_MapBase_Base::viewDidUnload();
    if (m_shortcutActorView) m_shortcutActorView->setDelegate(nullptr);
    m_sheet.reset();
    m_moreSheet.reset();
    m_shortcutActorView.reset();
    m_shortcutBtn.reset();
    if (m_mapPanel) m_mapPanel->setPaopaoDelegte(nullptr);
    m_mapPanel.reset();
}

bool Cell_MapBase::shouldAutorotateToInterfaceOrientation(int orientation) {
    // While this holds, the only orientation accepted is the one dealToolBar4 noted before opening
    // the feedback screen.
    if (m_bInOpinion && UILib_UIDef::getClockScreenState() != 0) return orientation == m_curOrientation;
    return Cell_MapBase_Base::shouldAutorotateToInterfaceOrientation(orientation);
}

void Cell_MapBase::bindME() {
    Cell_MapBase_Base::bindME();
    // The close event reaches the panel through doAnimationClose, which also updates the shared
    // open state and the button's pictures.
    SubscribeEvent_usEventID(EVENT_ID_ANIMATION_VIEW_CLOSE, [this](const auto&) { doAnimationClose(); });
    g_bubbleReceiver = this;
    BMKOverlayDelegate::Instance().setPopupOverlay_delegate(this);
    MapLayerManager::setDele(this);
}

void Cell_MapBase::fristInCell() {
    Cell_MapBase_Base::fristInCell();
    m_iSaveAzimuthState = 0;
}

void Cell_MapBase::notFirstInCell() {
    Cell_MapBase_Base::notFirstInCell();
    // Turns the device back to the orientation noted by dealToolBar4. The flag stays set until
    // another toolbar action or viewDidLoad clears it.
    if (m_bInOpinion) Application::shared().setDeviceOrientation(m_curOrientation);
}

void Cell_MapBase::doUpdataFace(int orientation) {
    Cell_MapBase_Base::doUpdataFace(orientation);
    Actor_Animation_View::setAnimationViewOrientation(orientation);
}

// --- map state ---------------------------------------------------------------------------

bool Cell_MapBase::getMAPIsSroll() { return (MapInterface::getMapAzimuth() & kMovedAway) != 0; }

void Cell_MapBase::saveMapState() {
    MapInterface::getScaleLevel_scaleLevel(3, &m_iViewScale);
    m_iMapMode = MapInterface::getMapAzimuth();
    // The flag is one bit of the state word: 0x1000002 & 2 gives 2, so moved; 0x1000000 & 2 gives
    // 0, so not moved. It must be set before the next line, which picks the centre by it.
    m_bIsScroll = getMAPIsSroll();
    m_baseLoc = m_bIsScroll ? MapInterface::getMapCenterPoint() : MapInterface::getUFOLocation();
}

void Cell_MapBase::saveMainMapInfo() { storeMainMapInfo(m_bIsScroll, false); }

void Cell_MapBase::storeMainMapInfo(bool scrolled, bool scrolled2) {
    MainMapInfo info;
    info.viewState = m_iMapMode;
    info.scaleLevel = m_iViewScale;
    info.centerLongitude = m_baseLoc.longitude;
    info.centerLatitude = m_baseLoc.latitude;
    info.scrolled = scrolled ? 1 : 0;
    info.scrolled2 = scrolled2 ? 1 : 0;
    UILib_UIDef::setMainMapInfo(info);
}

void Cell_MapBase::MaxReturnCell(bool /*animated*/) {
    // The live map has to be read before the record is written, and the record written before the
    // screen leaves, or the next map screen would get older values.
    saveMapState();
    storeMainMapInfo(m_bIsScroll, m_bIsScroll);
    Cell::MaxReturnCell(false);
}

void Cell_MapBase::MaxReturnEdit(bool animated) {
    // Unlike MaxReturnCell, this does not read the map: scale, mode and centre go out as the
    // fields hold them, with the moved flag from the last appearance.
    storeMainMapInfo(m_FubIsScroll, m_FubIsScroll);
    Cell::MaxReturnCell(animated);
}

void Cell_MapBase::loadMainMapInfo() {
    const MainMapInfo* info = UILib_UIDef::getMainMapInfo();
    // With no record yet the fields keep their present values.
    if (!info) return;
    m_iViewScale = info->scaleLevel;
    m_iMapMode = info->viewState;
    m_bIsScroll = info->scrolled != 0;
    m_baseLoc = GeoLocation(info->centerLongitude, info->centerLatitude);
}

void Cell_MapBase::restoreMapView() {
    // A moved map goes back to its saved centre. Otherwise the map returns to the user's location,
    // so the saved position is not used and only scale and mode carry over.
    if (m_bIsScroll) {
        MapInterface::setCenterCoordinate_MapScale_mapAzimuth_animated(m_baseLoc, m_iViewScale, m_iMapMode, false);
    } else {
        MapInterface::returnUserLocation_state_animated(m_iViewScale, static_cast<uint32_t>(m_iMapMode), false);
    }
}

// --- shortcut panel ----------------------------------------------------------------------

void Cell_MapBase::addBaseMapAnimationView() { initShortCutAnimationView(); }

// The button is made before the panel because the panel takes it as its accessory view. Only the
// button is added to the root here; the panel gets its host view from this delegate, through
// viewForActorAnimationViewAnimate.
void Cell_MapBase::initShortCutAnimationView() {
    auto shortcuts = std::make_shared<Actor_ShortCut_View>(kShortcutFrame);
    shortcuts->setTag(kShortcutTag);
    shortcuts->setName("shortcutView");

    m_shortcutBtn = std::make_shared<Button>(kToggleFrame);
    m_shortcutBtn->setName("shortcutBtn");
    setAnimationButtonStatus(true);
    m_shortcutBtn->addTarget(ControlEvent::TouchUpInside, [this] { operateShutcut(); });
    view()->addSubview(m_shortcutBtn);

    m_shortcutActorView = std::make_shared<Actor_Animation_View>();
    m_shortcutActorView->setName("m_shortcutActorView");
    m_shortcutActorView->setFrameSize(kShortcutFrame.size);
    m_shortcutActorView->setContentView(shortcuts);
    m_shortcutActorView->setAccessoryView(m_shortcutBtn);
    m_shortcutActorView->setType(1);
    m_shortcutActorView->setDuration(0.2);
    m_shortcutActorView->setTimingCurve(1);
    m_shortcutActorView->setDelegate(this);
}

void Cell_MapBase::operateShutcut() {
    if (!m_shortcutActorView) return;
    // Read before the animation starts, so it is the state being left: an open panel stores 0 and
    // gets the "show" pictures, a closed one stores 1 and gets the "dismiss" pictures.
    const bool open = m_shortcutActorView->getOpen();
    UILib_UIDef::setAnimationOpenState(open ? 0 : 1);
    setAnimationButtonStatus(open);
    m_shortcutActorView->executeActorViewAnimationWithAccessoryView(m_shortcutBtn);
}

void Cell_MapBase::doAnimationClose() {
    if (!m_shortcutActorView) return;
    // Stored as closed so that viewWillAppear of the next map screen does not open the panel
    // again.
    UILib_UIDef::setAnimationOpenState(0);
    setAnimationButtonStatus(true);
    m_shortcutActorView->executeActorViewAnimationWithAccessoryView(m_shortcutBtn);
}

void Cell_MapBase::setAnimationButtonStatus(bool status) {
    // There is no button before viewDidLoad has built it or after viewDidUnload has dropped it.
    if (!m_shortcutBtn) return;
    UILib_Common& images = UILib_Common::Instance();
    m_shortcutBtn->setBackgroundImage_forState(
        images.getUIImageObject(status ? "show_shortcut.png" : "dismiss_shortcut.png"), kControlStateNormal);
    m_shortcutBtn->setBackgroundImage_forState(
        images.getUIImageObject(status ? "show_shortcut_push.png" : "dismiss_shortcut_push.png"),
        kControlStateHighlighted);
}

View* Cell_MapBase::viewForActorAnimationViewAnimate(Actor_Animation_View&) { return view(); }

namespace {

void layOutShortcuts(Actor_Animation_View& panel, int orientation) {
    // The content is found by the tag given in initShortCutAnimationView; a panel without such a
    // view, or with one of another type, is left as it is.
    if (View* content = panel.viewWithTag(Cell_MapBase::kShortcutTag)) {
        if (auto* shortcuts = dynamic_cast<Actor_ShortCut_View*>(content)) shortcuts->resetDataAtOrientation(orientation);
    }
}

}  // namespace

// The shortcuts are rearranged for the orientation before the place is returned. The handle's
// place must move together with this one: it sits 64 points below the panel's top in portrait (222
// - 158) and in landscape (118 - 54).
Point Cell_MapBase::animationViewOriginPointAtPortraitOrientation(Actor_Animation_View& panel) {
    layOutShortcuts(panel, kOrientationPortrait);
    return {0, 158};
}

Point Cell_MapBase::animationViewOriginPointAtLandscapeOrientation(Actor_Animation_View& panel) {
    layOutShortcuts(panel, kOrientationLandscapeLeft);
    return {0, 54};
}

Point Cell_MapBase::accessoryViewOrigionPointAtPortraitOrientation(Actor_Animation_View&) { return {0, 222}; }
Point Cell_MapBase::accessoryViewOrigionPointAtLandscapeOrientation(Actor_Animation_View&) { return {0, 118}; }
