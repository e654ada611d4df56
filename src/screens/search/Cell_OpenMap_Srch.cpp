/*
 * Steps through search results on the map and opens their detail screens. The service opens the
 * bubble at an index and answers with a place code, which updataButtonState turns into button
 * states or, for a result not loaded yet, into a page request by doUpdataPage. When the page
 * comes, pageArrived repeats the step forward. Taps reach srchClickPaoPao_type_position, where the
 * base class handles the left and right parts and the two subclasses the middle. m_iCurIndex and
 * SrchType are the state behind all of this.
 */
#include "screens/search/Cell_OpenMap_Srch.h"

#include "overlay/base/BMKOverlayBase.h"
#include "overlay/facade/MapInterface.h"
#include "overlay/search/BMKSrcOverlay.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "screens/framework/UISrchMethod.h"
#include "screens/search/PointDetailScreens.h"
#include "screens/search/SearchScreenParts.h"
#include "search/hub/SrchServerIF.h"

using namespace pellox::ui;

namespace {

constexpr int32_t kResultScale = 200;

int32_t dataIndexOf(const BMKOverlayBase& bubble) {
    const auto* result = dynamic_cast<const BMKSrcOverlay*>(&bubble);
    // A bubble that is not a search result counts as index 0.
    return result ? result->dataIndex() : 0;
}

// A range test, so it depends on the numeric order of the place codes. The step methods move
// m_iCurIndex by one only for codes inside it.
bool isStepped(int place) { return place >= kResultInner && place <= kResultLast; }

}  // namespace

// --- stepping --------------------------------------------------------------------------------

void Cell_OpenMap_SrchBase::initSetDelegate() {
    Cell_OpenMapBase::initSetDelegate();
    SrchServerIF::Srch_setSrchDelegate(this);
}

void Cell_OpenMap_SrchBase::deallocDelegate() {
    // Undoes initSetDelegate in reverse order: this screen's own registration goes first, then the
    // base's.
    SrchServerIF::Srch_deallocSrchDelegate(this);
    Cell_OpenMapBase::deallocDelegate();
}

void Cell_OpenMap_SrchBase::viewDidLoad() {
    Cell_OpenMapBase::viewDidLoad();
    addTopButtons([this] { dealRetrunButter(); }, [this] { OpenMap_Src_MaxReturnCell(); });
    const StepButtons steps = addStepButtons([this] { lastRslt(); }, [this] { nextRslt(); });
    m_last = steps.last;
    m_next = steps.next;
}

void Cell_OpenMap_SrchBase::viewDidUnload() {
    Cell_OpenMapBase::viewDidUnload();
    // With the buttons gone, updataButtonState returns at once, so a late answer neither touches
    // them nor asks for a page.
    m_last.reset();
    m_next.reset();
}

void Cell_OpenMap_SrchBase::fristInCell() {
    Cell_OpenMapBase::fristInCell();
    MapInterface::setMapAzimuth(kNorthUp);
    // The answer also sets the buttons for the starting index: kResultFirst, for example, leaves
    // only the next button enabled.
    updataButtonState(SrchServerIF::Srch_openPaoPao_index_admin(SrchType, m_iCurIndex, false));
}

void Cell_OpenMap_SrchBase::notFirstInCell() {
    Cell_OpenMapBase::notFirstInCell();
    // Opening rebuilds the overlays taken away on leaving; the bubble itself stays closed.
    const int place = SrchServerIF::Srch_openPaoPao_index_admin(SrchType, m_iCurIndex, false);
    MapInterface::deleteAnimate();
    updataButtonState(place);
    restoreMapView();
}

void Cell_OpenMap_SrchBase::updataButtonState(int place) {
    if (!m_last || !m_next) return;
    // Treating the result as the only one turns both buttons off. It also hides kResultNotLoaded,
    // so no page is requested while the flag is set.
    if (m_isNotShowGiudPaoPao) place = kResultOnly;
    switch (place) {
        case kResultInner:
        case kResultFirst:
        case kResultLast:
        case kResultOnly:
            // The last result still has one before it and the first has one after it; an inner
            // result has both and a single result neither.
            m_last->setEnabled(place == kResultInner || place == kResultLast);
            m_next->setEnabled(place == kResultInner || place == kResultFirst);
            break;
        // The buttons keep their state here, so after a failed page the next button can be pressed
        // again.
        case kResultNotLoaded: doUpdataPage(); break;
        default: break;
    }
}

void Cell_OpenMap_SrchBase::nextRslt() {
    // If m_iCurIndex is 31 and result 32 is not loaded, the index stays at 31 while the page is
    // fetched. pageArrived then calls this method again, and the step lands on 32.
    const int place = SrchServerIF::Srch_openPaoPao_index_admin(SrchType, m_iCurIndex + 1, true);
    if (isStepped(place)) ++m_iCurIndex;
    updataButtonState(place);
}

void Cell_OpenMap_SrchBase::lastRslt() {
    const int place = SrchServerIF::Srch_openPaoPao_index_admin(SrchType, m_iCurIndex - 1, true);
    if (m_iCurIndex == 0) m_iCurIndex = 1;
    if (isStepped(place)) --m_iCurIndex;
    updataButtonState(place);
}

bool Cell_OpenMap_SrchBase::isOnTop() const {
    // False without a navigation controller or with an empty stack. Several protocol methods use
    // it to ignore answers and taps while another screen covers this one.
    NavigationController* navigation = navigationController();
    return navigation && !navigation->viewControllers().empty() && navigation->viewControllers().back().get() == this;
}

void Cell_OpenMap_SrchBase::showPageWait() { searchui::showSearchWait(*this, kDialogPage); }

void Cell_OpenMap_SrchBase::pageArrived(int32_t state) {
    // Other states leave the wait dialog and the index as they are.
    if (state != kSrchStatePageAppended) return;
    // The dialog closes before the step, because nextRslt may find the result still not loaded and
    // show a new wait, which a later cancel would take down.
    cancelDialog();
    nextRslt();
}

void Cell_OpenMap_SrchBase::pageFailed() {
    if (isVisable()) cancelDialog();
}

void Cell_OpenMap_SrchBase::aroundSearch() {
    // Goes back to an around search already on the stack instead of pushing a second one.
    if (hasTheCell("Cell_Src_AroundSearch")) popToCell_animated("Cell_Src_AroundSearch", true);
    else pushCellNamed_animated("Cell_Src_AroundSearch", true);
}

void Cell_OpenMap_SrchBase::takeAsDestination(const BMKOverlayBase& bubble) {
    // The qualified name reaches the base's version, which takes a coordinate and a name.
    Cell_MapBase::takeAsDestination(bubble.coor(), destinationNameOf(bubble, kKindPoi));
}

void Cell_OpenMap_SrchBase::srchClickPaoPao_type_position(BMKOverlayBase* bubble, int, int place) {
    if (!bubble) return;
    // A tap on the middle is ignored here; the subclasses deal with it before they call this
    // method.
    if (place == kPlaceLeft) aroundSearch();
    else if (place == kPlaceRight) takeAsDestination(*bubble);
}

// --- name, around and intersection results ---------------------------------------------------

std::shared_ptr<Cell_OpenMap_Srch> Cell_OpenMap_Srch::init_MapType_ExternType(int index, int mapType, int) {
    auto screen = CellBase::create<Cell_OpenMap_Srch>();
    screen->m_iCurIndex = index;
    // The member SrchType has the same name as the type, which is why signatures in this class
    // write ::SrchType for the type.
    screen->SrchType = mapType;
    screen->m_iMapType = mapType;
    screen->m_iExternType = -1;
    return screen;
}

void Cell_OpenMap_Srch::fristInCell() {
    Cell_OpenMap_SrchBase::fristInCell();
    // Runs after the base has opened the first result, and only on the first entry; a return to
    // the screen restores the earlier map view instead.
    MapInterface::setMapScale_animated(kResultScale, false);
}

void Cell_OpenMap_Srch::viewWillDisappear(bool animated) {
    Cell_OpenMap_SrchBase::viewWillDisappear(animated);
    // The drawn results go when the screen is left; notFirstInCell has them rebuilt on the way
    // back.
    SrchServerIF::clearSrchPoiDraw(SrchType);
}

void Cell_OpenMap_Srch::doUpdataPage() {
    showPageWait();
    UISrchMethod::Instance().sreachPage_type(nextPage(), SrchType);
}

void Cell_OpenMap_Srch::dialogRespond_clickedButtonAtIndex(AlertView& dialog, int index) {
    Cell_OpenMap_SrchBase::dialogRespond_clickedButtonAtIndex(dialog, index);
    // Only button 0 of the page wait cancels the request; other dialogs and buttons get just the
    // base handling.
    if (dialogId() == kDialogPage && index == 0) SrchServerIF::Srch_setReqCancel(SrchType);
}

void Cell_OpenMap_Srch::srchClickPaoPao_type_position(BMKOverlayBase* bubble, int type, int place) {
    if (!bubble) return;
    if (place != kPlaceMiddle) {
        Cell_OpenMap_SrchBase::srchClickPaoPao_type_position(bubble, type, place);
        return;
    }
    std::shared_ptr<pellox::ui::ViewController> detail;
    if (type == kSrchIntersectionOneRoad || type == kSrchIntersectionTwoRoads) {
        // The tapped bubble becomes the current result, so after a tap on result 7 the next button
        // goes to 8.
        m_iCurIndex = dataIndexOf(*bubble);
        detail = Cell_Src_Intersection_ParticularInfo::initWithBubbleInfo(*bubble);
    } else if (type >= kSrchName && type <= kSrchAroundActivity) {
        // Set before the detail screen is made, since the point detail below is found by this
        // index and the type.
        m_iCurIndex = dataIndexOf(*bubble);
        // A bus station found by an ordinary search gets the station screen, built from the
        // bubble's title and position rather than from the index.
        if (isBusStationClass(bubble->ulClassCode()))
            detail = Cell_Src_BusStation_ParticualrInfo::initCellWithCompentInfo_geo_hasBusRoute(bubble->strTitle(),
                                                                                               bubble->coor(), true);
        else
            detail = Cell_Src_POI_SrcResult_ParticularInfo::initWithCell_Search_Poi_ParticularInfo_srchType(m_iCurIndex,
                                                                                                           type);
    }
    // A type outside both groups above leaves this null, and the tap does nothing.
    if (detail) pushToViewController_animated(detail, true);
}

int Cell_OpenMap_Srch::srchNameSucessProtocol(int32_t state) {
    if (SrchType == kSrchName) pageArrived(state);
    return 1;
}

int Cell_OpenMap_Srch::srchNameFailProtocol(int32_t) {
    pageFailed();
    return 1;
}

int Cell_OpenMap_Srch::srchAroundSucessProtocol_srchType(int32_t state, ::SrchType type) {
    // The type alone does not tell two map screens of the same type apart; without the isOnTop
    // test a covered one would step as well.
    if (type == SrchType && isOnTop()) pageArrived(state);
    return 1;
}

int Cell_OpenMap_Srch::srchAroundFailProtocol_srchType(int32_t, ::SrchType) {
    pageFailed();
    return 1;
}

int Cell_OpenMap_Srch::srchIntersectionSucessProtocol_srchType(int32_t state, ::SrchType type) {
    if (type == SrchType) pageArrived(state);
    return 1;
}

int Cell_OpenMap_Srch::srchIntersectionFailProtocol_srchType(int32_t, ::SrchType) {
    pageFailed();
    return 1;
}

int Cell_OpenMap_Srch::srchNameClickPaoPao_position(BMKOverlayBase* bubble, int place) {
    if (isOnTop()) srchClickPaoPao_type_position(bubble, SrchType, place);
    return 1;
}

int Cell_OpenMap_Srch::srchAroundClickPaoPao_position_srchType(BMKOverlayBase* bubble, int place, ::SrchType) {
    // Passes on the screen's own SrchType; the type that came with the tap is not used.
    if (isOnTop()) srchClickPaoPao_type_position(bubble, SrchType, place);
    return 1;
}

int Cell_OpenMap_Srch::srchIntersectionClickBubble_dataInfo(int place, BMKOverlayBase* bubble) {
    srchClickPaoPao_type_position(bubble, SrchType, place);
    return 1;
}

// --- bus stations and the stops of a line ----------------------------------------------------

std::shared_ptr<Cell_OpenMap_BusSrh> Cell_OpenMap_BusSrh::init_Geom_cicyCode_maptype_ExternType_stationName(
    int index, const GeoLocation& geom, uint32_t cityCode, int mapType, int, const std::string& name) {
    auto screen = CellBase::create<Cell_OpenMap_BusSrh>();
    screen->m_iCurIndex = index;
    screen->SrchType = mapType;
    screen->m_iMapType = mapType;
    screen->m_iExternType = -1;
    // Position, city code and name are kept because doUpdataPage needs them to ask for further
    // pages.
    screen->m_geom = geom;
    screen->m_iCityCode = cityCode;
    screen->m_Name = name;
    return screen;
}

void Cell_OpenMap_BusSrh::viewWillAppear(bool animated) {
    Cell_OpenMap_SrchBase::viewWillAppear(animated);
    // Checked on each appearance, since the map scale may have changed while another screen was
    // shown.
    doBWGuidePaoPaoShowState();
}

void Cell_OpenMap_BusSrh::viewWillDisappear(bool animated) {
    Cell_OpenMap_SrchBase::viewWillDisappear(animated);
    SrchServerIF::clearSrchBusDraw(SrchType);
}

void Cell_OpenMap_BusSrh::doBWGuidePaoPaoShowState() {
    int32_t scale = 0;
    MapInterface::getScaleLevel_scaleLevel(3, &scale);
    // Strictly above the limit both step buttons go off; at the limit itself they still work.
    m_isNotShowGiudPaoPao = scale > kStepScaleLimit;
    // Asks for the place of the current index without the opening call that the step methods use.
    updataButtonState(SrchServerIF::getPaoPaoState_index(SrchType, m_iCurIndex));
}

void Cell_OpenMap_BusSrh::doUpdataPage() {
    showPageWait();
    // City code 0 means that the search runs around the stored position. Either way the request
    // kind is kSrchBusStation, not the screen's SrchType.
    if (m_iCityCode != 0)
        UISrchMethod::Instance().searchBusByCityCode_page_srchType_srchName(m_iCityCode, nextPage(), kSrchBusStation,
                                                                           m_Name);
    else
        UISrchMethod::Instance().searchBusByGeom_page_srchType_srchName(m_geom, nextPage(), kSrchBusStation, m_Name);
}

void Cell_OpenMap_BusSrh::dialogRespond_clickedButtonAtIndex(AlertView& dialog, int index) {
    Cell_OpenMap_SrchBase::dialogRespond_clickedButtonAtIndex(dialog, index);
    if (dialogId() == kDialogPage && index == 0) SrchServerIF::cancelBusSearch(SrchType);
}

void Cell_OpenMap_BusSrh::srchClickPaoPao_type_position(BMKOverlayBase* bubble, int type, int place) {
    if (!bubble) return;
    if (place != kPlaceMiddle) {
        Cell_OpenMap_SrchBase::srchClickPaoPao_type_position(bubble, type, place);
        return;
    }
    // Stepping goes on from the tapped stop, even when no detail screen opens for the type.
    m_iCurIndex = dataIndexOf(*bubble);
    std::shared_ptr<pellox::ui::ViewController> detail;
    if (type == kSrchBusStationsFound) {
        // The detail name goes in brackets after the title, so title "A" with detail "B" gives
        // "A(B)".
        detail = Cell_Src_BusStation_ParticualrInfo::initCellWithCompentInfo_geo_hasBusRoute(
            bubble->strTitle() + "(" + bubble->detailName() + ")", bubble->coor(), true);
    } else if (type == kSrchBusRouteStops) {
        // For the stops of a line the title stands alone and the last argument is false, unlike
        // for the stops of a search.
        detail = Cell_Src_BusStation_ParticualrInfo::initCellWithCompentInfo_geo_hasBusRoute(bubble->strTitle(),
                                                                                           bubble->coor(), false);
    }
    if (detail) pushToViewController_animated(detail, true);
}

int Cell_OpenMap_BusSrh::srchBusStationSucessProtocol(int32_t state) {
    // The answer carries no type to compare, so being on top is what decides whether this screen
    // takes it.
    if (isOnTop()) pageArrived(state);
    return 1;
}

int Cell_OpenMap_BusSrh::srchBusStationFailProtocol(int32_t) {
    pageFailed();
    return 1;
}

int Cell_OpenMap_BusSrh::srchBusStationClickPaoPao_position(BMKOverlayBase* bubble, int place) {
    if (isOnTop()) srchClickPaoPao_type_position(bubble, SrchType, place);
    return 1;
}

int Cell_OpenMap_BusSrh::srchBusRelatingStationClickPaoPao_position(BMKOverlayBase* bubble, int place) {
    // Same path as a tap on a found stop; SrchType then picks which detail screen opens.
    if (isOnTop()) srchClickPaoPao_type_position(bubble, SrchType, place);
    return 1;
}
