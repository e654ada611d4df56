/*
 * Answers block requests from the memory pools and turns each miss into a request to the parse
 * control, so no caller waits for a block to be read or fetched. The list and single lookups
 * follow the same pattern for view and text data, and prefetching is a lookup whose answer is
 * ignored. The clearing calls go straight to the pools, the stores and the two request queues.
 */
#include "map/data/BMKMapDataMng.h"

#include "map/block/MapViewDataParse.h"
#include "map/data/MapDataHooks.h"
#include "map/data/MapViewDataParseControl.h"
#include "map/data/MemoryDataPool.h"
#include "map/data/NetDataControl.h"
#include "map/data/SqliteDataPool.h"

// The result can be shorter than ids and carries no gaps: for A, B, C with B missing it holds A
// and C, and B is queued. Callers therefore cannot match results to ids by index.
BMKMapDataMng::Blocks BMKMapDataMng::get(const std::vector<BlockID>& ids, int type) {
    Blocks found;
    found.reserve(ids.size());
    for (const BlockID& id : ids) {
        if (auto data = memory_.getDataByBlockID_Type(id, type))
            found.push_back(std::move(data));
        else
            parse_.addReqParseBlockID_Type(id, type);
    }
    return found;
}

BMKMapDataMng::Blocks BMKMapDataMng::getData(const std::vector<BlockID>& ids) {
    return get(ids, MemoryDataPool::kViewData);
}

BMKMapDataMng::Blocks BMKMapDataMng::getTextData(const std::vector<BlockID>& ids) {
    return get(ids, MemoryDataPool::kTextData);
}

void BMKMapDataMng::askTextOnceViewIn(const std::vector<BlockID>& ids) {
    parse_.addReqTextOnceViewIn(ids);
}

std::shared_ptr<MapViewDataParse> BMKMapDataMng::getDataByBlockID_Type(const BlockID& id, int type) {
    auto data = memory_.getDataByBlockID_Type(id, type);
    if (!data) parse_.addReqParseBlockID_Type(id, type);
    return data;
}

bool BMKMapDataMng::isExitByBlockID(const BlockID& id) {
    return getDataByBlockID_Type(id, MemoryDataPool::kViewData) != nullptr;
}

void BMKMapDataMng::reqPrefetchDatas(const std::vector<BlockID>& ids) {
    // Called for its side effect: blocks already in memory cost a lookup, the others are queued.
    for (const BlockID& id : ids) isExitByBlockID(id);
}

void BMKMapDataMng::clearTextureMemData() {
    memory_.deleteTextureMemoryData();
}

void BMKMapDataMng::clearMemData() {
    memory_.deleteMemoryData();
}

void BMKMapDataMng::clearViewData() {
    // The cache first: a block the parse thread reads before it is emptied was begun
    // before the pools' clear, and is dropped rather than stored.
    stores_.clear_db_cache();
    memory_.deleteMemoryData();
    // Comes last, so that the prefetch starts over against pools that are already empty.
    MapData_ResetPrefetch();
}

void BMKMapDataMng::removeAllPrefetchTask() {
    // Parsing feeds the download, so its queue is emptied first; otherwise a prefetch could still
    // move into a download queue that was just cleared.
    parse_.removeAllPrefetchTask();
    download_.removeAllPrefetchTask();
}

void BMKMapDataMng::setIsNotUserAppData() {
    stores_.setIsNotUserAppData();
}
