// The memory pools of parsed blocks: view data (type 0) and text data (type 1), each a
// dictionary under the key "column.row.level" with its keys in least to most recently
// used order. The pools hand out shared objects, so a block evicted on the parse thread
// stays valid for a frame that still holds it.
#pragma once

#include <cstddef>
#include <cstdint>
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
    // The same for a block the parse thread built from what it read at `generation`
    // (generation(type) before it began). Nothing is stored, and false comes back, when
    // the pool of that type was cleared since: the block may show the style or the
    // data the clear was for. The pool keeps room for `onScreen` blocks, the blocks the
    // view covers, however many that is: with less it would evict blocks on screen and
    // build them again in an endless loop (a turned map searches a larger area).
    bool saveBuiltData(std::shared_ptr<MapViewDataParse> data, int type, uint64_t generation, size_t onScreen);
    // Counts the clears of a pool; 0 for an unknown type.
    uint64_t generation(int type);
    // Both pools; deleteTextureMemoryData: the text pool only.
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
        uint64_t generation = 0;        // clears so far
    };
    Pool* pool(int type);
    // Moves the count least recently used objects into *dropped; the lock is held.
    void removeDataNums_Type(size_t count, Pool& pool, std::vector<std::shared_ptr<MapViewDataParse>>* dropped);
    static void clearPool(Pool& pool, std::vector<std::shared_ptr<MapViewDataParse>>* dropped);
    // Stores with the lock held, into *dropped what it evicts or replaces.
    void store(Pool& pool, std::shared_ptr<MapViewDataParse> data, size_t limit,
               std::vector<std::shared_ptr<MapViewDataParse>>* dropped);

    std::mutex m_memDataPoolLock;
    Pool m_dataPool{kViewLimit, {}, {}, 0};
    Pool m_dataTexturePool{kTextLimit, {}, {}, 0};
};
