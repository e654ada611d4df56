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
    std::erase(p->keys, key);
    p->keys.push_back(key);
    return found->second;
}

bool MemoryDataPool::saveDataToMemory_Type(std::shared_ptr<MapViewDataParse> data, int type) {
    if (!data) return false;
    const std::string key = makeKeyByBlockID(data->pcBlockId);
    // Dropped objects die after the lock is released: a point layer hands its texture to
    // the texture list when it goes.
    std::vector<std::shared_ptr<MapViewDataParse>> dropped;
    std::shared_ptr<MapViewDataParse> replaced;
    std::lock_guard<std::mutex> guard(m_memDataPoolLock);
    Pool* p = pool(type);
    if (!p) return false;
    if (p->keys.size() >= p->limit) removeDataNums_Type(1, *p, &dropped);
    p->keys.push_back(key);
    std::shared_ptr<MapViewDataParse>& slot = p->data[key];
    replaced = std::move(slot);
    slot = std::move(data);
    return true;
}

void MemoryDataPool::removeDataNums_Type(size_t count, Pool& p,
                                         std::vector<std::shared_ptr<MapViewDataParse>>* dropped) {
    for (size_t i = 0; i < count && !p.keys.empty(); ++i) {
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
    return p ? p->data.size() : 0;
}
