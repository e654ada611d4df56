/*
 * Keeps one store record, found by its ID and type, in m_info and serves it to the detail view.
 * Setting the ID and type reads nothing; the record is fetched when the screen appears and again
 * on a notice of a store change, and the view is then told to reload. setParticularInfo hands out
 * a copy made ready for showing, while m_info keeps the values as stored.
 */
#include "screens/favorites/Cell_Src_UserData_ParticularInfo.h"

#include "engine/text/NumberText.h"
#include "platform/ui/scroll/ScrollView.h"
#include "screens/favorites/FavoriteRows.h"
#include "userdata/store/StoreCommon.h"
#include "userdata/store/UserDataEeyeCache.h"
#include "userdata/store/UserDataHistoryDestManger.h"
#include "userdata/store/UserDataMarkIF.h"

using namespace pellox::ui;

namespace {

const Color kBackground{0.797f, 0.828f, 0.859f, 1.0f};

// A store time as the favourites show it; now for a missing one.
std::string shownTime(const std::string& seconds) {
    // Unreadable text counts as 0, and a value up to 1 as no time at all: "0" and "1" show the
    // present moment, "86400" its own.
    const double value = pellox::text::readNumber(seconds).value_or(0.0);
    return favoriterows::timeText(value <= 1 ? userstore::secondsText(userstore::nowSeconds()) : seconds);
}

// A template, because marks and history destinations are separate types that share these field
// names.
template <typename Record>
void takePoint(tagParticularInfo_t& info, const Record& r, int32_t kind) {
    info.particularInfoType = kind;
    info.geo = r.stPos;
    info.labelInfoName = r.name;
    info.labelInfoAppraise = r.appraise;
    info.labelInfoAdress = r.Address;
    info.labelInfoPhone = r.phone;
    info.labelInfoStoreTime = r.time;
}

}  // namespace

void Cell_Src_UserData_ParticularInfo::initCellWithUserDataInfoID_dataType(const std::string& infoID, int dataType) {
    m_info.InfoID = infoID;
    m_type = dataType;
    // Only a camera record fills the code, so one left from an earlier record is cleared here.
    m_info.eyeeCode = 0;
}

void Cell_Src_UserData_ParticularInfo::viewDidLoad() {
    Cell_Src_ParticularInfoBase::viewDidLoad();
    // The callback holds a bare this; the listener belongs to the screen and so ends with it.
    m_storeChanges = std::make_unique<StoreChangeListener>([this] { reloadRecord(); });
    view()->setBackgroundColor(kBackground);
    if (Actor_ParticularInfo_New* actor = m_actorParticular()) {
        actor->setBackgroundColor(kBackground);
        if (actor->infoKindView()) actor->infoKindView()->setBackgroundColor(kBackground);
        if (actor->scrollView()) actor->scrollView()->setBackgroundColor(kBackground);
    }
}

void Cell_Src_UserData_ParticularInfo::viewWillAppear(bool animated) {
    Cell_Src_ParticularInfoBase::viewWillAppear(animated);
    Actor_ParticularInfo_New* actor = m_actorParticular();
    if (!actor) return;
    // The delegate goes in before the reload, which may already ask it for data.
    actor->setDelegate(this);
    reloadRecord();
}

void Cell_Src_UserData_ParticularInfo::reloadRecord() {
    Actor_ParticularInfo_New* actor = m_actorParticular();
    if (!actor) return;
    getUserDataFromEDB();
    actor->reloadData();
}

// A record not found in its store, or an unknown type, leaves m_info untouched, so the values read
// last stay.
void Cell_Src_UserData_ParticularInfo::getUserDataFromEDB() {
    switch (m_type) {
        case kMark:
            if (auto mark = UserDataMarkIF::getUserDataWithInfoID(m_info.InfoID)) takePoint(m_info, *mark, kParticularMark);
            break;
        case kHistoryDest:
            if (auto dest = UserDataHistoryDestIF::getUserDataWithInfoID(m_info.InfoID))
                takePoint(m_info, *dest, kParticularHistory);
            break;
        case kEeye:
            if (auto eye = UserDataEeyeIF::getUserDataWithInfoID(m_info.InfoID)) {
                m_info.particularInfoType = kParticularEeye;
                m_info.eyeeCode = eye->code;
                m_info.eyeeSpeed = eye->speed;
                m_info.geo = eye->stPos;
                m_info.labelInfoName = eye->name;
                m_info.labelInfoStoreTime = eye->time;
            }
            break;
        default: break;
    }
}

void Cell_Src_UserData_ParticularInfo::setParticularInfo(tagParticularInfo_t* info) {
    *info = m_info;
    info->bMoreInfo = false;
    // Only the copy gets the formatted text; m_info must keep the seconds, since shownTime reads
    // them afresh at each call.
    info->labelInfoStoreTime = shownTime(m_info.labelInfoStoreTime);
    info->labelInfoBusName.clear();
    info->labelInfoBusStop.clear();
}
