/*
 * Announces the province or city the vehicle enters and remembers the last one in a database.
 * onLocationChanged stores each position and wakes the worker started by initDB, whose GuideEntry
 * decides from the distance travelled whether to ask the area service. AreaDataRequest then
 * fetches and parses the reply, MakeGuideString compares it with the remembered area, and a change
 * is spoken and stored. Positions that arrive before initDB has published the worker are only
 * stored. m_AreaGuideLock guards the remembered area and the positions, while the status and the
 * distances are atomics.
 */
#include "guide/area/AreaGuide.h"

#include <cstring>

#include "engine/db/DataBaseTemplate.h"
#include "engine/db/StoreOpen.h"
#include "engine/geo/Geodesy.h"
#include "engine/net/ChunkStruct.h"
#include "engine/net/ServiceCodes.h"
#include "engine/net/UINetDeal.h"
#include "engine/net/URLEnCode.h"
#include "engine/os/EventWorker.h"
#include "engine/os/UPF.h"
#include "guide/prompt/RG_SoundManage.h"
#include "matching/simulation/SimulatorGuide.h"

namespace {

constexpr const char* kDefaultCity = "北京市";
constexpr const char* kEntered = "您已进入";
constexpr int kFunArea = 1;
constexpr int kPromptKind = 1;
constexpr int kPriority = 2;

// A failed calculation gives UINT32_MAX, which GuideEntry treats as far away, so it leads to a
// request rather than blocking one.
uint32_t metresBetween(const stAreaInfo_t::Position& from, const GeoLocation& to) {
    uint32_t d = 0;
    return CalcDistanceMeters(&d, GeoLocation(from.Longitude, from.Latitude), to) == 0 ? d : UINT32_MAX;
}

// Cells are found by column name, so the column order of "select *" does not matter; a missing
// column gives an empty text, and 0 in intOf.
std::string textOf(const DBRow& row, const char* column) {
    for (const DBArrange& cell : row)
        if (cell.Name == column) return cell.data.toText();
    return {};
}

int64_t intOf(const DBRow& row, const char* column) {
    for (const DBArrange& cell : row)
        if (cell.Name == column) return cell.data.toInt64();
    return 0;
}

}  // namespace

AreaGuide::AreaGuide(std::string databasePath, std::string eventName)
    : path_(std::move(databasePath)), eventName_(std::move(eventName)) {
    if (eventName_.empty()) eventName_ = EventWorker::ownEventName("area");
}

AreaGuide::~AreaGuide() {
    // The worker goes before the other members because its callback runs GuideEntry on them.
    worker_.reset();
}

// Does nothing while a worker exists. Without a usable database the guide still runs, but the area
// is then kept in memory only.
void AreaGuide::initDB() {
    if (worker_) return;
    {
        // The lock covers just this block: saveToDB and getdataFormDB below take the same mutex,
        // which is not recursive.
        std::lock_guard<std::mutex> guard(m_AreaGuideLock);
        m_stUFOPrePos = stAreaInfo_t{};
        m_stUFOPrePos.iClassCode = kDefaultClassCode;
        m_stUFOPrePos.acCity = kDefaultCity;
    }
    auto db = std::make_unique<DataBaseTemplate>();
    if (!path_.empty() && pellox::db::DB_OpenChecked(*db, path_, pellox::db::DB_CacheKind()).opened()) {
        m_dataBase = std::move(db);
        const int created = m_dataBase->execSql(
            "create table AreaInf(ClassCode integer PRIMARY KEY, UfoLon integer, UfoLat integer, "
            "Province TEXT, City TEXT, DownTown TEXT);");
        // A fresh table receives the default area. A failed create is taken as a table that
        // already exists, so its row is read; if that fails too, the defaults stay.
        if (created == 0)
            saveToDB();
        else
            getdataFormDB();
    } else {
        UPF_DebugLog("[AREA] cannot open the area database %s\n", path_.c_str());
    }
    IsPause_.store(false);
    m_ulUpdateDist.store(kUpdateDistance);
    auto worker = std::make_unique<EventWorker>(eventName_, [this] { GuideEntry(); });
    worker->start();
    std::lock_guard<std::mutex> guard(m_AreaGuideLock);
    worker_ = std::move(worker);
}

void AreaGuide::onLocationChanged(const LocationOut& location) {
    // Stored before the wake-up, so that the thread finds this position.
    EventWorker* worker = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_AreaGuideLock);
        lastLocation = location;
        worker = worker_.get();
    }
    if (worker) worker->sendEvent(EventWorker::kWorkBit);
}

void AreaGuide::GuideEntry() {
    // Nothing is to be asked while the simulated drive runs.
    if (SimulatorGuide::Instance().getSimulatorStatus() != SimulatorGuide::kStopped) {
        ++steps_;
        return;
    }
    GeoLocation here;
    stAreaInfo_t::Position current;
    {
        std::lock_guard<std::mutex> guard(m_AreaGuideLock);
        if (!lastLocation) {
            ++steps_;
            return;
        }
        here = GeoLocation(lastLocation->longitude, lastLocation->latitude);
        // Distance is measured from the last request once there was one, whatever its outcome, and
        // before that from the remembered area's position.
        current = m_requested ? m_lastRequestPos : m_stUFOPrePos.stUFOAbsPos;
    }
    const int status = m_iStatus.load();
    if (status == kRequesting) {
        ++steps_;
        return;
    }
    if (status == kFinished) m_iStatus.store(kIdle);
    // After the first accepted reply, a new request needs a move of more than m_ulUpdateDist.
    // Until then m_ulReqDistance applies, and its value 0 lets a request through at once.
    if (m_bLastPosIsExist.load()) {
        if (metresBetween(current, here) <= m_ulUpdateDist.load()) {
            ++steps_;
            return;
        }
    } else if (m_ulReqDistance.load() != 0 && metresBetween(current, here) < m_ulReqDistance.load()) {
        ++steps_;
        return;
    }
    stAreaInfo_t area;
    area.stUFOAbsPos.Longitude = here.longitude;
    area.stUFOAbsPos.Latitude = here.latitude;
    {
        // Recorded before the request, so that after a failure the waiting distance also counts
        // from here.
        std::lock_guard<std::mutex> guard(m_AreaGuideLock);
        m_lastRequestPos = area.stUFOAbsPos;
        m_requested = true;
    }
    m_iStatus.store(kRequesting);
    RequestAreaData(area);
    ++steps_;
}

// Runs the whole request on the calling thread and marks it finished whether it succeeded or not;
// the next GuideEntry that gets that far turns this into idle.
void AreaGuide::RequestAreaData(const stAreaInfo_t& area) {
    AreaDataRequest(area);
    m_iStatus.store(kFinished);
}

std::string AreaGuide::make_areainfo_url(int32_t longitude, int32_t latitude) {
    char url[pellox::net::kServiceRequestSize] = {};
    snprintf(url, sizeof url, "%spos=%s,%s", pellox::net::kServiceArea, URLEnCode::url_encode_int(longitude).c_str(),
             URLEnCode::url_encode_int(latitude).c_str());
    joinServerMonitiorFieldToUrl(url, sizeof url);
    return url;
}

// Takes the area by value because the parser fills in this copy, which already holds the position
// asked for.
void AreaGuide::AreaDataRequest(stAreaInfo_t area) {
    const std::string url = make_areainfo_url(area.stUFOAbsPos.Longitude, area.stUFOAbsPos.Latitude);
    ChunkStruct reply;
    const bool got = UINetDeal::Instance()->getServiceData_chunkStruct_outTime(url.c_str(), &reply, kTimeoutSeconds) == 0;
    // The exchange lets the message out once per run of failures; an accepted reply arms it again.
    if (!got && !m_failureSaid.exchange(true))
        UPF_ConsoleLog("[AREA] the area service did not answer; asking again farther on\n");
    // Once an area has been accepted, a missing answer only widens the update distance. A missing
    // first answer or a refused reply falls through to the end, where both distances grow.
    if (!got && m_bLastPosIsExist.load()) {
        m_ulUpdateDist += kFailureStep;
        return;
    }
    if (got && ParseAreaData_AraInfo(reply.data, static_cast<size_t>(reply.length), &area) == 0) {
        reply.clear();
        m_failureSaid.store(false);
        m_bLastPosIsExist.store(true);
        if (const std::optional<std::string> text = MakeGuideString(area)) {
            m_ulUpdateDist.store(kUpdateDistance);
            // A pause silences the prompt, but the area is still remembered below, so the entry is
            // not announced later.
            if (!IsPause() && !text->empty())
                PlaySound_FunID_PromKind_Priority(text->c_str(), kFunArea, kPromptKind, kPriority);
            // Must follow MakeGuideString, which compares with the area that this call overwrites.
            SetAreaInfo(area);
        } else {
            // Without a change the wait grows by one step per reply: with no failures between, two
            // such replies after a reset make it three times kUpdateDistance.
            m_ulUpdateDist += kUpdateDistance;
        }
        return;
    }
    if (got) UPF_DebugLog("[AREA] area reply of %d bytes refused\n", reply.length);
    m_ulReqDistance += kFailureStep;
    m_ulUpdateDist += kFailureStep;
}

// Returns nullopt when a name is missing or nothing changed. A new province is named with its
// city, but equal names are said once: 北京市 in 北京市 gives "您已进入北京市". Within the same province only
// the new city is named.
std::optional<std::string> AreaGuide::MakeGuideString(const stAreaInfo_t& area) {
    if (area.acProvince.empty() || area.acCity.empty()) return std::nullopt;
    std::lock_guard<std::mutex> guard(m_AreaGuideLock);
    if (area.acProvince != m_stUFOPrePos.acProvince) {
        std::string text = std::string(kEntered) + area.acProvince;
        if (area.acCity != area.acProvince) text += area.acCity;
        return text;
    }
    if (area.acCity != m_stUFOPrePos.acCity) return std::string(kEntered) + area.acCity;
    return std::nullopt;
}

// Memory is updated even when storing fails, since the result of storeCurrentArea is ignored.
// acDownTown is not taken over.
void AreaGuide::SetAreaInfo(const stAreaInfo_t& area) {
    std::lock_guard<std::mutex> guard(m_AreaGuideLock);
    m_stUFOPrePos.iClassCode = area.iClassCode;
    m_stUFOPrePos.stUFOAbsPos = area.stUFOAbsPos;
    m_stUFOPrePos.acProvince = area.acProvince;
    m_stUFOPrePos.acCity = area.acCity;
    storeCurrentArea();
}

bool AreaGuide::saveToDB() {
    std::lock_guard<std::mutex> guard(m_AreaGuideLock);
    return storeCurrentArea();
}

// The caller must hold m_AreaGuideLock, as SetAreaInfo and saveToDB do. A failed commit is rolled
// back like a failed statement.
bool AreaGuide::storeCurrentArea() {
    if (!m_dataBase) return false;
    // One transaction: a failed insert leaves the area stored before, not an empty table.
    // Names from the server go in as bound values: a quote in a name stays a quote.
    if (m_dataBase->begin_transaction() != 0) return false;
    const bool stored =
        m_dataBase->execSql("delete from AreaInf") == 0 &&
        m_dataBase->execSql(
            "insert into AreaInf(ClassCode, UfoLon, UfoLat, Province, City, DownTown) values(?, ?, ?, ?, ?, ?)",
            DBParams{m_stUFOPrePos.iClassCode, m_stUFOPrePos.stUFOAbsPos.Longitude,
                     m_stUFOPrePos.stUFOAbsPos.Latitude, m_stUFOPrePos.acProvince, m_stUFOPrePos.acCity,
                     m_stUFOPrePos.acDownTown}) == 0;
    if (stored && m_dataBase->commit_transaction() == 0) return true;
    m_dataBase->rollback_rollback();
    return false;
}

bool AreaGuide::getdataFormDB() {
    if (!m_dataBase) return false;
    const auto rows = m_dataBase->getDataBySql("select * from AreaInf");
    // storeCurrentArea leaves exactly one row, so any other count is refused and the area in
    // memory stays as it was.
    if (!rows || rows->size() != 1) return false;
    const DBRow& row = rows->front();
    std::lock_guard<std::mutex> guard(m_AreaGuideLock);
    m_stUFOPrePos.iClassCode = static_cast<int>(intOf(row, "ClassCode"));
    m_stUFOPrePos.stUFOAbsPos.Longitude = static_cast<int32_t>(intOf(row, "UfoLon"));
    m_stUFOPrePos.stUFOAbsPos.Latitude = static_cast<int32_t>(intOf(row, "UfoLat"));
    m_stUFOPrePos.acProvince = textOf(row, "Province");
    m_stUFOPrePos.acCity = textOf(row, "City");
    m_stUFOPrePos.acDownTown.clear();
    return true;
}

int AreaGuide::getAreaInf(stAreaInfo_t* area) {
    if (!area) return 0;
    std::lock_guard<std::mutex> guard(m_AreaGuideLock);
    area->iClassCode = m_stUFOPrePos.iClassCode;
    area->stUFOAbsPos = m_stUFOPrePos.stUFOAbsPos;
    area->acProvince = m_stUFOPrePos.acProvince;
    // The city is left empty when it equals the province, so 北京市 is reported as a province only.
    area->acCity = m_stUFOPrePos.acCity != m_stUFOPrePos.acProvince ? m_stUFOPrePos.acCity : std::string();
    area->acDownTown.clear();
    return 0;
}

// The priority is accepted but not passed on to the sound manager.
int AreaGuide::PlaySound_FunID_PromKind_Priority(const char* text, int32_t funID, int promKind, int /*priority*/) {
    return RG_SoundManage::playSound_funID_promKind(text, funID, promKind);
}
