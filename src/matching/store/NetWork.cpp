/*
 * Brings road blocks into the pool from bodies kept in memory, from the cache or from the server.
 * A block not found in the first two goes through addReqDownloadBlockID into one queue, which the
 * worker's handler, downloadDataFromService, drains in batches. Each batch is copied, requested,
 * settled by the delivery marks on its ids and only then removed. m_NetDataLock guards the queue
 * and emptyBlocks_, m_keptLock the kept bodies and the failures; the two are not nested, and
 * neither is held during pool, cache or network calls.
 */
#include "matching/store/NetWork.h"

#include <algorithm>
#include <cstdio>

#include "engine/net/ChunkStruct.h"
#include "engine/net/ServiceCodes.h"
#include "engine/net/UINetDeal.h"
#include "engine/os/UPF.h"
#include "engine/diag/DebugInfo.h"
#include "matching/network/makeBlockData.h"
#include "matching/records/LocationInt.h"
#include "matching/store/MemoryData.h"
#include "matching/store/SqlitePool.h"

namespace {

// Cached values shorter than this are the placeholder of a block without roads.
constexpr size_t kMinCachedBody = 2;

// The caller holds m_NetDataLock, because the scan walks the live queue.
bool queueHolds(const std::deque<BlockDataID>& queue, const BlockDataID& id) {
    return std::any_of(queue.begin(), queue.end(), [&](const BlockDataID& q) { return q.isEqual(id); });
}

}  // namespace

NetWork::NetWork(MemoryData& pool, SqlitePool& cache, bool startThread)
    : NetWork(pool, cache, startThread, EventWorker::ownEventName("mmnet")) {}

NetWork::NetWork(MemoryData& pool, SqlitePool& cache, bool startThread, const std::string& eventName)
    : pool_(pool), cache_(cache), threaded_(startThread), worker_(eventName, [this] { downloadDataFromService(); }) {
    // The handler uses the queue, the locks and the maps, so the thread starts only here, when
    // every member is built.
    if (startThread) worker_.start();
}

std::vector<BlockDataID> NetWork::calcBlockIDs(const LocationInt& position) {
    const BlockDataID at = makeBlockData::getBlockIDbyGeoPoint_lat(position.longitude, position.latitude);
    const int32_t x = at.m_iIndexX, y = at.m_iIndexY;
    // Position block 5.7 gives 5.7, 4.8, 4.7, 4.6, 5.6, 6.6, 6.7, 6.8, 5.8.
    return {BlockDataID(x, y),         BlockDataID(x - 1, y + 1), BlockDataID(x - 1, y),
            BlockDataID(x - 1, y - 1), BlockDataID(x, y - 1),     BlockDataID(x + 1, y - 1),
            BlockDataID(x + 1, y),     BlockDataID(x + 1, y + 1), BlockDataID(x, y + 1)};
}

std::vector<BlockDataID> NetWork::calcNoReadBlockIds(const std::vector<BlockDataID>& ids) {
    return pool_.calcNoReadBlockIds(ids);
}

bool NetWork::loadCached(const BlockDataID& id, const std::vector<uint8_t>& body) {
    std::shared_ptr<BlockDataID> entry = parseData_blockID(body.data(), body.size(), id);
    if (!entry) {
        UPF_DebugLog("[MM] cached block %d.%d does not parse; it is fetched again\n", id.m_iIndexX,
                     id.m_iIndexY);
        // The row must go before the new download: inserting ignores a key that exists, so the bad
        // body would stay and fail again at the next load.
        cache_.delete_data_by_key(id);
        return false;
    }
    pool_.saveDataToMemory(std::move(entry));
    return true;
}

void NetWork::make(const LocationInt& position) {
    for (const BlockDataID& id : pool_.calcNoReadBlockIds(calcBlockIDs(position))) {
        const std::pair<int32_t, int32_t> key(id.m_iIndexX, id.m_iIndexY);
        {
            std::lock_guard<std::mutex> guard(m_NetDataLock);
            if (emptyBlocks_.contains(key)) continue;
        }
        // Kept bodies are those the cache refused, so they are looked up before it; otherwise the
        // block would be downloaded again. An empty one means no roads, and the pool needs
        // nothing.
        if (const auto held = kept(id)) {
            if (!held->empty()) {
                if (auto entry = parseData_blockID(held->data(), held->size(), id))
                    pool_.saveDataToMemory(std::move(entry));
            }
            continue;
        }
        std::vector<uint8_t> body;
        if (cache_.getDataByInputData_OutPutData(id, &body) == 0) {
            // A shorter value marks a block without roads: nothing to load, nothing to fetch.
            if (body.size() < kMinCachedBody) {
                std::lock_guard<std::mutex> guard(m_NetDataLock);
                emptyBlocks_.insert(key);
            } else if (!loadCached(id, body)) {
                addReqDownloadBlockID(id);
            }
        } else {
            addReqDownloadBlockID(id);
        }
    }
}

int NetWork::getDataFormSql(const BlockDataID& id) {
    if (const auto held = kept(id)) {
        if (held->size() <= kPrefetchMinCached) return 0;
        auto entry = parseData_blockID(held->data(), held->size(), id);
        if (!entry) return 0;
        pool_.saveDataToMemory(std::move(entry));
        return 1;
    }
    std::vector<uint8_t> body;
    // The length is tested first, so a value of 10 bytes is not parsed but queued, while one of 11
    // is parsed.
    if (cache_.getDataByInputData_OutPutData(id, &body) == 0 && body.size() > kPrefetchMinCached &&
        loadCached(id, body))
        return 1;
    addReqDownloadBlockID(id);
    return 0;
}

void NetWork::reqPrefetchData(const std::vector<BlockDataID>& ids) {
    for (const BlockDataID& id : ids) {
        std::vector<uint8_t> body;
        // The one-byte placeholder counts as a value, so blocks without roads are not queued. A
        // cache without a file also answers -1, and then every block not kept is requested. The
        // caller sets iDataType, which decides the end of the queue.
        if (!kept(id) && cache_.getDataByInputData_OutPutData(id, &body) == -1) addReqDownloadBlockID(id);
    }
}

void NetWork::addReqDownloadBlockID(const BlockDataID& id) {
    // Checked before m_NetDataLock is taken, since it takes m_keptLock. A block in back-off is
    // dropped, not postponed: it needs another request after the wait.
    if (waitingOut(id)) return;
    {
        std::lock_guard<std::mutex> guard(m_NetDataLock);
        // A block already queued keeps its place and type, whichever kind of request comes next.
        if (!queueHolds(m_ReqBlockIDArray, id)) {
            BlockDataID request(id.m_iIndexX, id.m_iIndexY, id.iDataType);
            if (id.iDataType == BlockDataID::kPrefetch)
                m_ReqBlockIDArray.push_back(request);
            else
                m_ReqBlockIDArray.push_front(request);
        }
    }
    // Sent after the lock is released, so that the woken thread does not run into it.
    sendEvent(kWorkBit);
}

void NetWork::removeAllPrefetchTask() {
    std::lock_guard<std::mutex> guard(m_NetDataLock);
    // The thread works on a copy, so a batch already requested still completes.
    std::erase_if(m_ReqBlockIDArray,
                  [](const BlockDataID& q) { return q.iDataType == BlockDataID::kPrefetch; });
}

void NetWork::clearMMData() {
    {
        std::lock_guard<std::mutex> guard(m_NetDataLock);
        m_ReqBlockIDArray.clear();
        // These marks were read from cache rows that are deleted below, so they must go with them.
        emptyBlocks_.clear();
    }
    {
        std::lock_guard<std::mutex> guard(m_keptLock);
        kept_.clear();
        keptOrder_.clear();
        // Lifts every back-off, so failed blocks can be queued again at once.
        failures_.clear();
    }
    pool_.deleteMemoryData();
    cache_.clear_db_cache();
}

void NetWork::sendEvent(uint32_t bits) {
    worker_.sendEvent(bits);
}

bool NetWork::fetching() {
    std::lock_guard<std::mutex> guard(m_NetDataLock);
    // A batch stays queued until it is settled, so this remains true during its download.
    return threaded_ && !m_ReqBlockIDArray.empty();
}

std::vector<BlockDataID> NetWork::queued() {
    std::lock_guard<std::mutex> guard(m_NetDataLock);
    return {m_ReqBlockIDArray.begin(), m_ReqBlockIDArray.end()};
}

// Copies the front of the queue without removing it, so that queueHolds still rejects a repeated
// request during the download. With 23 blocks queued and none added, the passes take 10, 10 and 3.
std::vector<BlockDataID> NetWork::nextBatch() {
    std::lock_guard<std::mutex> guard(m_NetDataLock);
    const size_t n = std::min(kBatchLimit, m_ReqBlockIDArray.size());
    return {m_ReqBlockIDArray.begin(), m_ReqBlockIDArray.begin() + static_cast<std::ptrdiff_t>(n)};
}

void NetWork::removeBatch(const std::vector<BlockDataID>& batch) {
    std::lock_guard<std::mutex> guard(m_NetDataLock);
    // Matches by id, not by position: requests pushed to the front during the download have
    // shifted the batch.
    std::erase_if(m_ReqBlockIDArray, [&](const BlockDataID& q) {
        return std::any_of(batch.begin(), batch.end(), [&](const BlockDataID& b) { return b.isEqual(q); });
    });
}

void NetWork::downloadDataFromService() {
    // Stopping is noticed between batches; a request under way returns first.
    while (!worker_.stopping()) {
        std::vector<BlockDataID> batch = nextBatch();
        if (batch.empty()) return;
        const int rc = downData(batch);
        // Delivered or not: a block still missing is asked for by the next fix near it,
        // once its back-off has passed.
        settleBatch(batch, rc);
        // Comes after settling: in the other order, a fix between the two calls could queue a
        // failed block before its back-off was recorded. Removing failed blocks too lets the loop
        // end.
        removeBatch(batch);
    }
}

void NetWork::keep(const BlockDataID& id, const uint8_t* body, size_t size) {
    std::lock_guard<std::mutex> guard(m_keptLock);
    const Key key{id.m_iIndexX, id.m_iIndexY};
    // A key enters the order once, so both containers hold the same keys and a replaced body keeps
    // its age. The 513th distinct block pushes out the one kept first.
    if (kept_.count(key) == 0) keptOrder_.push_back(key);
    kept_[key] = std::make_shared<const std::vector<uint8_t>>(body, body + size);
    while (keptOrder_.size() > kKeptLimit) {
        kept_.erase(keptOrder_.front());
        keptOrder_.pop_front();
    }
    if (!cacheFailureSaid_) {
        cacheFailureSaid_ = true;
        UPF_ConsoleLog("[MM] road-network cache cannot be written; downloaded blocks are kept in memory (up to %zu)\n",
                       kKeptLimit);
    }
}

// The shared pointer lets the caller parse after the lock is released, even if keep drops the
// entry meanwhile.
std::shared_ptr<const std::vector<uint8_t>> NetWork::kept(const BlockDataID& id) {
    std::lock_guard<std::mutex> guard(m_keptLock);
    const auto found = kept_.find({id.m_iIndexX, id.m_iIndexY});
    return found == kept_.end() ? nullptr : found->second;
}

bool NetWork::waitingOut(const BlockDataID& id) {
    std::lock_guard<std::mutex> guard(m_keptLock);
    const auto found = failures_.find({id.m_iIndexX, id.m_iIndexY});
    if (found == failures_.end()) return false;
    const uint64_t first = pellox::tuning::ms(pellox::matching::kRoadNetRetryFirst);
    const uint64_t longest = pellox::tuning::ms(pellox::matching::kRoadNetRetryLongest);
    // With waits of 1000 and 60000 ms, failures 1, 2 and 3 wait 1, 2 and 4 s; the seventh would
    // give 64 s and is cut to 60 s. A recorded count is at least 1, so the shift is not negative.
    const auto wait = std::chrono::milliseconds(std::min(longest, first << (found->second.count - 1)));
    return std::chrono::steady_clock::now() < found->second.last + wait;
}

void NetWork::settleBatch(const std::vector<BlockDataID>& batch, int rc) {
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard<std::mutex> guard(m_keptLock);
    size_t failed = 0;
    for (const BlockDataID& b : batch) {
        const Key key{b.m_iIndexX, b.m_iIndexY};
        if (b.iReqStatus == BlockDataID::kDelivered) {
            // Forgets earlier failures, so the next one starts again at the shortest wait.
            failures_.erase(key);
            continue;
        }
        ++failed;
        Failure& f = failures_[key];
        // The cap keeps the shift in waitingOut at 19 or less, however long the server stays away.
        f.count = std::min(f.count + 1, 20);
        f.last = now;
    }
    if (failed == 0) {
        // A batch delivered in full re-arms the message, so each run of failures is logged once.
        downloadFailureSaid_ = false;
    } else if (!downloadFailureSaid_) {
        downloadFailureSaid_ = true;
        UPF_ConsoleLog("[MM] %zu of %zu road-network blocks not downloaded (%s); asking again with back-off\n",
                       failed, batch.size(), rc == -1 ? "no usable answer" : "missing from the reply or refused");
    }
}

std::string NetWork::make_mapmatch_url(const std::vector<BlockDataID>& ids) {
    std::string url = pellox::net::kServiceRoadNetBlocks;
    url += "blk=";
    // Enough for the longest item: a comma, two numbers of up to 11 characters, the point and the
    // final zero make 25.
    char item[32];
    for (size_t i = 0; i < ids.size(); ++i) {
        snprintf(item, sizeof item, i == 0 ? "%d.%d" : ",%d.%d", ids[i].m_iIndexX, ids[i].m_iIndexY);
        url += item;
    }
    return url;
}

int NetWork::downData(std::vector<BlockDataID>& batch) {
    if (batch.empty()) return -1;
    const std::string url = make_mapmatch_url(batch);
    ChunkStruct reply;
    const uint32_t timeoutMs = pellox::tuning::ms(pellox::matching::kRoadNetDownloadTimeout);
    // The timeout is passed in whole seconds, rounded up: 1500 ms becomes 2 s, and 500 ms becomes
    // 1 s instead of 0.
    const int rc = UINetDeal::Instance()->getServiceData_chunkStruct_outTime(
        url.c_str(), &reply, static_cast<int>((timeoutMs + 999) / 1000));
    if (rc == -1) {
        for (const BlockDataID& b : batch) {
            if (b.iDataType == BlockDataID::kPrefetch && b.iReqStatus != BlockDataID::kDelivered) {
                DebugInfo::addFailPreBlock_Type(DebugBlock{0, b.m_iIndexX, b.m_iIndexY},
                                                DebugInfoType::kRoadNetPrefetch);
                UPF_DebugLog("[MM] prefetch of road-network block %d.%d failed\n", b.m_iIndexX, b.m_iIndexY);
            }
        }
        return -1;
    }
    // Marks the delivered ids in batch. The result can be 0 with blocks missing, so settleBatch
    // judges each block by its mark and uses rc only for the message.
    dealPartdata_data(reinterpret_cast<const uint8_t*>(reply.data), static_cast<size_t>(reply.length), batch);
    return rc;
}
