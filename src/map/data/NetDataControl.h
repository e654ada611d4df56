// The download of blocks that neither store holds: one thread that sends the queued
// requests in batches of at most ten blocks as one service request and stores each
// block in the block cache as soon as its bytes have arrived. A view block the cache
// cannot take is parsed into memory instead. A block that did not come (no answer, an
// error status, missing from the reply, or not usable) stays queued while it is wanted
// and is asked for again after a back-off that doubles with each failure; a failure is
// reported once on the console until downloads work again.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/os/Tuning.h"
#include "map/data/BlockWorker.h"
#include "map/grid/BlockID.h"

class MemoryDataPool;
class SqliteDataPool;

namespace pellox::map {
inline constexpr tuning::Wait kBlockDownloadTimeout{"map.download.timeout", 20000};
// The wait before a block that failed once is asked for again; it doubles with every
// further failure up to the longest back-off.
inline constexpr tuning::Wait kBlockRetryFirst{"map.download.backoff", 1000};
inline constexpr tuning::Wait kBlockRetryLongest{"map.download.backoff.max", 60000};
}  // namespace pellox::map

class NetDataControl {
  public:
    static constexpr size_t kBatchLimit = 10;

    // The process's download, created once with its thread.
    static NetDataControl* Instance();

    // Stores into `store`; view blocks the store does not take go into `memory` when
    // given. The thread runs only when asked for (tests drive the passes themselves
    // otherwise). Its event flag is its own, apart from the process's.
    NetDataControl(SqliteDataPool& store, bool startThread, MemoryDataPool* memory = nullptr);
    NetDataControl(const NetDataControl&) = delete;
    NetDataControl& operator=(const NetDataControl&) = delete;

    // Queues a block unless an equal one is queued or the cache holds it: prefetches at
    // the back, others at the front. Wakes the thread either way. A block is handed over
    // after the stores were read without it; a batch that stored it in between has left
    // the queue, so the cache (and for a view request the memory a block the cache
    // refused went to) is asked again under the queue's lock, and a view request found
    // there asks for a redraw instead, which asks for the block again.
    void addReqDownloadBlockID(const BlockID& id);
    // The same for a block whose cached record did not parse (the parse thread dropped
    // it): fetched again at once the first time, it counts as a failure of the block, so
    // a server that keeps sending a bad block is asked for it with the back-off.
    void addDamagedBlock(const BlockID& id);
    void removeAllPrefetchTask();
    void sendEvent(uint32_t bits);

    // Passes until no batch is left to send now; with requests waiting out a back-off the
    // thread wakes again when the first one ends.
    void downloadDataFromService();
    // Step one of a pass: the next batch from the first ten queued requests that are not
    // waiting out a back-off; view requests that left the view are dropped from the
    // queue on the way.
    std::vector<BlockID> nextBatch();
    // Sends one batch and stores its blocks; each request's iReqStatus tells what came of
    // it (BlockReply.h). The result of the request: 0, or -1 when it failed or the server
    // answered an error status.
    int downData(std::vector<BlockID>& batch);
    static std::string make_map_url(const std::vector<BlockID>& batch);

    std::vector<BlockID> queued();
    // How many times in a row the block failed (0 when it has not, or long ago).
    int failures(const BlockID& id);

  private:
    using Clock = std::chrono::steady_clock;
    struct Failure {
        int count = 0;
        Clock::time_point retryAt;
        Clock::time_point last;
    };

    // The process's download waits on "netDataEvent".
    NetDataControl(SqliteDataPool& store, bool startThread, MemoryDataPool* memory, const std::string& eventName);
    // After a batch: what arrived leaves the queue, what did not stays with its back-off.
    // The first failing batch since one came whole is reported once (outside the lock).
    void settleBatch(const std::vector<BlockID>& batch, const char* reason);
    bool settleBatchLocked(const std::vector<BlockID>& batch, const char* reason);
    // With the lock held.
    void recordFailureLocked(const BlockID& id, Clock::time_point now, bool firstAtOnce);
    bool waitingLocked(const BlockID& id, Clock::time_point now) const;
    // A view block whose record the cache did not take, parsed into memory: true when kept.
    bool keepInMemory(const BlockID& id, const uint8_t* record, size_t length, uint64_t generation);

    SqliteDataPool& store_;
    MemoryDataPool* memory_;
    std::deque<BlockID> m_ReqBlockIDArray;
    std::unordered_map<std::string, Failure> failures_;  // by memory key; under m_NetDataLock
    bool failureReported_ = false;                        // under m_NetDataLock
    std::mutex m_NetDataLock;
    BlockWorker worker_;  // last: joined first
};
