// The download of blocks that neither store holds: one thread that sends the queued
// requests in batches of at most ten blocks as one service request and stores each
// block in the block cache as soon as its bytes have arrived.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "engine/os/Tuning.h"
#include "map/data/BlockWorker.h"
#include "map/grid/BlockID.h"

class SqliteDataPool;

namespace pellox::map {
inline constexpr tuning::Wait kBlockDownloadTimeout{"map.download.timeout", 20000};
}

class NetDataControl {
  public:
    static constexpr size_t kBatchLimit = 10;

    // The process's download, created once with its thread.
    static NetDataControl* Instance();

    // Stores into `store`; the thread runs only when asked for (tests drive the passes
    // themselves otherwise). Its event flag is its own, apart from the process's.
    NetDataControl(SqliteDataPool& store, bool startThread);
    NetDataControl(const NetDataControl&) = delete;
    NetDataControl& operator=(const NetDataControl&) = delete;

    // Queues a block unless an equal one is queued or the cache holds it: prefetches at
    // the back, others at the front. Wakes the thread either way. A block is handed over
    // after the stores were read without it; a batch that stored it in between has left
    // the queue, so the cache is asked again under the queue's lock, and a view request
    // found there asks for a redraw instead, which asks for the block again.
    void addReqDownloadBlockID(const BlockID& id);
    void removeAllPrefetchTask();
    void sendEvent(uint32_t bits);

    // Passes until a batch comes out empty.
    void downloadDataFromService();
    // Step one of a pass: the next batch from the first ten queued requests; view
    // requests that left the view are dropped from the queue on the way.
    std::vector<BlockID> nextBatch();
    // Sends one batch and stores its blocks; the result of the request (0 or -1).
    int downData(std::vector<BlockID>& batch);
    static std::string make_map_url(const std::vector<BlockID>& batch);

    std::vector<BlockID> queued();

  private:
    // The process's download waits on "netDataEvent".
    NetDataControl(SqliteDataPool& store, bool startThread, const std::string& eventName);
    void removeBatch(const std::vector<BlockID>& batch);

    SqliteDataPool& store_;
    std::deque<BlockID> m_ReqBlockIDArray;
    std::mutex m_NetDataLock;
    BlockWorker worker_;  // last: joined first
};
