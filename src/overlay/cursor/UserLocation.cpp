#include "overlay/cursor/UserLocation.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "engine/settings/EDBManger.h"
#include "engine/settings/EDBSettingSlot.h"
#include "map/control/BMKMapControl.h"
#include "matching/log/MmLog.h"
#include "matching/records/GEOHelper.h"
#include "matching/service/LastPosition.h"
#include "overlay/base/BMKOverlayBase.h"
#include "overlay/base/BMKOverlayDelegate.h"
#include "overlay/base/BMKPoiOverlay.h"
#include "overlay/bubble/BMKAnimateMng.h"
#include "overlay/manager/BMKOverlayMng.h"
#include "overlay/manager/BMKOverlayType.h"

namespace {

// A matched position wakes the render loop once it moved more than the map scale divided
// by this many metres, or turned this many degrees, since the last wake it caused.
constexpr double kWakeScaleDivisor = 20.0;
constexpr int kWakeTurnDegrees = 6;
// Below this (m/s, a slow walk) a fix's course is not trusted.
constexpr float kTrustedCourseMinSpeed = 1.0f;
// Accuracies from which the title says rough, and counts in kilometres.
constexpr double kRoughFromMetres = 50.0;
constexpr double kKilometresFromMetres = 1000.0;
// Which bubble view shows the own position (two lines).
constexpr int32_t kOwnBubbleType = 3;

std::string format(const char* pattern, auto value) {
    char text[96];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

}  // namespace

UserLocation& UserLocation::Instance() {
    // Lives for the process: the matching thread may still deliver while exit runs.
    static UserLocation* cursor = new UserLocation();
    return *cursor;
}

UserLocation::UserLocation() {
    fix_.position = startPosition(
        EDBManger::Instance().edb_db_get_single_val_str(EDBSettingSlot::Str::LastMatchedPosition));
}

GeoLocation UserLocation::startPosition(const std::optional<std::string>& saved) {
    return lastposition::parse(saved).value_or(GeoLocation(kUserLocationDefaultLongitude, kUserLocationDefaultLatitude));
}

std::string UserLocation::getUFOTitle(double accuracy) {
    // Anything not a real distance (a negative value, not a number) counts as unknown.
    if (accuracy == kUserLocationNotLocated || !(accuracy >= 0.0)) return "我的位置( 未定位 )";
    if (accuracy == kUserLocationLocating) return "我的位置( 正在定位中⋯ )";
    if (accuracy >= kKilometresFromMetres) return format("我的位置( 粗略定位 精度:%4.1fkm)", accuracy / 1000.0);
    const int metres = static_cast<int>(accuracy);
    if (accuracy >= kRoughFromMetres) return format("我的位置( 粗略定位 精度:%dm)", metres);
    return format("我的位置( 精确定位 精度:%dm)", metres);
}

void UserLocation::setMapLink(UserLocationMapLink link) {
    std::lock_guard<std::mutex> guard(linkLock_);
    link_ = std::move(link);
}

void UserLocation::setGuideLink(UserLocationGuideLink link) {
    std::lock_guard<std::mutex> guard(linkLock_);
    guide_ = std::move(link);
}

UserLocationGuideLink UserLocation::guideLink() const {
    std::lock_guard<std::mutex> guard(linkLock_);
    return guide_;
}

void UserLocation::wakeRenderLoop() {
    std::lock_guard<std::mutex> guard(linkLock_);
    if (link_.wake) link_.wake();
}

UserLocationFix UserLocation::fix() const {
    std::lock_guard<std::mutex> guard(fixLock_);
    return fix_;
}

// --- from map matching ------------------------------------------------------------------

void UserLocation::onLocationChanged(const LocationOut& fix) {
    // Standing or creeping, a fix's course is noise: the cursor and a heading-up map keep
    // the heading they had. An unknown speed (-1) leaves the course trusted.
    const bool trusted = fix.bearing >= 0 && (fix.speed < 0 || fix.speed >= kTrustedCourseMinSpeed);
    LocationOut matched = fix;
    {
        std::lock_guard<std::mutex> guard(fixLock_);
        const double angle = trusted ? -fix.bearing * std::numbers::pi / 180.0 : fix_.dAngle;
        fix_ = UserLocationFix{GeoLocation(fix.longitude, fix.latitude), angle, fix.onRoad != 0};
    }
    if (!trusted && stLastFireDrawUserInfo_) matched.bearing = stLastFireDrawUserInfo_->bearing;
    bool wake = !stLastFireDrawUserInfo_.has_value();
    if (!wake) {
        int32_t scale = kMapFirstScale;
        {
            std::lock_guard<std::mutex> guard(linkLock_);
            if (link_.mapScale) scale = link_.mapScale();
        }
        const LocationOut& last = *stLastFireDrawUserInfo_;
        const double metres =
            GEOHelper::calcDistanceOnEarth(last.longitude, last.latitude, matched.longitude, matched.latitude);
        // The plain difference of the bearings: 359 to 1 is a turn of 358.
        wake = metres > scale / kWakeScaleDivisor ||
               std::abs(int{matched.bearing} - int{last.bearing}) >= kWakeTurnDegrees;
    }
    if (!wake) return;  // slow movement adds up until it passes a threshold
    stLastFireDrawUserInfo_ = matched;
    wakeRenderLoop();
}

// --- from the facade --------------------------------------------------------------------

void UserLocation::setUFOAngle(float degrees) {
    {
        std::lock_guard<std::mutex> guard(fixLock_);
        fix_.dAngle = -degrees * std::numbers::pi / 180.0;
    }
    wakeRenderLoop();
}

void UserLocation::SetDAccuracy(double accuracy) {
    if (accuracy == dAccuracy_) {
        bIsChangUFOAccuiacy_ = false;
        return;
    }
    dAccuracy_ = accuracy;
    bIsChangUFOAccuiacy_ = true;
    title_ = getUFOTitle(accuracy);
    wakeRenderLoop();
}

void UserLocation::setIsDrawUFOAccuracyCircle(bool draw) {
    if (draw == bIsDrawUFOAccuiacy_) return;
    bIsDrawUFOAccuiacy_ = draw;
    wakeRenderLoop();
}

void UserLocation::locationState(bool known) {
    const bool wasKnown = bLocationState_;
    bLocationState_ = known;
    BMKOverlayMng& overlays = BMKOverlayMng::Instance();
    if (const std::shared_ptr<BMKOverlayBase> own = overlays.getOnePOIOverlay_index(kOverlayOwnPosition, 0)) {
        own->setBCanSelect(known ? 1 : 0);
        // The hit test reads the flag from the drawn items as well.
        BMKOverlayBase::makeBubbleGraphicData(kOverlayOwnPosition);
    }
    // The bubble closes when the position is lost, not on every refresh without one: a
    // bubble opened while no fix ever came would close as soon as the map moved.
    if (wasKnown && !known) BMKAnimateMng::Instance().deleteAnimate();
}

bool UserLocation::isShown() const {
    return locationState() || simulatedDriveRuns();
}

bool UserLocation::simulatedDriveRuns() const {
    const UserLocationGuideLink guide = guideLink();
    return guide.simulatedDriveRuns && guide.simulatedDriveRuns();
}

bool UserLocation::matchLogging() { return MmLog::Instance().m_bIsSaveLog(); }

// --- the frame --------------------------------------------------------------------------

void UserLocation::updateUFO() {
    const GeoLocation newest = stUserGeoLocation();
    if (newest == drawGeoLocation_ && !bIsChangUFOAccuiacy_) {
        bIsChangUFOGeoLoacation_ = false;
        return;
    }
    drawGeoLocation_ = newest;
    bIsChangUFOGeoLoacation_ = true;
    // The bubble shows the accuracy of this frame: the change is taken.
    bIsChangUFOAccuiacy_ = false;
    makeUFOOverLay();
    BMKMapControl* control = map();
    if (control && (control->getIMapViewState() & kMapViewFollow)) control->upDataCenPoint(drawGeoLocation_);
}

void UserLocation::makeUFOOverLay() {
    BMKOverlayMng& overlays = BMKOverlayMng::Instance();
    overlays.removeAnnotationsByType(kOverlayOwnPosition);
    auto own = std::make_shared<BMKOverlayBase>();
    own->setCoor(drawGeoLocation_);
    own->setStrTitle(title_);
    own->setUlIconKind(kOverlayOwnPositionKind);
    own->setBCanSelect(1);
    own->setBDispLeftIcon(1);
    own->setBDispRightIcon(1);
    own->setStrLeftIcon(kBubbleLeftButtonImage);
    own->setStrRightIcon(kBubbleRightButtonImage);
    own->setPopupDelegate(&BMKOverlayDelegate::Instance());
    own->setOverlayBubblePosition(kOverlayDefaultBubblePosition);
    own->setOverlayBubbleType(kOwnBubbleType);
    overlays.addBubbleData_datas(kOverlayOwnPosition, {own});
    BMKOverlayBase::makeBubbleGraphicData(kOverlayOwnPosition);
}

bool UserLocation::updateDrawData() {
    if (!isShown()) return false;
    // The quad and the circle are drawn about drawGeoLocation itself: nothing of them is
    // rebuilt when it moves; guidance's line from the car to the destination is.
    if (!bIsChangUFOGeoLoacation_) return true;
    const UserLocationGuideLink guide = guideLink();
    if (guide.rebuildGuideLine) guide.rebuildGuideLine();
    return true;
}
