/*
 * Shows the user's stored records on the map one bubble at a time and steps between them. The init
 * call must come first, as it sets the index and the packed kind and sub-code that are taken apart
 * again for the bubble service. showCurPoi asks that service for the current record, and the
 * answer decides which step buttons work. Overlays are cleared once the screen has disappeared and
 * drawn again on return. One index shared by all instances tells other code which record was shown
 * last.
 */
#include "screens/favorites/Cell_OpenMap_UserData.h"

#include "overlay/base/BMKOverlayBase.h"
#include "overlay/facade/MapInterface.h"
#include "overlay/userdata/BMKUserDataOverlay.h"
#include "overlay/userdata/UserDataOpenMap.h"
#include "overlay/userdata/UserDataTextureManager.h"
#include "platform/ui/Button.h"
#include "screens/favorites/Cell_Src_UserData_ParticularInfo.h"

using namespace pellox::ui;

namespace {
// Holds -1 from the start or after an init, the record's index after a map disappeared, and 0 once
// read or cleared.
int g_lastIndex = -1;
}

void Cell_OpenMap_UserData::init_MapType_ExternType_Geo(int index, int mapType, int externType, const GeoLocation& geo) {
    m_iCurIndex = index;
    m_iMapType = mapType;
    m_iExternType = externType;
    m_geo_ = geo;
    g_lastIndex = -1;
}

int Cell_OpenMap_UserData::getCurIndex() {
    const int index = g_lastIndex;
    g_lastIndex = 0;
    return index;
}

void Cell_OpenMap_UserData::clearCurIndex() { g_lastIndex = 0; }

// The bubble service numbers the kinds differently from this screen. For marks of sub-code 5 the
// packed value is 3 x 65536 + 5 = 196613; dividing gives 3, which maps to service kind 0, and the
// remainder gives back 5.
int Cell_OpenMap_UserData::serviceKind() const {
    switch (m_iExternType / 65536) {
        case kKindMark: return 0;
        case kKindHistoryDest: return 1;
        case kKindEeye: return 2;
        default: return -1;
    }
}

void Cell_OpenMap_UserData::initSetDelegate() {
    Cell_OpenMapBase::initSetDelegate();
    UserDataOpenMap::Instance().setUserDataOpenMapDelegate(this);
}

// Undoes initSetDelegate in reverse order, so the service lets go of this screen before the base
// class does its part.
void Cell_OpenMap_UserData::deallocDelegate() {
    UserDataOpenMap::Instance().deallocUserDataDelegate();
    Cell_OpenMapBase::deallocDelegate();
}

void Cell_OpenMap_UserData::viewDidLoad() {
    Cell_OpenMapBase::viewDidLoad();
    addTopButtons([this] { dealRetrunButter(); }, [this] { OpenMap_UserData_MaxReturnCell(); });
    const StepButtons steps = addStepButtons([this] { lastRslt(); }, [this] { nextRslt(); });
    m_last = steps.last;
    m_next = steps.next;
    // The records drawn while shown are the stores' records: drawn again after a change.
    m_storeChanges = std::make_unique<StoreChangeListener>([this] {
        // While hidden, drawing would put overlays on a map that another screen may be using.
        if (!m_shown) return;
        clearUserDataOverlay();
        showCurPoi(false);
    });
}

void Cell_OpenMap_UserData::viewDidUnload() {
    Cell_OpenMapBase::viewDidUnload();
    m_last.reset();
    m_next.reset();
}

void Cell_OpenMap_UserData::fristInCell() {
    Cell_OpenMapBase::fristInCell();
    m_iViewScale = kShowScale;
    m_iMapMode = kNorthUp;
    MapInterface::setCenterCoordinate_MapScale_mapAzimuth_animated(m_geo_, kShowScale, kNorthUp, false);
    // Handing the map over to this screen closes any bubble: the first one opens once it has.
    m_openOnAppear = true;
}

void Cell_OpenMap_UserData::viewDidAppear(bool animated) {
    Cell_OpenMapBase::viewDidAppear(animated);
    m_shown = true;
    if (!m_openOnAppear) return;
    // Reset so that the first bubble opens once; later returns draw through notFirstInCell.
    m_openOnAppear = false;
    showCurPoi(false);
}

void Cell_OpenMap_UserData::notFirstInCell() {
    Cell_OpenMapBase::notFirstInCell();
    // The overlays come back with the buttons' states; the bubble itself stays closed.
    showCurPoi(false);
    MapInterface::deleteAnimate();
    restoreMapView();
}

void Cell_OpenMap_UserData::viewWillDisappear(bool animated) {
    m_shown = false;
    // Saved from the current index, so steps and bubble taps made on the map are included.
    g_lastIndex = m_iCurIndex;
    Cell_OpenMapBase::viewWillDisappear(animated);
}

void Cell_OpenMap_UserData::viewDidDisappear(bool animated) {
    Cell_OpenMapBase::viewDidDisappear(animated);
    clearUserDataOverlay();
}

void Cell_OpenMap_UserData::nextRslt() {
    // The index is not checked here: the range is kept by the next button being disabled on the
    // last record.
    ++m_iCurIndex;
    showCurPoi(true);
}

void Cell_OpenMap_UserData::lastRslt() {
    --m_iCurIndex;
    showCurPoi(true);
}

void Cell_OpenMap_UserData::showCurPoi(bool animated) {
    const int kind = serviceKind();
    if (kind < 0) {
        updateBtnStateByReturnType(kOpenedOnly);
        return;
    }
    const int answer = UserDataOpenMap::Instance().openPaoPao_subCode_dataIndex_admin(kind, m_iExternType % 65536,
                                                                                      m_iCurIndex, animated);
    updateBtnStateByReturnType(answer);
}

void Cell_OpenMap_UserData::updateBtnStateByReturnType(int answer) {
    if (!m_last || !m_next) return;
    // In the middle both buttons work, on the first record only next, on the last only previous.
    // Every other answer, kOpenedOnly included, disables both.
    m_next->setEnabled(answer == kOpenedMiddle || answer == kOpenedFirst);
    m_last->setEnabled(answer == kOpenedMiddle || answer == kOpenedLast);
}

void Cell_OpenMap_UserData::clearUserDataOverlay() {
    const int kind = serviceKind();
    if (kind >= 0) UserDataOpenMap::Instance().clearUserDataOverlay(kind);
}

void Cell_OpenMap_UserData::userDataClickPaoPao_position(BMKOverlayBase* data, int place) {
    Cell_OpenMapBase::userDataClickPaoPao_position(data, place);
    // Only the middle of an opened bubble leads to the detail; other icons and places end with the
    // base class's handling.
    if (!data || data->ulIconKind() != kUserOpenedIconKind || place != kPlaceMiddle) return;
    const int kind = m_iExternType / 65536;
    if (kind < kKindHistoryDest || kind > kKindMark) return;
    const auto* item = dynamic_cast<const BMKUserDataOverlay*>(data);
    if (!item) return;
    // Stepping goes on from the tapped record after the detail is closed.
    m_iCurIndex = item->dataIndex();
    auto detail = CellBase::create<Cell_Src_UserData_ParticularInfo>();
    detail->initCellWithUserDataInfoID_dataType(item->infoID(), kind);
    pushToViewController_animated(detail, true);
}
