#include "map/data/MapViewDataParseControl.h"

#include <algorithm>

#include "engine/net/ChunkStruct.h"
#include "engine/os/UPF.h"
#include "map/block/MapViewDataParse.h"
#include "map/data/BlockRequestQueue.h"
#include "map/data/MapDataHooks.h"
#include "map/data/MemoryDataPool.h"
#include "map/data/NetDataControl.h"
#include "map/data/SqliteDataPool.h"

using blockqueue::holds;
using blockqueue::kPrefetch;

MapViewDataParseControl::MapViewDataParseControl(SqliteDataPool& stores, MemoryDataPool& memory,
                                                 NetDataControl& download, bool startThread)
    : MapViewDataParseControl(stores, memory, download, startThread, BlockWorker::ownEventName()) {}

MapViewDataParseControl::MapViewDataParseControl(SqliteDataPool& stores, MemoryDataPool& memory,
                                                 NetDataControl& download, bool startThread,
                                                 const std::string& eventName)
    : stores_(stores),
      memory_(memory),
      download_(download),
      worker_(eventName, [this] {
          parseData();
          parsePointData();
      }) {
    if (startThread) worker_.start();
}

void MapViewDataParseControl::addReqParseBlockID_Type(const BlockID& id, int type) {
    if (type != MemoryDataPool::kViewData && type != MemoryDataPool::kTextData) return;
    {
        std::lock_guard<std::mutex> guard(m_ParseDataLock);
        if (BlockIDParseing && BlockIDParseing->isEqual(id)) return;
        // A text request waits for the block's view data; it is asked again by a later frame.
        const bool waiting = holds(m_ParseArray, id) ||
                             (type == MemoryDataPool::kTextData && holds(m_ParsePointDataArray, id));
        if (!waiting) {
            if (type == MemoryDataPool::kTextData)
                m_ParsePointDataArray.push_back(id);
            else
                blockqueue::add(m_ParseArray, id);
        }
    }
    sendEvent(BlockWorker::kWorkBit);
}

void MapViewDataParseControl::addReqTextOnceViewIn(const std::vector<BlockID>& ids) {
    bool queuedText = false;
    {
        std::lock_guard<std::mutex> guard(m_ParseDataLock);
        for (const BlockID& id : ids) {
            const bool viewComing = holds(m_ParseArray, id) || (BlockIDParseing && BlockIDParseing->isEqual(id));
            if (viewComing) {
                if (!holds(m_TextAfterView, id)) m_TextAfterView.push_back(id);
            } else if (memory_.getDataByBlockID_Type(id, MemoryDataPool::kViewData) &&
                       !memory_.getDataByBlockID_Type(id, MemoryDataPool::kTextData) &&
                       !holds(m_ParsePointDataArray, id)) {
                // Read since it was asked for.
                m_ParsePointDataArray.push_back(id);
                queuedText = true;
            }
        }
    }
    if (queuedText) sendEvent(BlockWorker::kWorkBit);
}

void MapViewDataParseControl::viewRead(const BlockID& id, bool saved) {
    std::lock_guard<std::mutex> guard(m_ParseDataLock);
    const bool held = std::erase_if(m_TextAfterView, [&](const BlockID& q) { return q.isEqual(id); }) > 0;
    if (held && saved && !holds(m_ParsePointDataArray, id)) m_ParsePointDataArray.push_back(id);
}

void MapViewDataParseControl::removeAllPrefetchTask() {
    std::lock_guard<std::mutex> guard(m_ParseDataLock);
    blockqueue::removePrefetches(m_ParseArray);
}

void MapViewDataParseControl::sendEvent(uint32_t bits) {
    worker_.sendEvent(bits);
}

std::vector<BlockID> MapViewDataParseControl::queued(int type) {
    std::lock_guard<std::mutex> guard(m_ParseDataLock);
    const auto& queue = type == MemoryDataPool::kTextData ? m_ParsePointDataArray : m_ParseArray;
    return {queue.begin(), queue.end()};
}

std::optional<BlockID> MapViewDataParseControl::parsing() {
    std::lock_guard<std::mutex> guard(m_ParseDataLock);
    return BlockIDParseing;
}

bool MapViewDataParseControl::takeFirst(std::deque<BlockID>& queue, BlockID* out) {
    if (queue.empty()) return false;
    *out = queue.front();
    std::erase_if(queue, [&](const BlockID& q) { return q.isEqual(*out); });
    BlockIDParseing = *out;
    return true;
}

// Cleared at once also when a request is discarded, so that the block can be asked
// for again as soon as it is back in view.
void MapViewDataParseControl::doneParsing() {
    std::lock_guard<std::mutex> guard(m_ParseDataLock);
    BlockIDParseing.reset();
}

void MapViewDataParseControl::parseData() {
    while (!worker_.stopping()) {
        BlockID id;
        {
            std::lock_guard<std::mutex> guard(m_ParseDataLock);
            if (!takeFirst(m_ParseArray, &id)) return;
        }
        auto done = [&](bool saved) {
            viewRead(id, saved);
            doneParsing();
        };
        // A clear from here on makes what is read below out of date.
        const uint64_t generation = memory_.generation(MemoryDataPool::kViewData);
        const bool prefetch = id.iDataType() == kPrefetch;
        MapDataViewCover cover;
        if (!prefetch) {
            cover = MapDataViewCover::current();
            if (!cover.covers(id)) {
                done(false);
                continue;
            }
        }
        ChunkStruct record;
        bool fromCache = false;
        if (stores_.getDataByInputData_OutPutData(id, &record, &fromCache) != 0) {
            // Done first: a redraw the download asks for may ask for the block again.
            done(false);
            download_.addReqDownloadBlockID(id);
            continue;
        }
        // A prefetch only needs the block stored.
        if ((record.data || fromCache) && !prefetch) {
            auto parsed = std::make_shared<MapViewDataParse>();
            const bool whole = parsed->parseBlockData_data(id, reinterpret_cast<const uint8_t*>(record.data),
                                                           static_cast<size_t>(record.length));
            record.clear();
            if (!whole && fromCache) {
                // A damaged cache row would leave the block blank for good: it goes, and
                // the block is fetched again.
                dropDamagedRow(id);
                done(false);
                download_.addDamagedBlock(id);
                continue;
            }
            // A broken record of the read-only store keeps what was read before the fault.
            memory_.saveBuiltData(std::move(parsed), MemoryDataPool::kViewData, generation, cover.count());
            done(true);
            // Stored or dropped, the next frame finds it or asks for it again.
            MapData_FireRedraw();
            continue;
        }
        done(false);
    }
}

void MapViewDataParseControl::dropDamagedRow(const BlockID& id) {
    stores_.deleteCachedBlock(id);
    if (damagedReported_.exchange(true)) return;
    UPF_ConsoleLog("[Map] block %d.%d.%d in the block cache does not parse: dropped and fetched again\n", id.iNo_x(),
                   id.iNo_y(), id.iLevel());
}

void MapViewDataParseControl::parsePointData() {
    while (!worker_.stopping()) {
        BlockID id;
        {
            std::lock_guard<std::mutex> guard(m_ParseDataLock);
            if (!m_ParseArray.empty() || !takeFirst(m_ParsePointDataArray, &id)) return;
        }
        // Text data take the style of the moment they are built (day or night colours
        // and icons); a clear from here on makes them out of date.
        const uint64_t generation = memory_.generation(MemoryDataPool::kTextData);
        const MapDataViewCover cover = MapDataViewCover::current();
        std::shared_ptr<MapViewDataParse> text;
        if (cover.covers(id)) {
            if (const auto view = memory_.getDataByBlockID_Type(id, MemoryDataPool::kViewData))
                text = MapData_MakePointData(*view);
        }
        const bool built = text != nullptr;
        if (built) memory_.saveBuiltData(std::move(text), MemoryDataPool::kTextData, generation, cover.count());
        doneParsing();
        // Stored or dropped, the next frame finds it or asks for it again.
        if (built) MapData_FireRedraw();
    }
}
