// The road-network downloader: a queue of blocks that neither the memory pool nor the
// cache holds, and a thread that fetches them from the server, up to ten per request,
// stores them in the cache and parses those that matching needs into the pool. Matching
// never waits for it: a fix asks for the 3 x 3 blocks round it and goes on with what
// the pool has.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/os/EventWorker.h"
#include "engine/os/Tuning.h"
#include "matching/network/BlockDataID.h"

struct LocationInt;
class MemoryData;
class SqlitePool;

namespace pellox::matching {
inline constexpr tuning::Wait kRoadNetDownloadTimeout{"matching.download.timeout", 20000};
// A block that did not come is asked for again after this, doubling per failure up to the longest.
inline constexpr tuning::Wait kRoadNetRetryFirst{"matching.download.backoff", 1000};
inline constexpr tuning::Wait kRoadNetRetryLongest{"matching.download.backoff.max", 60000};
}

// Told of every block a reply delivered.
class NetWorkDelegate {
  public:
    virtual ~NetWorkDelegate() = default;
    virtual void downLoadSuccess_data(const BlockDataID& id, const uint8_t* data, size_t length) = 0;
};

class NetWork {
  public:
    static constexpr size_t kBatchLimit = 10;
    static constexpr uint32_t kWorkBit = EventWorker::kWorkBit;
    static constexpr uint32_t kQuitBit = EventWorker::kQuitBit;
    // Cached values longer than this are bodies for the prefetch; shorter ones, the
    // placeholder of a block without roads among them, are downloaded again.
    static constexpr size_t kPrefetchMinCached = 10;
    // Delivered blocks kept in memory while the cache refuses them.
    static constexpr size_t kKeptLimit = 512;

    // The process's downloader on the process's pool and cache, its thread started.
    static NetWork* Instance();
    // Stops the process's downloader and closes its cache; the next Instance() makes them
    // anew from the configured folder (tests, and the end of the process).
    static void Release();

    // A downloader of its own (tests): its thread, on an event flag of its own, starts
    // only when asked for.
    NetWork(MemoryData& pool, SqlitePool& cache, bool startThread);
    NetWork(const NetWork&) = delete;
    NetWork& operator=(const NetWork&) = delete;

    // Brings the 3 x 3 blocks round the position into the pool from the cache, and
    // queues those the cache lacks.
    void make(const LocationInt& position);
    // 1 when the cache holds a body for the block (parsed into the pool), else 0 with
    // the block queued.
    int getDataFormSql(const BlockDataID& id);
    // Queues every block the cache has no value for.
    void reqPrefetchData(const std::vector<BlockDataID>& ids);
    // Queues a block once: a prefetch at the back, any other at the front. Wakes the thread.
    void addReqDownloadBlockID(const BlockDataID& id);
    void removeAllPrefetchTask();
    // Empties the queue, the pool and the cache.
    void clearMMData();

    // The block of the position first, then its eight neighbours anticlockwise from the
    // north-west.
    static std::vector<BlockDataID> calcBlockIDs(const LocationInt& position);
    std::vector<BlockDataID> calcNoReadBlockIds(const std::vector<BlockDataID>& ids);
    // A pool entry of the block with its parsed body; none for a malformed body.
    static std::shared_ptr<BlockDataID> parseData_blockID(const uint8_t* body, size_t size,
                                                          const BlockDataID& id);
    // "10010001blk=x.y,x.y,...".
    static std::string make_mapmatch_url(const std::vector<BlockDataID>& ids);

    void setNewWorkDele(NetWorkDelegate* listener) { dele_.store(listener); }
    void setDele(NetWorkDelegate* listener) { dele_.store(listener); }
    NetWorkDelegate* dele() const { return dele_.load(); }
    uint8_t getIsProcessData() const { return IsProcessData.load(); }
    void setIsProcessData(uint8_t value) { IsProcessData.store(value); }

    void sendEvent(uint32_t bits);
    // One pass of the thread: batches until the queue is empty.
    void downloadDataFromService();
    // Sends one batch and stores what came: the request's result, 0 or -1.
    int downData(std::vector<BlockDataID>& batch);
    // Splits a reply into the cache and the pool, marking the delivered ids.
    void dealPartdata_data(const uint8_t* reply, size_t length, std::vector<BlockDataID>& batch);

    std::vector<BlockDataID> queued();
    // Blocks wait for the thread to fetch them (never true without the thread).
    bool fetching();

  private:
    NetWork(MemoryData& pool, SqlitePool& cache, bool startThread, const std::string& eventName);
    // Parses a cached body into the pool; a cached body that does not parse is removed,
    // so that the block is downloaded again. False when nothing went into the pool.
    bool loadCached(const BlockDataID& id, const std::vector<uint8_t>& body);
    // Stores one reply entry for the id; false when its body was refused.
    bool storeEntry(BlockDataID& id, const uint8_t* body, size_t size);
    // What the cache could not take stays here; says so once.
    void keep(const BlockDataID& id, const uint8_t* body, size_t size);
    // A kept body of the block, or none.
    std::shared_ptr<const std::vector<uint8_t>> kept(const BlockDataID& id);
    // Ids that did not come wait out a back-off before they are queued again.
    void settleBatch(const std::vector<BlockDataID>& batch, int rc);
    bool waitingOut(const BlockDataID& id);
    std::vector<BlockDataID> nextBatch();
    void removeBatch(const std::vector<BlockDataID>& batch);

    MemoryData& pool_;
    SqlitePool& cache_;
    const bool threaded_;
    std::deque<BlockDataID> m_ReqBlockIDArray;
    std::mutex m_NetDataLock;
    // Blocks the cache marked as holding no roads (column, row), under m_NetDataLock:
    // known from the first look, not looked up again at every fix.
    std::set<std::pair<int32_t, int32_t>> emptyBlocks_;
    std::atomic<NetWorkDelegate*> dele_{nullptr};
    std::atomic<uint8_t> IsProcessData{0};

    using Key = std::pair<int32_t, int32_t>;
    struct Failure {
        int count = 0;
        std::chrono::steady_clock::time_point last;
    };
    std::mutex m_keptLock;  // kept_, keptOrder_, failures_ and the flags said once
    std::map<Key, std::shared_ptr<const std::vector<uint8_t>>> kept_;
    std::deque<Key> keptOrder_;
    std::map<Key, Failure> failures_;
    bool cacheFailureSaid_ = false;
    bool downloadFailureSaid_ = false;
    EventWorker worker_;  // last: joined first
};
