/*
 * Holds the values that the screens share in one SharedState object, which the accessors reach
 * through state(), where the thread check sits. Guide flag changes run through one helper that
 * keeps at most one mode on and then refreshes an atomic copy, the one route by which other
 * threads may read the mode. Some getters return pointers into the shared object, so a write
 * through them is seen at once by all readers. The clock screen and speed board values live in the
 * settings store instead, and the location provider is given function pointers to the accessors
 * here.
 */
#include "screens/framework/UILib_UIDef.h"

#include <atomic>
#include <cassert>
#include <memory>

#include "engine/config/Config.h"
#include "engine/settings/EDBManger.h"
#include "engine/settings/EDBSettingSlot.h"
#include "matching/location/LocationProvider.h"
#include "platform/foundation/RunLoop.h"
#include "userdata/store/UserDataInfo.h"

namespace {

// Nothing here is locked: the screens, the delegate and the location callbacks all
// write on the main thread.
void checkThread() { assert(pellox::foundation::isMainThread()); }

// The first four are the mutually exclusive guide modes; startChanged is independent of them and
// survives a change of mode.
struct GuideFlags {
    uint8_t drive = 0;
    uint8_t demo = 0;
    uint8_t bus = 0;
    uint8_t walk = 0;
    uint8_t startChanged = 0;
};

// The unique_ptr points are null until first used or saved, whereas the plain members exist from
// the start. Pointers handed out to the plain members therefore stay valid for the life of the
// object, as setters assign into them in place.
struct SharedState {
    GuideFlags guide;
    std::unique_ptr<UserDataInfo> start, end, savedStart, savedEnd;
    BusWalkInfo busWalk;
    int backgroundBits = 0;
    int inBackground = 0;
    int locationBits = 0;
    UICityInfo city, busCity, intersectionCity, userEditCity;
    SrchAreaRect area;
    MainMapInfo mainMap;
    uint8_t maxSpeed = 0;
    uint8_t driveFooterRemember = 0;
    uint8_t animationOpen = 0;
    uint8_t newOpinion = 0;
    int returnFU = 0;
};

SharedState& state() {
    // Checked on every access, not just the first, because the static below is protected by the
    // language only while it is being constructed.
    checkThread();
    static SharedState s;
    return s;
}

// The order of the tests is the priority: with both demo and drive non-zero the answer is 2, not
// 1.
int guideStateOf(const GuideFlags& g) {
    if (g.demo) return 2;
    if (g.drive) return 1;
    if (g.bus) return 3;
    if (g.walk) return 4;
    return 0;
}

// Mirrors the guide flags for readers on other threads.
std::atomic<int> g_guideState{0};

// Takes a pointer to member so that the four setters share the exclusivity rule. Switching a mode
// off leaves the others alone: clearing drive while bus is on keeps state 3. Each path must end by
// storing the derived state, or readers on other threads would see the old mode.
void setGuideFlag(uint8_t GuideFlags::*flag, uint8_t on) {
    GuideFlags& g = state().guide;
    if (on == 0) {
        g.*flag = 0;
        g_guideState.store(guideStateOf(g));
        return;
    }
    // Resetting the whole struct clears the other modes in one go, so startChanged has to be
    // carried across it.
    const uint8_t startChanged = g.startChanged;
    g = GuideFlags{};
    g.startChanged = startChanged;
    g.*flag = on;
    g_guideState.store(guideStateOf(g));
}

// Creates the point on first use and keeps ownership in the slot; callers must not delete the
// returned pointer.
UserDataInfo* lazyPoint(std::unique_ptr<UserDataInfo>& slot) {
    if (!slot) slot = std::make_unique<UserDataInfo>();
    return slot.get();
}

}  // namespace

int32_t* UILib_UIDef::getLayoutTable() {
    // The remaining entries start at 0, since an array with a partial initialiser list is
    // zero-filled.
    static int32_t table[kLayoutTableEntries] = {480, 272};
    return table;
}

void UILib_UIDef::setIsStartGuideState(uint8_t on) { setGuideFlag(&GuideFlags::drive, on); }
uint8_t UILib_UIDef::getIsStartGuideState() { return state().guide.drive; }
void UILib_UIDef::setISDSState(uint8_t on) { setGuideFlag(&GuideFlags::demo, on); }
uint8_t UILib_UIDef::getISDSState() { return state().guide.demo; }
void UILib_UIDef::setIsBusState(uint8_t on) { setGuideFlag(&GuideFlags::bus, on); }
uint8_t UILib_UIDef::getIsBusState() { return state().guide.bus; }
void UILib_UIDef::setIsWalkState(uint8_t on) { setGuideFlag(&GuideFlags::walk, on); }
uint8_t UILib_UIDef::getIsWalkState() { return state().guide.walk; }

void UILib_UIDef::setAllStateNone() {
    // Unlike a change of mode, this drops startChanged as well; the atomic copy is set by hand
    // because the helper is bypassed.
    state().guide = GuideFlags{};
    g_guideState.store(0);
}

int UILib_UIDef::getGuideState() { return guideStateOf(state().guide); }

// Reads just the atomic, because going through state() would trip the main-thread assertion. It
// gives the mode as last stored.
int UILib_UIDef::getGuideStateAnyThread() { return g_guideState.load(); }

bool UILib_UIDef::getIsChangeStart() {
    SharedState& s = state();
    // With no saved start the answer is true. Otherwise the name is compared with this exact
    // label, so code that names the user's own position must use the same text. The test order
    // also keeps a null start from being dereferenced.
    const bool changed = !s.savedStart || s.savedStart->strName() != "我的位置";
    s.guide.startChanged = changed ? 1 : 0;
    return changed;
}

UserDataInfo* UILib_UIDef::changeStartPostion() { return lazyPoint(state().start); }
UserDataInfo* UILib_UIDef::changeEndPostion() { return lazyPoint(state().end); }

void UILib_UIDef::saveStartPostion(const UserDataInfo& point) {
    // The new copy replaces and frees the former one, so a pointer obtained earlier from
    // getStartPostion() dangles after this call. Later edits to the caller's point don't reach the
    // copy. The end point works the same way.
    state().savedStart = point.copyWithZone();
}
UserDataInfo* UILib_UIDef::getStartPostion() { return state().savedStart.get(); }
void UILib_UIDef::saveEndPostion(const UserDataInfo& point) { state().savedEnd = point.copyWithZone(); }
UserDataInfo* UILib_UIDef::getEndPostion() { return state().savedEnd.get(); }

void UILib_UIDef::setChangeBusWalkInfo(const BusWalkInfo& info) { state().busWalk = info; }
BusWalkInfo* UILib_UIDef::changeBusWalkInfo() { return &state().busWalk; }
void UILib_UIDef::clearBusWalkInfo() { state().busWalk = BusWalkInfo{}; }

void UILib_UIDef::setIsBackGroundState(int bits) { state().backgroundBits = bits; }
int UILib_UIDef::getIsBackGroundState() { return state().backgroundBits; }
void UILib_UIDef::setIsInProsceniumState(int value) { state().inBackground = value; }
int UILib_UIDef::getIsInProsceniumState() { return state().inBackground; }
void UILib_UIDef::setIsCellLoaction(int bits) { state().locationBits = bits; }
int UILib_UIDef::getIsCellLoaction() { return state().locationBits; }

void UILib_UIDef::attachLocationProvider() {
    // The hooks lead back into state(), so in builds with assertions the provider has to call them
    // on the main thread.
    LocationProviderHooks& hooks = LocationProvider::GetInstance().hooks();
    hooks.getLocationFlags = &UILib_UIDef::getIsCellLoaction;
    hooks.setLocationFlags = &UILib_UIDef::setIsCellLoaction;
    // The function bound here returns the inBackground field: non-zero means background, despite
    // the accessor's name.
    hooks.isInBackground = &UILib_UIDef::getIsInProsceniumState;
}

UICityInfo* UILib_UIDef::changeCity() { return &state().city; }
UICityInfo* UILib_UIDef::changePublicCarCity() { return &state().busCity; }
UICityInfo* UILib_UIDef::changeIntersectionCity() { return &state().intersectionCity; }
UICityInfo* UILib_UIDef::changeUserEditCity() { return &state().userEditCity; }
void UILib_UIDef::saveSrchAreaRect(const SrchAreaRect& area) { state().area = area; }
SrchAreaRect* UILib_UIDef::getSrchAreaRect() { return &state().area; }
void UILib_UIDef::setMainMapInfo(const MainMapInfo& info) { state().mainMap = info; }
MainMapInfo* UILib_UIDef::getMainMapInfo() { return &state().mainMap; }

void UILib_UIDef::setMaxSpeed(uint8_t speed) { state().maxSpeed = speed; }
uint8_t UILib_UIDef::getMaxSpeed() { return state().maxSpeed; }
void UILib_UIDef::setDriveFooterRemember(uint8_t on) { state().driveFooterRemember = on; }
uint8_t UILib_UIDef::getDriveFooterRemember() { return state().driveFooterRemember; }
void UILib_UIDef::setAnimationOpenState(uint8_t open) { state().animationOpen = open; }
uint8_t UILib_UIDef::getAnimationViewOpenState() { return state().animationOpen; }
void UILib_UIDef::setNewOpinion(uint8_t on) { state().newOpinion = on; }
uint8_t UILib_UIDef::getNewOpinion() { return state().newOpinion; }
void UILib_UIDef::setReturnFUState(int value) { state().returnFU = value; }

// Reading consumes the value: after setReturnFUState(2) the first call gives 2 and the next 0.
// Fetch it once and keep it if it is needed twice.
int UILib_UIDef::getReturnFUState() {
    SharedState& s = state();
    const int value = s.returnFU;
    s.returnFU = 0;
    return value;
}

void UILib_UIDef::setClockScreenState(int value) {
    // These settings don't pass through state(), so the thread check has to be made explicitly.
    checkThread();
    EDBManger::Instance().edb_db_set_single_val_type(value, EDBSettingSlot::Int::ClockScreen);
}

int UILib_UIDef::getClockScreenState() {
    checkThread();
    return EDBManger::Instance().edb_db_get_single_val(EDBSettingSlot::Int::ClockScreen);
}

void UILib_UIDef::setShowSpeedBoardState(bool on) {
    checkThread();
    EDBManger::Instance().edb_db_set_single_val_type(on ? 1 : 0, EDBSettingSlot::Int::SpeedBoard);
}

bool UILib_UIDef::getIsShowSpeedBoard() {
    checkThread();
    return EDBManger::Instance().edb_db_get_single_val(EDBSettingSlot::Int::SpeedBoard) == 1;
}

std::string UILib_UIDef::getProductKey() {
    const char* key = UPF_Config_GetServiceKey();
    // A std::string must not be built from a null pointer, hence the test.
    return key ? key : "";
}
