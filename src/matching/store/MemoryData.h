// The memory pool of parsed road-network blocks, keyed "column.row". An entry's use
// time is refreshed whenever a fix asks for its block; once the pool holds more than 16
// entries, saving another first drops every entry unused for more than 60 s. Entries are
// shared: one dropped while matching still holds its roads stays valid for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/geo/GeoRect.h"
#include "matching/network/BlockDataID.h"

class MemoryData {
  public:
    static constexpr size_t kTrimAbove = 16;
    static constexpr double kUnusedSeconds = 60.0;

    // The process's pool, created on first use.
    static MemoryData* Instance();

    MemoryData();
    MemoryData(const MemoryData&) = delete;
    MemoryData& operator=(const MemoryData&) = delete;

    std::shared_ptr<BlockDataID> getDataByBlockID(const BlockDataID& id);
    std::shared_ptr<BlockDataID> getBlockID_y(int32_t column, int32_t row);
    // Adds a parsed entry unless one of the same column and row is there; 1.
    int saveDataToMemory(std::shared_ptr<BlockDataID> entry);
    // The ids the pool does not hold; those it holds are marked used now.
    std::vector<BlockDataID> calcNoReadBlockIds(const std::vector<BlockDataID>& ids);
    // The entries whose block rectangle shares a point with the rectangle.
    std::vector<std::shared_ptr<BlockDataID>> selectFirstMatchBlocks(const GeoRect& rect);
    int isExitMemoryLockData(const BlockDataID& id);
    void deleteMemoryData();
    size_t count();

    static std::string makeKeyByBlockID(const BlockDataID& id);
    static std::string makeKeyByXY_y(int32_t column, int32_t row);

    // Tests: the clock of use times (seconds since 1970); null restores the system clock.
    void setClockForTest(std::function<double()> clock);

    int poolSize = 0;  // not used

  private:
    // With the lock held.
    bool isExitMemoryData(const BlockDataID& id) const;
    std::shared_ptr<BlockDataID> isInMemoryData(const BlockDataID& id) const;
    void reSaveBlockIDTime(const std::string& key);
    void removeNoUseData();
    double now() const;

    std::mutex m_memDataPoolLock;
    std::map<std::string, std::shared_ptr<BlockDataID>>
        m_dataPool;  // ordered: searches see blocks in one order
    std::function<double()> clock_;
};
