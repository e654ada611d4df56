#include "map/data/NetDataControl.h"

#include <algorithm>
#include <cstdio>

#include "engine/net/ChunkStruct.h"
#include "engine/net/ServiceCodes.h"
#include "engine/net/UINetDeal.h"
#include "engine/os/UPF.h"
#include "map/data/BlockReply.h"
#include "map/data/BlockRequestQueue.h"
#include "map/data/MapDataHooks.h"
#include "map/data/SqliteDataPool.h"
#include "matching/debug/DebugInfo.h"

using blockqueue::kPrefetch;

namespace {
constexpr int32_t kStored = 4;
}  // namespace

NetDataControl::NetDataControl(SqliteDataPool& store, bool startThread)
    : NetDataControl(store, startThread, BlockWorker::ownEventName()) {}

NetDataControl::NetDataControl(SqliteDataPool& store, bool startThread, const std::string& eventName)
    : store_(store), worker_(eventName, [this] { downloadDataFromService(); }) {
    if (startThread) worker_.start();
}

void NetDataControl::addReqDownloadBlockID(const BlockID& id) {
    bool stored = false;
    {
        std::lock_guard<std::mutex> guard(m_NetDataLock);
        // A batch leaves the queue only after storing its blocks: a block neither queued
        // nor in the cache here is not on its way.
        if (!blockqueue::holds(m_ReqBlockIDArray, id)) {
            stored = store_.isInBlockCache(id);
            if (!stored) blockqueue::add(m_ReqBlockIDArray, id);
        }
    }
    if (stored && id.iDataType() != kPrefetch) MapData_FireRedraw();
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

std::vector<BlockID> NetDataControl::nextBatch() {
    const MapDataViewCover cover = MapDataViewCover::current();
    std::vector<BlockID> batch;
    std::lock_guard<std::mutex> guard(m_NetDataLock);
    size_t looked = 0;
    for (auto it = m_ReqBlockIDArray.begin(); it != m_ReqBlockIDArray.end() && looked < kBatchLimit; ++looked) {
        if (it->iDataType() == kPrefetch || cover.covers(*it)) {
            batch.push_back(*it);
            ++it;
        } else {
            it = m_ReqBlockIDArray.erase(it);
        }
    }
    return batch;
}

void NetDataControl::removeBatch(const std::vector<BlockID>& batch) {
    std::lock_guard<std::mutex> guard(m_NetDataLock);
    std::erase_if(m_ReqBlockIDArray, [&](const BlockID& q) {
        return std::any_of(batch.begin(), batch.end(), [&](const BlockID& b) { return b.isEqual(q); });
    });
}

void NetDataControl::downloadDataFromService() {
    while (!worker_.stopping()) {
        std::vector<BlockID> batch = nextBatch();
        if (batch.empty()) return;
        downData(batch);
        removeBatch(batch);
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

int NetDataControl::downData(std::vector<BlockID>& batch) {
    if (batch.empty()) return -1;
    const std::string url = make_map_url(batch);
    BlockReplyTarget target{&batch, &store_};
    ChunkCallback progress{BlockReply_OnPiece, &target};
    ChunkStruct reply;
    reply.callback = &progress;
    // One transaction over the whole request: blocks stored before a failure stay.
    const bool inTransaction = store_.begin_transaction() == 0;
    const uint32_t timeoutMs = pellox::tuning::ms(pellox::map::kBlockDownloadTimeout);
    const int rc = UINetDeal::Instance()->getNetData_chunkStruct_outTime(
        url.c_str(), &reply, static_cast<int>((timeoutMs + 999) / 1000));
    if (rc != -1)
        BlockReply_Split(reinterpret_cast<const uint8_t*>(reply.data), static_cast<size_t>(reply.length), target);
    if (inTransaction && store_.commit_transaction() != 0) {
        // Left open, it would keep the cache locked and carry every later batch, all lost
        // at exit unless a later commit got through. These blocks are asked for again
        // when a view wants them.
        UPF_ConsoleLog("[Map] block cache commit failed: %zu downloaded blocks dropped\n", batch.size());
        store_.rollback_rollback();
        for (BlockID& b : batch) {
            if (b.iReqStatus == kStored) b.iReqStatus = 0;
        }
    }
    if (rc == -1) {
        for (const BlockID& b : batch) {
            if (b.iDataType() == kPrefetch && b.iReqStatus != kStored) {
                DebugInfo::addFailPreBlock_Type(DebugBlock{b.iLevel(), b.iNo_x(), b.iNo_y()},
                                                DebugInfoType::kMapView);
                UPF_DebugLog("[Map] prefetch of block %d.%d.%d failed\n", b.iNo_x(), b.iNo_y(), b.iLevel());
            }
        }
    }
    return rc;
}
