// The warning side of the camera service: the search for the camera ahead, the passed
// test, and the announcement and end of the warning in force.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "engine/geo/Geodesy.h"
#include "engine/sound/SoundManager.h"
#include "guide/eeye/EeyeGuideHost.h"
#include "guide/eeye/RG_Eeye.h"
#include "guide/events/GuideEventIds.h"
#include "guide/events/RGDelegate.h"
#include "guide/events/SendEvent.h"
#include "guide/geo/GuideGeo.h"
#include "guide/prompt/RG_SoundManage.h"
#include "guide/request/UFOPlainInfo.h"

namespace {

constexpr int kAheadScope = 30;     // degrees: the camera ahead, and the direction it watches
constexpr int kPassedScope = 180;   // degrees: still ahead of the vehicle
constexpr int kCorridorWidth = 30;  // metres across the camera's line
constexpr uint32_t kMinDistance = 5;
constexpr int kPromptAnnounce = 1;
constexpr int kPromptEndTone = 3;

GeoLocation positionOf(const UFOPlainInfo& ufo) {
    return GeoLocation(ufo.longitude, ufo.latitude);
}

// A distance that cannot be computed counts as the farthest, so it passes the minimum distance but
// does not beat a camera with a real one.
uint32_t metres(const GeoLocation& a, const GeoLocation& b) {
    uint32_t d = 0;
    return CalcDistanceMeters(&d, a, b) == 0 ? d : UINT32_MAX;
}

bool isRedLight(uint8_t type) {
    return type >= 1 && type <= RG_Eeye::kTypeRedLightLast;
}

bool isSpeed(uint8_t type) {
    return type >= RG_Eeye::kTypeSpeedFirst && type <= RG_Eeye::kTypeSpeedLast;
}

bool isMobile(uint8_t type) {
    return type >= RG_Eeye::kTypeMobileFirst && type <= RG_Eeye::kTypeMobileLast;
}

// How far the vehicle may be from a passed camera before the warning can end.
uint32_t keepDistance(int roadKind) {
    return roadKind == 0 ? 50 : roadKind == 2 ? 30 : 20;
}

}  // namespace

// Turns a matching direction, 65536 units to the circle and anticlockwise from east, into compass
// degrees from 1 to 360. Direction 0 gives t = 0 and 360 - 270 = 90, east; 16384 gives t = 90 and
// 360 - 0 = 360, so north is 360 and not 0. judgeDirInAngleScope_dirAngle_angleScope folds the two
// together.
int RG_Eeye::convertMMDirToEEyeAngle(int direction) {
    int t = (360 * direction + 32768) / 65536;
    t = (360 + t) % 360;
    return 360 - ((270 + t) % 360);
}

// The way back, with a result from -32768 up to below 32768: 0 (north) gives m = 270, then -90,
// and so 16384; 270 (west) gives m = 180 and -32768.
int RG_Eeye::convertAngleFromEeyeToMMType(int angle) {
    int m = (((angle % 360) + 360) % 360 + 270) % 360;
    if (m > 180) m -= 360;
    return -m * 32768 / 180;
}

// The scope is the full opening, half to each side, and the difference is taken the short way
// round: 350 and 5 differ by 345, folded to 15, and 15 * 2 <= 30 still passes.
bool RG_Eeye::judgeDirInAngleScope_dirAngle_angleScope(int a, int b, int scope) {
    a = ((a % 360) + 360) % 360;
    b = ((b % 360) + 360) % 360;
    int diff = std::abs(a - b);
    if (diff > 180) diff = 360 - diff;
    return diff * 2 <= scope;
}

bool RG_Eeye::judgePointInAngleScope_baseAngle_destPoint_angleScope(const GeoLocation& p, int angle,
                                                                    const GeoLocation& q, int scope) {
    // The measured direction runs anticlockwise from east; the angle is a compass one.
    const int anticlockwise = CalcAngleBetweenPoints(0, p, q);
    // East is 0 anticlockwise and 450 - 0 = 90 on the compass; north is 90 and gives 360, folded
    // to 0.
    const int compass = (450 - anticlockwise) % 360;
    return judgeDirInAngleScope_dirAngle_angleScope(compass, angle, scope);
}

bool RG_Eeye::judgePointInDirInterzone_dirAngle_dist_targetPoint(const GeoLocation& p, int angle, int width,
                                                                 const GeoLocation& t) {
    GeoLocation q;
    if (MovePointByDistance(&q, p, convertAngleFromEeyeToMMType(angle), 1) != 0) return false;
    int16_t alpha = 0;
    CalcAngleOfTwoLines(&alpha, GeoSegment{p.longitude, p.latitude, q.longitude, q.latitude},
                        GeoSegment{p.longitude, p.latitude, t.longitude, t.latitude});
    // The sine gives the distance to the line, so points before and behind p both count. With a
    // width of 30 the limit is 15 metres to a side: 100 metres away at 10 degrees is 17 across and
    // fails, at 5 degrees it is 8 and passes.
    const double across =
        metres(p, t) * std::sin(std::abs(static_cast<int>(alpha)) * std::numbers::pi / 32768.0);
    return static_cast<long>(across) < width / 2;
}

// A type let through here also needs words in makeEeyeSound_eeyeInfo_sound_soundlen, or its
// warning shows the icon without being spoken.
bool RG_Eeye::checkEeyeTypeIsGuide(const EeyeInfo& eeye) {
    const uint8_t type = eeye.ucType;
    return type <= 8 || type == 11 || type == 13 || type == 15;
}

// Decides whether a camera may start a warning. It must lie within 15 degrees to either side of
// the heading; the direction it watches is tested only for downloaded cameras, so the others warn
// whichever way the road is driven.
bool RG_Eeye::judgeGuideEeyeData_guideRect_eeyeInfo(const UFOPlainInfo& ufo, const GeoRect& rect,
                                                    const EeyeInfo& eeye) {
    if (!checkEeyeTypeIsGuide(eeye) || !rect.isInRect(eeye.position)) return false;
    const GeoLocation here = positionOf(ufo);
    if (metres(here, eeye.position) < kMinDistance) return false;
    if (isRedLight(eeye.ucType) && (ufo.nrc == 0 || ufo.construct == 3)) return false;
    const int heading = convertMMDirToEEyeAngle(ufo.direction);
    if (!judgePointInAngleScope_baseAngle_destPoint_angleScope(here, heading, eeye.position, kAheadScope)) return false;
    return eeye.ucOrigin != EeyeInfo::kDownloaded ||
           judgeDirInAngleScope_dirAngle_angleScope(eeye.usAngle, heading, kAheadScope);
}

bool RG_Eeye::judgeEraseEeye_eeyeInfo(const UFOPlainInfo& ufo, const EeyeInfo& eeye) {
    const GeoLocation here = positionOf(ufo);
    if (metres(here, eeye.position) <= keepDistance(ufo.nrc)) return false;
    const int heading = convertMMDirToEEyeAngle(ufo.direction);
    const bool ahead = judgePointInAngleScope_baseAngle_destPoint_angleScope(here, heading, eeye.position, kPassedScope);
    if (eeye.ucOrigin != EeyeInfo::kDownloaded) return !ahead;
    if (ahead) return false;
    // A downloaded camera behind the vehicle still holds the warning while the vehicle is in its
    // corridor on the approach side. Take a camera that watches 90 and a vehicle 60 metres east of
    // it, heading 90: seen from the camera the vehicle lies at 90, outside the half circle around
    // 270, so the warning ends.
    return !judgePointInDirInterzone_dirAngle_dist_targetPoint(eeye.position, eeye.usAngle, kCorridorWidth, here) ||
           !judgePointInAngleScope_baseAngle_destPoint_angleScope(eeye.position, (eeye.usAngle + 180) % 360, here,
                                                                  kPassedScope);
}

int RG_Eeye::getCruGuideEeye_guideEeye(const UFOPlainInfo& ufo, EeyeInfo* out) {
    if (!out) return -1;
    const GeoLocation here = positionOf(ufo);
    // The reach of the search: the guide distance, 20 metres and four seconds of travel. At 20
    // metres a second the last two add 20 + 80 = 100.
    const auto half = static_cast<int32_t>(getGuideDist(ufo.nrc) + 20 + ufo.speed * 4000.0f / 1000.0f);
    GeoRect rect;
    std::vector<EeyeBlockInfo> blocks;
    if (MakeRectAroundPoint(&here, half, &rect) != 0 ||
        getBlockListByScope_blockList_blockCnt(rect, &blocks, kMaxBlocks) != 0)
        return -1;
    // best points into the lists that eeyeLock guards, so the lock is held until the camera is
    // copied out. updataGuideEeye calls this with guideLock_ held, so code that holds eeyeLock
    // must not take guideLock_.
    std::lock_guard<std::mutex> guard(eeyeLock);
    const EeyeInfo* best = nullptr;
    uint32_t bestDistance = 0;
    const auto consider = [&](const EeyeInfo& eeye, bool sameLevel) {
        if (sameLevel && eeye.ucRoadLevel != ufo.nrc) return;
        if (!judgeGuideEeyeData_guideRect_eeyeInfo(ufo, rect, eeye)) return;
        const uint32_t d = metres(here, eeye.position);
        if (!best || d < bestDistance) {
            best = &eeye;
            bestDistance = d;
        }
    };
    if (eeyeDataManage.bDownValild == 1) {
        for (const BlockEeyeInfo& block : eeyeDataManage.downEeyeInfo.blockEeyeInfoList) {
            bool inScope = false;
            for (const EeyeBlockInfo& b : blocks) inScope = inScope || b.isEqual(block.blockInfo);
            if (!inScope) continue;
            for (const EeyeInfo& eeye : block.eeyeInfoList) consider(eeye, true);
        }
    }
    // The user's cameras are tried only when no downloaded one qualifies, even if one of them is
    // nearer, and they are not held to the road level.
    if (!best && eeyeDataManage.bUserValid == 1) {
        for (const EeyeInfo& eeye : eeyeDataManage.userEeyeInfoList) consider(eeye, false);
    }
    if (!best) return -1;
    *out = *best;
    return 0;
}

// Builds the sentence piece by piece and empties the buffer if a piece fails. A speed camera 237
// metres ahead with a limit of 60 gives "前方200米有超速照相,限速60公里" when the guide distance is at least
// 200.
int RG_Eeye::makeEeyeSound_eeyeInfo_sound_soundlen(const UFOPlainInfo& ufo, const EeyeInfo& eeye, char* sound,
                                                   size_t soundLen) {
    if (!sound || soundLen < static_cast<size_t>(kSoundSize)) return -1;
    sound[0] = '\0';
    const uint8_t type = eeye.ucType;
    const char* words = nullptr;
    if (type == kTypeEeye)
        words = "电子眼";
    else if (isRedLight(type))
        words = "闯红灯照相";
    else if (isSpeed(type))
        words = "超速照相";
    else if (isMobile(type))
        words = "流动测速";
    else if (type == 11 || type == 13 || type == 15)
        words = "违规监控照相";
    else
        return -1;
    uint32_t d = std::min<uint32_t>(metres(positionOf(ufo), eeye.position),
                                    static_cast<uint32_t>(GetGuideDistbyRoadDind(ufo.nrc)));
    // Rounds down to steps of 50, so anything below 50 becomes 0 and no distance is spoken.
    d = d / 50 * 50;
    char number[16];
    bool ok = SM_MakeSoundText(sound, "前方", 0) == 0;
    if (ok && d >= 50 && !isMobile(type)) {
        snprintf(number, sizeof number, "%lu", static_cast<unsigned long>(d));
        ok = SM_MakeSoundText(sound, number, 0) == 0 && SM_MakeSoundText(sound, "米", 0) == 0;
    }
    ok = ok && SM_MakeSoundText(sound, "有", 0) == 0;
    if (ok && eeye.ucOrigin == EeyeInfo::kUsers) ok = SM_MakeSoundText(sound, "您添加的", 0) == 0;
    ok = ok && SM_MakeSoundText(sound, words, 0) == 0;
    if (ok && isMobile(type)) ok = SM_MakeSoundText(sound, ",", 0) == 0 && SM_MakeSoundText(sound, "请注意车速", 0) == 0;
    if (ok && isSpeed(type) && eeye.ucSpeed != 0) {
        snprintf(number, sizeof number, "%u", static_cast<unsigned>(eeye.ucSpeed));
        ok = SM_MakeSoundText(sound, ",", 0) == 0 && SM_MakeSoundText(sound, "限速", 0) == 0 &&
             SM_MakeSoundText(sound, number, 0) == 0 && SM_MakeSoundText(sound, "公里", 0) == 0;
        // The limit is in kilometres an hour and the vehicle's speed in metres a second: 60
        // becomes 16.7, so a speed of 17 adds the speeding words.
        if (ok && ufo.speed > eeye.ucSpeed * 1000.0f / 3600.0f)
            ok = SM_MakeSoundText(sound, ",", 0) == 0 && SM_MakeSoundText(sound, "您已超速", 0) == 0;
    }
    if (!ok) {
        sound[0] = '\0';
        return -1;
    }
    return 0;
}

// Adding and deleting both build the record here from the same stored camera, so the host gets
// equal values in both calls. A user's camera goes out as type 0.
LimitSpeedPosInfo RG_Eeye::speedPosOf(const EeyeInfo& eeye) const {
    LimitSpeedPosInfo info;
    info.usType = eeye.ucOrigin == EeyeInfo::kUsers ? 0 : eeye.ucType;
    info.usLimit = eeye.ucSpeed;
    info.pos = eeye.position;
    return info;
}

void RG_Eeye::addListSpeedPos() {
    if (EeyeGuideHost* host = host_.load()) host->AddListSpeedPos(speedPosOf(guideEeye_.eeyeInfo));
}

void RG_Eeye::deleteLimitSpeedPos() {
    if (EeyeGuideHost* host = host_.load()) host->DeleteLimitSpeedPos(speedPosOf(guideEeye_.eeyeInfo));
}

// One warning at a time: while bValid is 1 only its end is tested, and a nearer camera cannot take
// over. The search resumes once guideEeyeData has cleared bValid.
void RG_Eeye::updataGuideEeye(const UFOPlainInfo& ufo) {
    std::lock_guard<std::mutex> guard(guideLock_);
    if (guideEeye_.bValid == 1) {
        if (judgeEraseEeye_eeyeInfo(ufo, guideEeye_.eeyeInfo)) {
            guideEeye_.ulGuideStatus = EeyeGuideInfo::kPassed;
            deleteLimitSpeedPos();
        }
        return;
    }
    EeyeInfo found;
    if (getCruGuideEeye_guideEeye(ufo, &found) != 0) return;
    guideEeye_.eeyeInfo = std::move(found);
    guideEeye_.ulGuideStatus = EeyeGuideInfo::kFound;
    guideEeye_.bValid = 1;
    addListSpeedPos();
}

// Carries out the status that updataGuideEeye set: found becomes announced, passed becomes none,
// and an announced warning is left alone. guideLock_ is held throughout and is not recursive, so
// the host must not call back into guideEeye().
void RG_Eeye::guideEeyeData(const UFOPlainInfo& ufo) {
    std::lock_guard<std::mutex> guard(guideLock_);
    if (guideEeye_.bValid != 1) return;
    if (guideEeye_.ulGuideStatus == EeyeGuideInfo::kFound) {
        char sound[kSoundSize];
        guideEeye_.strSound.clear();
        if (makeEeyeSound_eeyeInfo_sound_soundlen(ufo, guideEeye_.eeyeInfo, sound, sizeof sound) == 0 && sound[0]) {
            RG_SoundManage::cancelSound_funID_promKind(nullptr, RG_SoundManage::kFunCamera, kPromptEndTone);
            RG_SoundManage::playSound_funID_promKind(sound, RG_SoundManage::kFunCamera, kPromptAnnounce);
            guideEeye_.strSound = sound;
        }
        // Reached also when no sentence could be made: the icon still shows, and the announcement
        // is not tried again.
        guideEeye_.ulGuideStatus = EeyeGuideInfo::kAnnounced;
        SendEvent::sendEventMassage_data(kUIEventCameraIconOn, nullptr);
        RGDelegate::Instance().sendEventMessage_type(kRGEventEyeeChanged, 3);
    } else if (guideEeye_.ulGuideStatus == EeyeGuideInfo::kPassed) {
        RG_SoundManage::cancelSound_funID_promKind(guideEeye_.strSound.c_str(), RG_SoundManage::kFunCamera,
                                                   kPromptAnnounce);
        RG_SoundManage::playSound_funID_promKind(nullptr, RG_SoundManage::kFunCamera, kPromptEndTone);
        if (EeyeGuideHost* host = host_.load()) host->removeFirstDrawEEyeData();
        SendEvent::sendEventMassage_data(kUIEventCameraIconOff, nullptr);
        RGDelegate::Instance().sendEventMessage_type(kRGEventEyeeChanged, 3);
        guideEeye_.bValid = 0;
        guideEeye_.ulGuideStatus = EeyeGuideInfo::kNone;
    }
}

// Ends the warning at once, whatever its status. Unlike the passed step it cancels no sound and
// sends nothing to the delegates. eeyeInfo is not cleared, so deleteLimitSpeedPos can still name
// the camera.
void RG_Eeye::eraseGuideEeye() {
    std::lock_guard<std::mutex> guard(guideLock_);
    guideEeye_.bValid = 0;
    guideEeye_.ulGuideStatus = EeyeGuideInfo::kNone;
    deleteLimitSpeedPos();
    if (EeyeGuideHost* host = host_.load()) host->removeFirstDrawEEyeData();
    SendEvent::sendEventMassage_data(kUIEventCameraIconOff, nullptr);
}

EeyeGuideInfo RG_Eeye::guideEeye() {
    std::lock_guard<std::mutex> guard(guideLock_);
    return guideEeye_;
}

// One guidance step for a vehicle position. updataGuideEeye runs before guideEeyeData so that a
// camera is announced, or its warning ended, in the same step that found or passed it.
int RG_Eeye::guideEntry_guideFlag(const UFOPlainInfo* ufo, bool guiding) {
    if (!ufo || ufo->state != UFOPlainInfo::kOnRoad) return -1;
    if (!carMatching()) return -1;
    if (eeyeBaseInfo.bVaild != 1) getEeyeBaseInfo();
    if (iRequestStatus.load() == kRequestDone) {
        // Joined before eeyeLock is taken, so that the thread can still finish if it needs that
        // lock. Going back to idle here lets a new download start in this same step.
        joinDownload();
        std::lock_guard<std::mutex> guard(eeyeLock);
        eeyeRequestInfoList.clear();
        eeyePrefetchInfoList.clear();
        iRequestStatus.store(kRequestIdle);
    }
    if (iRequestStatus.load() == kRequestIdle) updataUFOAroundEeyeData_guideFlag(*ufo, guiding);
    updataGuideEeye(*ufo);
    guideEeyeData(*ufo);
    return 0;
}
