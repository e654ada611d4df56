/*
 * Walks the drive route on the map one step at a time. DriveOpenMap is asked for a step and
 * answers with a state, which decides whether the index moves and which of the two buttons is
 * enabled. The map's scale is a second condition: beyond the limit both buttons are off whatever
 * the state. The route drawing is turned on at load and on each return, and off on disappearing,
 * when the index is also saved for the process.
 */
#include "screens/map/Cell_OpenMap_RouteDetail.h"

#include "guide/server/RGServer.h"
#include "overlay/facade/DriveOpenMap.h"
#include "overlay/facade/MapInterface.h"
#include "overlay/manager/BMKOverlayType.h"
#include "overlay/route/RGGraphicDataControl.h"
#include "platform/ui/Button.h"
#include "screens/framework/UICalcMethod.h"

using namespace pellox::ui;

namespace {

// The step last shown by such a screen; the main thread's only.
int g_curIndex = 0;

}  // namespace

std::shared_ptr<Cell_OpenMap_RouteDetail> Cell_OpenMap_RouteDetail::initWithIndex_MapType_ExternType(int index,
                                                                                                    int mapType,
                                                                                                    int externType) {
    auto screen = CellBase::create<Cell_OpenMap_RouteDetail>();
    screen->m_iCurIndex = index;
    screen->m_iMapType = mapType;
    screen->m_iExternType = externType;
    // The saved step starts over with each new screen. A screen opened at index 5 therefore leaves
    // getCurIndex at 0 until it disappears.
    g_curIndex = 0;
    return screen;
}

int Cell_OpenMap_RouteDetail::getCurIndex() { return g_curIndex; }
void Cell_OpenMap_RouteDetail::clearCurIndex() { g_curIndex = 0; }

int Cell_OpenMap_RouteDetail::checkRsltDataByIndex(int n) {
    // With 5 steps, 0 to 4 give 0, while -1 and 5 give -1; with no steps every n gives -1.
    return n < 0 || n >= RGServer::getDriveRouteDetailCount() ? -1 : 0;
}

void Cell_OpenMap_RouteDetail::initMemberVal() {
    Cell_OpenMapBase::initMemberVal();
    m_isNotShowGiudPaoPao = false;
}

void Cell_OpenMap_RouteDetail::viewDidLoad() {
    Cell_OpenMapBase::viewDidLoad();
    addTopButtons([this] { dealRetrunButter(); }, [this] { OpenMap_Src_MaxReturnCell(); });
    const StepButtons steps =
        addStepButtons([this] { lastRslt(); }, [this] { nextRslt(); }, "m_LastButtoon_", "m_NextButton_");
    m_last = steps.last;
    m_next = steps.next;
    RGServer::setDriveIsSimpleRoute(false);
    showRouteDrawing();
}

void Cell_OpenMap_RouteDetail::showRouteDrawing() {
    RGGraphicDataControl::Instance().showRoute_showAllORCurrentRoute(kOverlayDriveRoutes, kShowCurrentDriveRoute);
    RGServer::setRouteDispState_state(kOverlayRouteDest, true);
    RGServer::setRouteDispState_state(kOverlayDriveGuidePoints, true);
}

void Cell_OpenMap_RouteDetail::viewWillAppear(bool animated) {
    Cell_OpenMapBase::viewWillAppear(animated);
    // Starts at 0, within the limit, so a call that leaves it unset counts as zoomed in.
    int32_t scale = 0;
    MapInterface::getScaleLevel_scaleLevel(3, &scale);
    doBWGuidePaoPaoShowState(scale);
}

void Cell_OpenMap_RouteDetail::viewWillDisappear(bool animated) {
    Cell_OpenMapBase::viewWillDisappear(animated);
    g_curIndex = m_iCurIndex;
    RGServer::setRouteDispState_state(kOverlayDriveGuidePoints, false);
    RGServer::setRouteDispState_state(kOverlayDriveRoutes, false);
    RGServer::setRouteDispState_state(kOverlayRouteDest, false);
}

void Cell_OpenMap_RouteDetail::viewDidUnload() {
    Cell_OpenMapBase::viewDidUnload();
    m_next.reset();
    m_last.reset();
}

void Cell_OpenMap_RouteDetail::fristInCell() {
    Cell_OpenMapBase::fristInCell();
    updataButtonState(DriveOpenMap::DriveDetailOpenMapState_admin(m_iCurIndex, false));
}

void Cell_OpenMap_RouteDetail::notFirstInCell() {
    Cell_OpenMapBase::notFirstInCell();
    const int state = DriveOpenMap::DriveDetailOpenMapState_admin(m_iCurIndex, false);
    MapInterface::deleteAnimate();
    updataButtonState(state);
    restoreMapView();
    // Needed on each return, because viewWillDisappear has turned off the route, the destination
    // and the guide points.
    showRouteDrawing();
}

void Cell_OpenMap_RouteDetail::updataButtonState(int state) {
    // There are no buttons before viewDidLoad or after viewDidUnload, and a scale change may still
    // call this.
    if (!m_next || !m_last) return;
    // Checked before the state, so no step can enable a button while the map is zoomed out too
    // far.
    if (m_isNotShowGiudPaoPao) {
        m_next->setEnabled(false);
        m_last->setEnabled(false);
        return;
    }
    // A state outside the known range leaves both buttons as they are.
    if (state < kDriveStepMiddle || state > kDriveStepOnly) return;
    // The first step allows only next, the last only previous, a middle one both, and a route of a
    // single step neither.
    m_next->setEnabled(state == kDriveStepMiddle || state == kDriveStepFirst);
    m_last->setEnabled(state == kDriveStepMiddle || state == kDriveStepLast);
}

void Cell_OpenMap_RouteDetail::doBWGuidePaoPaoShowState(int32_t scale) {
    // At 500 stepping still works, at 501 it stops. Zooming back in asks for the state of the
    // current step again, so the buttons return as that step needs them.
    m_isNotShowGiudPaoPao = scale > kStepScaleLimit;
    updataButtonState(DriveOpenMap::GetDriveDetailOpenMapState(m_iCurIndex));
}

void Cell_OpenMap_RouteDetail::dealLastButton() {
    const int state = DriveOpenMap::DriveDetailOpenMapState_admin(m_iCurIndex - 1, true);
    if (m_iCurIndex == 0) m_iCurIndex = 1;
    if (state >= kDriveStepMiddle && state <= kDriveStepLast) --m_iCurIndex;
    updataButtonState(state);
}

void Cell_OpenMap_RouteDetail::dealNextButton() {
    const int state = DriveOpenMap::DriveDetailOpenMapState_admin(m_iCurIndex + 1, true);
    // The step is asked for before the index moves: from 3, step 4 is requested, and the index
    // becomes 4 only if the state lies between middle and last.
    if (state >= kDriveStepMiddle && state <= kDriveStepLast) ++m_iCurIndex;
    updataButtonState(state);
}

void Cell_OpenMap_RouteDetail::clearStartAndEndPosition() {
    // Both ends are released before the pop, so the main screen comes up with neither of them set.
    UICalcMethod::Instance().releaseEndPointInfo();
    UICalcMethod::Instance().releaseStartPointInfo();
    popToMainCell(false);
}
