// The memory pools of parsed blocks: view data (type 0) and text data (type 1), each a
// dictionary under the key "column.row.level" with its keys in least to most recently
// used order. The pools hand out shared objects, so a block evicted on the parse thread
// stays valid for a frame that still holds it.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "map/grid/BlockID.h"

class MapViewDataParse;

class MemoryDataPool {
  public:
    static constexpr int kViewData = 0;
    static constexpr int kTextData = 1;
    static constexpr size_t kViewLimit = 50;
    static constexpr size_t kTextLimit = 20;

    // The process's pool, created on first use.
    static MemoryDataPool* Instance();

    MemoryDataPool();
    MemoryDataPool(const MemoryDataPool&) = delete;
    MemoryDataPool& operator=(const MemoryDataPool&) = delete;

    // The held object, or null; a hit makes the block the most recently used.
    std::shared_ptr<MapViewDataParse> getDataByBlockID_Type(const BlockID& id, int type);
    // Keyed by the block's pcBlockId; a full pool drops its least recently used entry
    // first. False only for a null block or an unknown type.
    bool saveDataToMemory_Type(std::shared_ptr<MapViewDataParse> data, int type);
    void deleteMemoryData();
    void deleteTextureMemoryData();

    static std::string makeKeyByBlockID(const BlockID& id);
    // Objects held of one type.
    size_t count(int type);

  private:
    struct Pool {
        size_t limit;
        std::unordered_map<std::string, std::shared_ptr<MapViewDataParse>> data;
        std::vector<std::string> keys;  // least recently used first; a key saved twice is listed twice
    };
    Pool* pool(int type);
    // Moves the count least recently used objects into *dropped; the lock is held.
    void removeDataNums_Type(size_t count, Pool& pool, std::vector<std::shared_ptr<MapViewDataParse>>* dropped);
    static void clearPool(Pool& pool, std::vector<std::shared_ptr<MapViewDataParse>>* dropped);

    std::mutex m_memDataPoolLock;
    Pool m_dataPool{kViewLimit, {}, {}};
    Pool m_dataTexturePool{kTextLimit, {}, {}};
};
