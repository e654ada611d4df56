/*
 * Keeps road-network blocks in memory, in a map keyed by column and row. Callers ask which blocks
 * are missing, save those they have read, and then look them up singly or by rectangle. Blocks are
 * handed out as shared pointers, so one in use outlives its removal from the pool. Old blocks are
 * dropped by their last use time, and only when a save finds the pool too large.
 */
#include "matching/store/MemoryData.h"

#include <chrono>

#include "matching/network/makeBlockData.h"

MemoryData* MemoryData::Instance() {
    // Never destroyed: the matching threads may still read it while the process exits.
    static MemoryData* pool = new MemoryData();
    return pool;
}

MemoryData::MemoryData() = default;

// The dot keeps the pairs apart: 1 and 23 give "1.23", 12 and 3 give "12.3".
std::string MemoryData::makeKeyByXY_y(int32_t column, int32_t row) {
    return std::to_string(column) + "." + std::to_string(row);
}

std::string MemoryData::makeKeyByBlockID(const BlockDataID& id) {
    return makeKeyByXY_y(id.m_iIndexX, id.m_iIndexY);
}

double MemoryData::now() const {
    if (clock_) return clock_();
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void MemoryData::setClockForTest(std::function<double()> clock) {
    std::lock_guard<std::mutex> guard(m_memDataPoolLock);
    clock_ = std::move(clock);
}

std::shared_ptr<BlockDataID> MemoryData::getDataByBlockID(const BlockDataID& id) {
    return getBlockID_y(id.m_iIndexX, id.m_iIndexY);
}

// A lookup does not renew the use time, so it does not protect a block from being trimmed;
// calcNoReadBlockIds() does.
std::shared_ptr<BlockDataID> MemoryData::getBlockID_y(int32_t column, int32_t row) {
    std::lock_guard<std::mutex> guard(m_memDataPoolLock);
    const auto it = m_dataPool.find(makeKeyByXY_y(column, row));
    return it == m_dataPool.end() ? nullptr : it->second;
}

// Takes no lock, so that saveDataToMemory() can call it with the lock held; other callers use
// isExitMemoryLockData().
bool MemoryData::isExitMemoryData(const BlockDataID& id) const {
    return m_dataPool.count(makeKeyByBlockID(id)) != 0;
}

std::shared_ptr<BlockDataID> MemoryData::isInMemoryData(const BlockDataID& id) const {
    const auto it = m_dataPool.find(makeKeyByBlockID(id));
    return it == m_dataPool.end() ? nullptr : it->second;
}

void MemoryData::reSaveBlockIDTime(const std::string& key) {
    const auto it = m_dataPool.find(key);
    if (it != m_dataPool.end()) it->second->m_dateUseTime = now();
}

// The caller must hold the lock. Blocks exactly kUnusedSeconds old stay.
void MemoryData::removeNoUseData() {
    const double oldest = now() - kUnusedSeconds;
    std::erase_if(m_dataPool, [oldest](const auto& entry) { return entry.second->m_dateUseTime < oldest; });
}

// Returns 1 in every case, also for null or a block already held, where the existing one stays.
// The new block's use time is stored as it came.
int MemoryData::saveDataToMemory(std::shared_ptr<BlockDataID> entry) {
    if (!entry) return 1;
    std::vector<std::shared_ptr<BlockDataID>> dropped;  // released after the lock
    std::lock_guard<std::mutex> guard(m_memDataPoolLock);
    if (isExitMemoryData(*entry)) return 1;
    if (m_dataPool.size() > kTrimAbove) {
        // Every block gets an extra reference first, because it is not yet known which will go. If
        // none is old enough, the pool simply grows past kTrimAbove.
        for (auto& e : m_dataPool) dropped.push_back(e.second);
        removeNoUseData();
    }
    m_dataPool.emplace(makeKeyByBlockID(*entry), std::move(entry));
    return 1;
}

// Marks the blocks held as used now and returns the others in the order asked.
std::vector<BlockDataID> MemoryData::calcNoReadBlockIds(const std::vector<BlockDataID>& ids) {
    std::vector<BlockDataID> missing;
    std::lock_guard<std::mutex> guard(m_memDataPoolLock);
    // Asked at every fix: the clock is read once for all the blocks.
    const double time = now();
    for (const BlockDataID& id : ids) {
        const auto it = m_dataPool.find(makeKeyByBlockID(id));
        if (it != m_dataPool.end())
            it->second->m_dateUseTime = time;
        else
            missing.push_back(id);
    }
    return missing;
}

std::vector<std::shared_ptr<BlockDataID>> MemoryData::selectFirstMatchBlocks(const GeoRect& rect) {
    std::vector<std::shared_ptr<BlockDataID>> found;
    std::lock_guard<std::mutex> guard(m_memDataPoolLock);
    for (const auto& [key, entry] : m_dataPool) {
        if (makeBlockData::getRect(*entry).rectInRect(rect)) found.push_back(entry);
    }
    return found;
}

int MemoryData::isExitMemoryLockData(const BlockDataID& id) {
    std::lock_guard<std::mutex> guard(m_memDataPoolLock);
    return isExitMemoryData(id) ? 1 : 0;
}

void MemoryData::deleteMemoryData() {
    std::map<std::string, std::shared_ptr<BlockDataID>> dropped;
    std::lock_guard<std::mutex> guard(m_memDataPoolLock);
    // The swapped-out map is declared before the guard, so its blocks are released after the lock
    // is.
    dropped.swap(m_dataPool);
}

size_t MemoryData::count() {
    std::lock_guard<std::mutex> guard(m_memDataPoolLock);
    return m_dataPool.size();
}
