// The data side of the camera service: the grid, the blocks round the vehicle, their
// download and the store of at most four blocks, and the user's own cameras.
#include <algorithm>
#include <chrono>

#include "engine/config/Config.h"
#include "engine/net/ChunkStruct.h"
#include "engine/os/UPF.h"
#include "guide/eeye/RG_DataParse.h"
#include "guide/eeye/RG_Eeye.h"
#include "guide/eeye/RG_EeyeDataManage.h"
#include "guide/geo/GuideGeo.h"
#include "guide/request/UFOPlainInfo.h"
#include "engine/diag/DebugInfo.h"
#include "platform/life/Threads.h"
#include "userdata/store/UserDataEeyeCache.h"

namespace {

// Blocks are the same when column and row agree; the data type does not count, here or in listed.
bool holds(const std::vector<BlockEeyeInfo>& store, const EeyeBlockInfo& block) {
    return std::any_of(store.begin(), store.end(),
                       [&](const BlockEeyeInfo& b) { return b.blockInfo.isEqual(block); });
}

bool listed(const std::vector<EeyeBlockInfo>& list, const EeyeBlockInfo& block) {
    return std::any_of(list.begin(), list.end(), [&](const EeyeBlockInfo& b) { return b.isEqual(block); });
}

GeoLocation positionOf(const UFOPlainInfo& ufo) {
    return GeoLocation(ufo.longitude, ufo.latitude);
}

}  // namespace

RG_Eeye::RG_Eeye(const std::string& cachePath) : data_(std::make_unique<RG_EeyeDataManage>(cachePath)) {}

// The download thread works on this object, and destroying a std::thread that is still joinable
// ends the process, so it is waited for first.
RG_Eeye::~RG_Eeye() {
    joinDownload();
}

// Waits with downloadLock_ held, which the download itself does not take. The caller must not hold
// eeyeLock: the thread needs it to finish.
void RG_Eeye::joinDownload() {
    std::lock_guard<std::mutex> guard(downloadLock_);
    if (download_.joinable()) download_.join();
}

// Must run before blocks can be listed; until bVaild is 1, getBlockListByScope_blockList_blockCnt
// returns -1. With these spans a point at 139.75 east, 35.7 north lies in column (139.75 - 20) /
// 0.125 = 958 and row 428.
void RG_Eeye::getEeyeBaseInfo() {
    eeyeBaseInfo.ulBlockLonCount = 0xFFFF;
    eeyeBaseInfo.ulBlockLatCount = 0xFFFF;
    eeyeBaseInfo.ulBlockLonSpan = EeyeDownBaseInfo::kLonSpan;
    eeyeBaseInfo.ulBlockLatSpan = EeyeDownBaseInfo::kLatSpan;
    eeyeBaseInfo.basePosition = GeoLocation(EeyeDownBaseInfo::kBaseLongitude, 0);
    eeyeBaseInfo.bVaild = 1;
}

int RG_Eeye::getBlockListByScope_blockList_blockCnt(const GeoRect& rect, std::vector<EeyeBlockInfo>* blocks,
                                                    int most) const {
    if (!blocks || eeyeBaseInfo.bVaild != 1) return -1;
    const GeoLocation& base = eeyeBaseInfo.basePosition;
    // West or south of the base the difference would be negative and turn into a huge unsigned
    // column or row, so such a rectangle is refused.
    if (rect.LocationA.longitude < base.longitude || rect.LocationA.latitude < base.latitude) return -1;
    const auto column = [&](int32_t lon) {
        return static_cast<uint32_t>(static_cast<int64_t>(lon) - base.longitude) / eeyeBaseInfo.ulBlockLonSpan;
    };
    const auto row = [&](int32_t lat) {
        return static_cast<uint32_t>(static_cast<int64_t>(lat) - base.latitude) / eeyeBaseInfo.ulBlockLatSpan;
    };
    blocks->clear();
    for (uint32_t y = row(rect.LocationA.latitude); y <= row(rect.LocationB.latitude); ++y) {
        for (uint32_t x = column(rect.LocationA.longitude); x <= column(rect.LocationB.longitude); ++x) {
            // Reaching the limit still counts as success. The list is then cut short, losing the
            // northernmost rows first.
            if (static_cast<int>(blocks->size()) >= most) return 0;
            blocks->push_back({x, y, EeyeBlockInfo::kGuide});
        }
    }
    return 0;
}

// Takes eeyeLock through lastUpdatePosition, so it must be called without it. It does not record
// the new position; the caller does that once it acts on the 1.
int RG_Eeye::judgeNeedUpdateEEyeData_eeyeBlocks(const UFOPlainInfo& ufo, std::vector<EeyeBlockInfo>* blocks) {
    const GeoLocation here = positionOf(ufo);
    const GeoLocation last = lastUpdatePosition();
    if (last.isValid()) {
        uint32_t moved = 0;
        // Distances are in 1/256 metre, so 2000 is about 7.8 m. If the distance cannot be
        // computed, the blocks are listed as if the vehicle had moved.
        if (CalcDistanceMetersX256(&moved, &last, &here) == 0 && moved <= kMinMoveX256) return 0;
    }
    GeoRect rect;
    if (MakeRectAroundPoint(&here, kUpdateRadius, &rect) != 0) return 0;
    return getBlockListByScope_blockList_blockCnt(rect, blocks, kMaxBlocks) == 0 ? 1 : 0;
}

void RG_Eeye::updataUFOAroundEeyeData_guideFlag(const UFOPlainInfo& ufo, bool guiding) {
    bool userLoaded = false;
    {
        std::lock_guard<std::mutex> guard(eeyeLock);
        userLoaded = eeyeDataManage.bUserValid == 1;
    }
    // Called between the two locked sections because it takes eeyeLock itself, and std::mutex is
    // not recursive.
    if (!userLoaded) getUserDataFromeEDB();
    {
        std::lock_guard<std::mutex> guard(eeyeLock);
        // Guidance only switches the downloaded cameras off; their blocks stay in the store, so
        // the first step without guidance can use them again without a download.
        if (guiding) {
            eeyeDataManage.bDownValild = 0;
            return;
        }
        if (!eeyeDataManage.downEeyeInfo.blockEeyeInfoList.empty()) eeyeDataManage.bDownValild = 1;
    }
    // A server that failed is not asked at every fix: the next try waits out a back-off.
    if (waitingOutFailure()) return;
    std::vector<EeyeBlockInfo> blocks;
    // The back-off is tested before this, so a step that waits leaves lastUpdataUFOPos alone and
    // movement is still measured from the last attempt.
    if (judgeNeedUpdateEEyeData_eeyeBlocks(ufo, &blocks) != 1) return;
    const GeoLocation here = positionOf(ufo);
    GeoRect reach;
    const bool reachKnown = MakeRectAroundPoint(&here, kPrefetchRectReach, &reach) == 0;
    bool start = false;
    {
        std::lock_guard<std::mutex> guard(eeyeLock);
        // Recorded before the download has a result. setEeyeData also uses this position to decide
        // which stored blocks are still near.
        lastUpdataUFOPos = here;
        if (reachKnown)
            std::erase_if(prefetchRects_, [&](const GeoRect& r) { return !r.rectInRect(reach); });
        for (const EeyeBlockInfo& block : blocks) {
            if (!holds(eeyeDataManage.downEeyeInfo.blockEeyeInfoList, block) && !listed(eeyeRequestInfoList, block))
                eeyeRequestInfoList.push_back(block);
        }
        // Prefetch blocks alone are enough to start a download, even when all blocks round the
        // vehicle are already stored.
        start = !eeyeRequestInfoList.empty() || !eeyePrefetchInfoList.empty();
        // Set before the thread exists; set afterwards, it could overwrite the kRequestDone of a
        // quick download.
        if (start) iRequestStatus.store(kRequestRunning);
    }
    if (start) startDownload();
}

// Call without eeyeLock: the join may wait for a thread that needs that lock. Joining first also
// keeps it to one download at a time, since assigning to a joinable std::thread ends the process.
void RG_Eeye::startDownload() {
    std::lock_guard<std::mutex> guard(downloadLock_);
    // The last download has ended (its status came back to idle); its thread is collected here.
    if (download_.joinable()) download_.join();
    download_ = pellox::life::startThread("eeye-load", [this] { requestEeyeData(); });
}

// Runs on the download thread. The lists are copied under eeyeLock and the loading is done without
// it, so the guidance thread is not held up by the network. The request lists are left as they
// are.
void RG_Eeye::requestEeyeData() {
    EeyeDataReq request;
    {
        std::lock_guard<std::mutex> guard(eeyeLock);
        const size_t n = std::min(kMaxRequestBlocks, eeyeRequestInfoList.size());
        for (size_t i = 0; i < n; ++i) {
            EeyeBlockInfo block = eeyeRequestInfoList[i];
            block.iDataType = EeyeBlockInfo::kGuide;
            request.add(block);
        }
        // Prefetch blocks go after the guide blocks because the parser takes the first entry that
        // matches: a block in both lists is then treated as a guide block and reaches the store.
        for (const EeyeBlockInfo& block : eeyePrefetchInfoList) request.add(block);
    }
    request.mode = EeyeDataReq::kCacheThenDownload;
    ChunkStruct reply;
    const bool sent = RG_DataRequest::requestLoadEeyeData_netResult(*data_, &request, &reply) == 0;
    std::vector<BlockEeyeInfo> blocks;
    // Parsed even when sending failed, as blocks found in the cache are still usable.
    RG_DataParse::parseDownData_netMem_downEeye(&request, reinterpret_cast<const uint8_t*>(reply.data),
                                                static_cast<size_t>(reply.length), &blocks);
    // A reply that does not carry every block asked of the server (a status of its own, a
    // block that does not fit) failed too: else the same blocks go out again at every fix.
    bool complete = sent;
    // Empty bytes mean the server's reply did not bring the block. A block without cameras still
    // has its 10-byte head, so it counts as delivered.
    for (size_t i = 0; i < request.blocks.size() && i < request.datas.size(); ++i)
        complete = complete && ((request.blocks[i].flags & EeyeBlockSlot::kFromCache) || !request.datas[i].empty());
    if (!complete) {
        // The cap keeps the shift in waitingOutFailure small: at 20 failures the default 2000 ms
        // is shifted by 19, which fits easily in 64 bits.
        downloadFailures_.store(std::min(downloadFailures_.load() + 1, 20));
        lastFailureMs_.store(std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count());
        // exchange returns the previous value, so a run of failures is logged once; the next
        // complete download arms the message again.
        if (!failureSaid_.exchange(true))
            UPF_ConsoleLog("[EEYE] camera download failed; asking again with back-off\n");
    } else {
        downloadFailures_.store(0);
        failureSaid_.store(false);
    }
    // Blocks downloaded ahead of the vehicle go to the on-map diagnostics.
    for (size_t i = 0; i < request.blocks.size() && i < request.datas.size(); ++i) {
        const EeyeBlockSlot& slot = request.blocks[i];
        if (slot.dataType == EeyeBlockInfo::kGuide || (slot.flags & EeyeBlockSlot::kFromCache) ||
            request.datas[i].empty())
            continue;
        DebugInfo::addPreBlock_Type(DebugBlock{0, static_cast<int32_t>(slot.x), static_cast<int32_t>(slot.y)},
                                    DebugInfoType::kCamera);
    }
    if (!blocks.empty()) RG_DataRequest::requestSaveEeyeData(*data_, request);
    reply.clear();
    // The store is filled before the status becomes kRequestDone, so whoever sees that status
    // finds the new blocks in place. The status is the same after a failure; only the failure
    // counter tells them apart.
    setEeyeData(std::move(blocks));
    iRequestStatus.store(kRequestDone);
}

bool RG_Eeye::waitingOutFailure() const {
    const int failures = downloadFailures_.load();
    // Also keeps the shift below from being by -1.
    if (failures == 0) return false;
    const uint64_t first = pellox::tuning::ms(pellox::guide::kEeyeRetryFirst);
    const uint64_t longest = pellox::tuning::ms(pellox::guide::kEeyeRetryLongest);
    const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
    // With the default waits, failures in a row give 2, 4, 8, 16 and 32 s, then 60 s from the
    // sixth on, where 64 s is cut to the longest. The steady clock keeps changes of the system
    // time out of it.
    return now < lastFailureMs_.load() + static_cast<int64_t>(std::min(longest, first << (failures - 1)));
}

int RG_Eeye::setEeyeData(std::vector<BlockEeyeInfo> blocks) {
    if (blocks.empty()) return 0;
    std::lock_guard<std::mutex> guard(eeyeLock);
    std::vector<BlockEeyeInfo>& store = eeyeDataManage.downEeyeInfo.blockEeyeInfoList;
    // The store never holds more than four blocks, so the subtraction cannot wrap. With 3 stored
    // and 2 arriving, 1 < 2, and blocks no longer round the last update position are dropped to
    // make room.
    if (kMaxBlocks - store.size() < blocks.size()) {
        std::vector<EeyeBlockInfo> around;
        GeoRect rect;
        // Reads lastUpdataUFOPos directly, because lastUpdatePosition would lock eeyeLock a second
        // time. On failure the store is left untouched.
        if (MakeRectAroundPoint(&lastUpdataUFOPos, kUpdateRadius, &rect) != 0 ||
            getBlockListByScope_blockList_blockCnt(rect, &around, kMaxBlocks) != 0)
            return -1;
        std::vector<BlockEeyeInfo> kept;
        for (BlockEeyeInfo& block : store)
            if (listed(around, block.blockInfo)) kept.push_back(std::move(block));
        store = std::move(kept);
    }
    for (BlockEeyeInfo& block : blocks) {
        // Blocks beyond the fourth are dropped. The parser lists cached blocks before those of the
        // reply, so the cached ones get the places first.
        if (store.size() >= kMaxBlocks) break;
        // A block already stored keeps its old copy; the new one is ignored.
        if (!holds(store, block.blockInfo)) store.push_back(std::move(block));
    }
    eeyeDataManage.bDownValild = 1;
    return 0;
}

EeyeInfo RG_Eeye::makeUserEeye(const GeoLocation& pos, int code, int speed, float dir, const std::string& infoID) {
    EeyeInfo eeye;
    eeye.position = pos;
    eeye.ucType = static_cast<uint8_t>(code & 0xFF);
    eeye.ucSpeed = static_cast<uint8_t>(speed & 0xFF);
    // The fraction is cut off, so 89.9 becomes 89. The step through int matters: converting a
    // negative float straight to an unsigned type is undefined.
    eeye.usAngle = static_cast<uint16_t>(static_cast<int>(dir));
    eeye.ucOrigin = EeyeInfo::kUsers;
    eeye.strID = infoID;
    return eeye;
}

void RG_Eeye::getUserDataFromeEDB() {
    std::vector<EeyeInfo> cameras;
    UserEeyeReader reader;
    {
        std::lock_guard<std::mutex> guard(eeyeLock);
        // The reader is copied so that it can be called without the lock; it may then take its
        // time or call this service itself.
        reader = userReader_;
    }
    if (reader) {
        cameras = reader();
        // The origin is forced here because a reader may leave it at the default, kDownloaded.
        for (EeyeInfo& eeye : cameras) eeye.ucOrigin = EeyeInfo::kUsers;
    } else if (const auto stored = UserDataEeyeIF::GetUserData(kAllEeyeCodes)) {
        for (const userEeyeInfo& e : *stored) cameras.push_back(makeUserEeye(e.stPos, e.code, e.speed, e.dir, e.infoID));
    }
    std::lock_guard<std::mutex> guard(eeyeLock);
    eeyeDataManage.userEeyeInfoList = std::move(cameras);
    // Set even when no cameras were found; otherwise the user data would be read again at every
    // step.
    eeyeDataManage.bUserValid = 1;
}

void RG_Eeye::upDataUserEEyeData() {
    std::lock_guard<std::mutex> guard(eeyeLock);
    // Only the flag is cleared. The old list stays in place until getUserDataFromeEDB replaces it.
    eeyeDataManage.bUserValid = 0;
}

void RG_Eeye::setUserEeyeReaderForTest(UserEeyeReader reader) {
    std::lock_guard<std::mutex> guard(eeyeLock);
    userReader_ = std::move(reader);
    // Makes the next step load through the new reader instead of keeping the cameras already read.
    eeyeDataManage.bUserValid = 0;
}

// Returns a copy made under the lock, so the caller can go through it while the download thread
// changes the store.
EeyeDataManage RG_Eeye::dataSnapshot() {
    std::lock_guard<std::mutex> guard(eeyeLock);
    return eeyeDataManage;
}

std::vector<EeyeBlockInfo> RG_Eeye::requestList() {
    std::lock_guard<std::mutex> guard(eeyeLock);
    return eeyeRequestInfoList;
}

std::vector<GeoRect> RG_Eeye::prefetchRects() {
    std::lock_guard<std::mutex> guard(eeyeLock);
    return prefetchRects_;
}

// Locks eeyeLock, so code that already holds it must read the field itself.
GeoLocation RG_Eeye::lastUpdatePosition() {
    std::lock_guard<std::mutex> guard(eeyeLock);
    return lastUpdataUFOPos;
}
