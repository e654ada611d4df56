#include "map/data/NetDataControl.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "engine/net/ChunkStruct.h"
#include "engine/net/ServiceCodes.h"
#include "engine/net/UINetDeal.h"
#include "engine/os/UPF.h"
#include "map/block/MapViewDataParse.h"
#include "map/data/BlockReply.h"
#include "map/data/BlockRequestQueue.h"
#include "map/data/MapDataHooks.h"
#include "map/data/MemoryDataPool.h"
#include "map/data/SqliteDataPool.h"
#include "engine/diag/DebugInfo.h"

using blockqueue::kPrefetch;

namespace {

constexpr long kStatusOk = 200;

// The reply splitter as the reply streams in, once the header has shown a good status:
// the body of an error reply is no block reply.
struct Streaming {
    BlockReplyTarget target;
    const long* status;
};

int onPiece(const char* data, int length, void* argument) {
    auto* streaming = static_cast<Streaming*>(argument);
    if (*streaming->status != kStatusOk) return 1;
    return BlockReply_OnPiece(data, length, &streaming->target);
}

bool arrived(const BlockID& b) {
    return b.iReqStatus == kBlockStored || b.iReqStatus == kBlockKept;
}

}  // namespace

NetDataControl::NetDataControl(SqliteDataPool& store, bool startThread, MemoryDataPool* memory)
    : NetDataControl(store, startThread, memory, BlockWorker::ownEventName()) {}

NetDataControl::NetDataControl(SqliteDataPool& store, bool startThread, MemoryDataPool* memory,
                               const std::string& eventName)
    : store_(store), memory_(memory), worker_(eventName, [this] { downloadDataFromService(); }) {
    if (startThread) worker_.start();
}

void NetDataControl::addReqDownloadBlockID(const BlockID& id) {
    bool stored = false;
    {
        std::lock_guard<std::mutex> guard(m_NetDataLock);
        // A batch leaves the queue only after storing its blocks (or keeping them in
        // memory): a block neither queued nor in the cache or memory here is not on its way.
        if (!blockqueue::holds(m_ReqBlockIDArray, id)) {
            stored = store_.isInBlockCache(id) ||
                     (memory_ && id.iDataType() != kPrefetch &&
                      memory_->getDataByBlockID_Type(id, MemoryDataPool::kViewData) != nullptr);
            if (!stored) blockqueue::add(m_ReqBlockIDArray, id);
        }
    }
    if (stored && id.iDataType() != kPrefetch) MapData_FireRedraw();
    sendEvent(BlockWorker::kWorkBit);
}

void NetDataControl::addDamagedBlock(const BlockID& id) {
    {
        std::lock_guard<std::mutex> guard(m_NetDataLock);
        // The row may be old: the first time the block is fetched again at once.
        recordFailureLocked(id, Clock::now(), true);
        if (!blockqueue::holds(m_ReqBlockIDArray, id)) blockqueue::add(m_ReqBlockIDArray, id);
    }
    sendEvent(BlockWorker::kWorkBit);
}

void NetDataControl::removeAllPrefetchTask() {
    std::lock_guard<std::mutex> guard(m_NetDataLock);
    blockqueue::removePrefetches(m_ReqBlockIDArray);
}

void NetDataControl::sendEvent(uint32_t bits) {
    worker_.sendEvent(bits);
}

std::vector<BlockID> NetDataControl::queued() {
    std::lock_guard<std::mutex> guard(m_NetDataLock);
    return {m_ReqBlockIDArray.begin(), m_ReqBlockIDArray.end()};
}

int NetDataControl::failures(const BlockID& id) {
    std::lock_guard<std::mutex> guard(m_NetDataLock);
    const auto found = failures_.find(MemoryDataPool::makeKeyByBlockID(id));
    if (found == failures_.end()) return 0;
    const auto forgetAfter = std::chrono::milliseconds(2 * pellox::tuning::ms(pellox::map::kBlockRetryLongest));
    return Clock::now() - found->second.last > forgetAfter ? 0 : found->second.count;
}

bool NetDataControl::waitingLocked(const BlockID& id, Clock::time_point now) const {
    const auto found = failures_.find(MemoryDataPool::makeKeyByBlockID(id));
    return found != failures_.end() && now < found->second.retryAt;
}

void NetDataControl::recordFailureLocked(const BlockID& id, Clock::time_point now, bool firstAtOnce) {
    const auto forgetAfter = std::chrono::milliseconds(2 * pellox::tuning::ms(pellox::map::kBlockRetryLongest));
    // Failures long past are forgotten, so the records stay few.
    if (failures_.size() >= 256)
        std::erase_if(failures_, [&](const auto& entry) { return now - entry.second.last > forgetAfter; });
    Failure& f = failures_[MemoryDataPool::makeKeyByBlockID(id)];
    // A success in between does not forget the failures: a server that sends a block the
    // parse refuses is asked for it ever more rarely.
    if (f.count > 0 && now - f.last > forgetAfter) f.count = 0;
    ++f.count;
    const uint64_t first = pellox::tuning::ms(pellox::map::kBlockRetryFirst);
    const uint64_t longest = pellox::tuning::ms(pellox::map::kBlockRetryLongest);
    const uint64_t wait = firstAtOnce && f.count == 1 ? 0 : std::min(longest, first << std::min(f.count - 1, 20));
    f.retryAt = now + std::chrono::milliseconds(wait);
    f.last = now;
}

std::vector<BlockID> NetDataControl::nextBatch() {
    const MapDataViewCover cover = MapDataViewCover::current();
    const Clock::time_point now = Clock::now();
    std::vector<BlockID> batch;
    std::lock_guard<std::mutex> guard(m_NetDataLock);
    size_t looked = 0;
    for (auto it = m_ReqBlockIDArray.begin(); it != m_ReqBlockIDArray.end() && looked < kBatchLimit;) {
        if (it->iDataType() != kPrefetch && !cover.covers(*it)) {
            it = m_ReqBlockIDArray.erase(it);
            ++looked;
        } else if (waitingLocked(*it, now)) {
            ++it;  // waits out its back-off, and does not take a place in the batch
        } else {
            batch.push_back(*it);
            ++it;
            ++looked;
        }
    }
    return batch;
}

void NetDataControl::settleBatch(const std::vector<BlockID>& batch, const char* reason) {
    if (settleBatchLocked(batch, reason)) MapData_ReportDownloadFailed();
}

bool NetDataControl::settleBatchLocked(const std::vector<BlockID>& batch, const char* reason) {
    const Clock::time_point now = Clock::now();
    std::lock_guard<std::mutex> guard(m_NetDataLock);
    size_t failed = 0;
    for (const BlockID& b : batch) {
        if (arrived(b)) {
            std::erase_if(m_ReqBlockIDArray, [&](const BlockID& q) { return b.isEqual(q); });
        } else {
            ++failed;
            recordFailureLocked(b, now, false);
        }
    }
    if (failed == 0) {
        failureReported_ = false;
        return false;
    }
    if (failureReported_) return false;
    failureReported_ = true;
    const BlockID& first = *std::find_if(batch.begin(), batch.end(), [](const BlockID& b) { return !arrived(b); });
    UPF_ConsoleLog("[Map] %zu of %zu blocks (first %d.%d.%d) not downloaded: %s; asking again with back-off\n",
                   failed, batch.size(), first.iNo_x(), first.iNo_y(), first.iLevel(), reason);
    return true;
}

void NetDataControl::downloadDataFromService() {
    while (!worker_.stopping()) {
        std::vector<BlockID> batch = nextBatch();
        if (batch.empty()) break;
        downData(batch);
    }
    // Requests waiting out a back-off wake the thread when the first of them may go.
    const Clock::time_point now = Clock::now();
    std::lock_guard<std::mutex> guard(m_NetDataLock);
    Clock::time_point first = Clock::time_point::max();
    for (const BlockID& q : m_ReqBlockIDArray) {
        const auto found = failures_.find(MemoryDataPool::makeKeyByBlockID(q));
        if (found != failures_.end() && found->second.retryAt > now) first = std::min(first, found->second.retryAt);
    }
    if (first != Clock::time_point::max()) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(first - now).count() + 1;
        worker_.wakeAfter(static_cast<uint32_t>(ms));
    }
}

std::string NetDataControl::make_map_url(const std::vector<BlockID>& batch) {
    std::string url;
    char item[64];
    for (const BlockID& b : batch) {
        if (url.empty()) {
            snprintf(item, sizeof item, "%sblk=%d.%d.%d.%d", pellox::net::kServiceMapBlocks, b.iDataType(),
                     b.iLevel(), b.iNo_x(), b.iNo_y());
        } else {
            snprintf(item, sizeof item, ",%d.%d.%d.%d", b.iDataType(), b.iLevel(), b.iNo_x(), b.iNo_y());
        }
        url += item;
    }
    return url;
}

bool NetDataControl::keepInMemory(const BlockID& id, const uint8_t* record, size_t length, uint64_t generation) {
    if (!memory_) return false;
    auto parsed = std::make_shared<MapViewDataParse>();
    // A block that does not parse is not kept: it counts as not downloaded.
    if (!parsed->parseBlockData_data(id, record, length)) return false;
    // Dropped when a clear came in between; the next frame asks for the block again.
    memory_->saveBuiltData(std::move(parsed), MemoryDataPool::kViewData, generation,
                           MapDataViewCover::current().count());
    return true;
}

int NetDataControl::downData(std::vector<BlockID>& batch) {
    if (batch.empty()) return -1;
    const std::string url = make_map_url(batch);
    const uint64_t generation = memory_ ? memory_->generation(MemoryDataPool::kViewData) : 0;
    long status = 0;
    Streaming streaming{BlockReplyTarget{&batch, &store_, nullptr, nullptr}, &status};
    BlockReplyTarget& target = streaming.target;
    target.keep = [this, generation](const BlockID& id, const uint8_t* record, size_t length) {
        return keepInMemory(id, record, length, generation);
    };
    target.arrived = [](const BlockID& request) {
        if (request.iDataType() == 0) MapData_FireRedraw();
        // A prefetched block is recorded on the diagnostics overlay of map matching,
        // once that overlay exists.
    };
    ChunkCallback progress{onPiece, &streaming};
    ChunkStruct reply;
    reply.callback = &progress;
    // One transaction over the whole request: blocks stored before a failure stay.
    const bool inTransaction = store_.begin_transaction() == 0;
    const uint32_t timeoutMs = pellox::tuning::ms(pellox::map::kBlockDownloadTimeout);
    const int rc = UINetDeal::Instance()->getNetData_chunkStruct_outTime(
        url.c_str(), &reply, static_cast<int>((timeoutMs + 999) / 1000), &status);
    const bool answered = rc != -1 && status == kStatusOk;
    if (answered)
        BlockReply_Split(reinterpret_cast<const uint8_t*>(reply.data), static_cast<size_t>(reply.length), target);
    if (inTransaction && store_.commit_transaction() != 0) {
        // Left open, it would keep the cache locked and carry every later batch. What was
        // stored in it is lost: view blocks are kept in memory instead.
        store_.rollback_rollback();
        for (BlockID& b : batch) {
            if (b.iReqStatus == kBlockStored) b.iReqStatus = 0;
        }
        if (answered) {
            BlockReplyTarget memoryOnly = target;
            memoryOnly.store = nullptr;
            BlockReply_Split(reinterpret_cast<const uint8_t*>(reply.data), static_cast<size_t>(reply.length),
                             memoryOnly);
        }
    }
    if (rc == -1) {
        for (const BlockID& b : batch) {
            if (b.iDataType() == kPrefetch && !arrived(b)) {
                DebugInfo::addFailPreBlock_Type(DebugBlock{b.iLevel(), b.iNo_x(), b.iNo_y()},
                                                DebugInfoType::kMapView);
                UPF_DebugLog("[Map] prefetch of block %d.%d.%d failed\n", b.iNo_x(), b.iNo_y(), b.iLevel());
            }
        }
    }
    char reason[64];
    if (rc == -1)
        snprintf(reason, sizeof reason, "no answer from the block server");
    else if (status != kStatusOk)
        snprintf(reason, sizeof reason, "the block server answered status %ld", status);
    else
        snprintf(reason, sizeof reason, "missing from the reply or not usable");
    settleBatch(batch, reason);
    return answered ? 0 : -1;
}
