/*
 * Holds parsed blocks in two least-recently-used pools that share one mutex. Both save paths end
 * in store, which evicts from the front of the key list, then appends the new key; a lookup moves
 * its key to the back. Clears raise a pool's generation, and a builder reads that number before it
 * starts so that saveBuiltData can refuse a result the clear has overtaken.
 */
#include "map/data/MemoryDataPool.h"

#include <algorithm>
#include <cstdio>

#include "engine/os/UPF.h"
#include "map/block/MapViewDataParse.h"

MemoryDataPool::MemoryDataPool() {
    m_dataPool.keys.reserve(kViewLimit + 1);
    m_dataTexturePool.keys.reserve(kTextLimit + 1);
}

MemoryDataPool::Pool* MemoryDataPool::pool(int type) {
    if (type == kViewData) return &m_dataPool;
    if (type == kTextData) return &m_dataTexturePool;
    return nullptr;
}

// Column 12, row 7, level 15 gives "12.7.15". The request's data type is left out, so a prefetch
// and a view request for one block share a key. Three 32-bit values, two dots and the terminator
// need at most 36 bytes.
std::string MemoryDataPool::makeKeyByBlockID(const BlockID& id) {
    char key[40];
    snprintf(key, sizeof key, "%d.%d.%d", id.iNo_x(), id.iNo_y(), id.iLevel());
    return key;
}

std::shared_ptr<MapViewDataParse> MemoryDataPool::getDataByBlockID_Type(const BlockID& id, int type) {
    const std::string key = makeKeyByBlockID(id);
    std::lock_guard<std::mutex> guard(m_memDataPoolLock);
    Pool* p = pool(type);
    if (!p) return nullptr;
    auto found = p->data.find(key);
    if (found == p->data.end()) return nullptr;
    // Removes every listing of the key, so a hit also folds repeated saves into one.
    std::erase(p->keys, key);
    p->keys.push_back(key);
    return found->second;
}

bool MemoryDataPool::saveDataToMemory_Type(std::shared_ptr<MapViewDataParse> data, int type) {
    if (!data) return false;
    // Dropped objects die after the lock is released: a point layer hands its texture to
    // the texture list when it goes.
    std::vector<std::shared_ptr<MapViewDataParse>> dropped;
    std::lock_guard<std::mutex> guard(m_memDataPoolLock);
    Pool* p = pool(type);
    if (!p) return false;
    store(*p, std::move(data), p->limit, &dropped);
    return true;
}

bool MemoryDataPool::saveBuiltData(std::shared_ptr<MapViewDataParse> data, int type, uint64_t generation,
                                   size_t onScreen) {
    if (!data) return false;
    // Declared before the guard, so it is destroyed after the unlock.
    std::vector<std::shared_ptr<MapViewDataParse>> dropped;
    std::lock_guard<std::mutex> guard(m_memDataPoolLock);
    Pool* p = pool(type);
    // With generation 3 read before the build and a clear since, the pool is at 4 and the block is
    // refused.
    if (!p || p->generation != generation) return false;
    store(*p, std::move(data), std::max(p->limit, onScreen), &dropped);
    return true;
}

uint64_t MemoryDataPool::generation(int type) {
    std::lock_guard<std::mutex> guard(m_memDataPoolLock);
    const Pool* p = pool(type);
    return p ? p->generation : 0;
}

void MemoryDataPool::store(Pool& p, std::shared_ptr<MapViewDataParse> data, size_t limit,
                           std::vector<std::shared_ptr<MapViewDataParse>>* dropped) {
    const std::string key = makeKeyByBlockID(data->pcBlockId);
    // Down to one below the limit: a pool that held more for a larger view shrinks back.
    if (p.keys.size() >= limit) removeDataNums_Type(p.keys.size() - limit + 1, p, dropped);
    p.keys.push_back(key);
    // An entry already under this key is replaced, and the old object goes to the caller's list.
    std::shared_ptr<MapViewDataParse>& slot = p.data[key];
    dropped->push_back(std::move(slot));
    slot = std::move(data);
}

void MemoryDataPool::removeDataNums_Type(size_t count, Pool& p,
                                         std::vector<std::shared_ptr<MapViewDataParse>>* dropped) {
    for (size_t i = 0; i < count && !p.keys.empty(); ++i) {
        // A copy, because the erase below changes the vector it came from.
        const std::string key = p.keys.front();
        auto found = p.data.find(key);
        if (found == p.data.end()) {
            UPF_DebugLog("[MemoryDataPool] key %s has no data\n", key.c_str());
            return;
        }
        dropped->push_back(std::move(found->second));
        p.data.erase(found);
        std::erase(p.keys, key);
    }
}

void MemoryDataPool::clearPool(Pool& p, std::vector<std::shared_ptr<MapViewDataParse>>* dropped) {
    for (auto& entry : p.data) dropped->push_back(std::move(entry.second));
    p.data.clear();
    p.keys.clear();
    // Counts even when the pool was empty: a block may still be in the making.
    ++p.generation;
}

void MemoryDataPool::deleteMemoryData() {
    std::vector<std::shared_ptr<MapViewDataParse>> dropped;
    std::lock_guard<std::mutex> guard(m_memDataPoolLock);
    clearPool(m_dataPool, &dropped);
    clearPool(m_dataTexturePool, &dropped);
}

void MemoryDataPool::deleteTextureMemoryData() {
    std::vector<std::shared_ptr<MapViewDataParse>> dropped;
    std::lock_guard<std::mutex> guard(m_memDataPoolLock);
    clearPool(m_dataTexturePool, &dropped);
}

size_t MemoryDataPool::count(int type) {
    std::lock_guard<std::mutex> guard(m_memDataPoolLock);
    const Pool* p = pool(type);
    // Counts objects, while eviction goes by listed keys, which can be more.
    return p ? p->data.size() : 0;
}
