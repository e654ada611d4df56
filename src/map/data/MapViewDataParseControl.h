// The parse thread: it serves queued requests for a block's view data (type 0) from
// the read-only store or the block cache, hands blocks that neither has to the
// download, and makes text data (type 1) from view data already in memory. Requests
// for the current view go first, newest first; prefetches after them, oldest first.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "map/data/BlockWorker.h"
#include "map/grid/BlockID.h"

class MemoryDataPool;
class NetDataControl;
class SqliteDataPool;

class MapViewDataParseControl {
  public:
    // The process's parse thread, created once and started.
    static MapViewDataParseControl* Instance();

    // The thread runs only when asked for (tests drive the loops themselves otherwise).
    // Its event flag is its own, apart from the process's.
    MapViewDataParseControl(SqliteDataPool& stores, MemoryDataPool& memory, NetDataControl& download,
                            bool startThread);
    MapViewDataParseControl(const MapViewDataParseControl&) = delete;
    MapViewDataParseControl& operator=(const MapViewDataParseControl&) = delete;

    // type 0 view data, 1 text data. A request for the block being served, or for one
    // already waiting, is dropped.
    void addReqParseBlockID_Type(const BlockID& id, int type);
    // Text requests for blocks whose view data is still queued or being read, made as soon
    // as it is in (the first screen, which no frame asks for again yet). A block whose view
    // data is in memory already gets its text request at once.
    void addReqTextOnceViewIn(const std::vector<BlockID>& ids);
    void removeAllPrefetchTask();
    void sendEvent(uint32_t bits);

    // The thread's two loops: view requests until none is left, then text requests
    // while no view request waits.
    void parseData();
    void parsePointData();

    std::vector<BlockID> queued(int type);
    std::optional<BlockID> parsing();

  private:
    // The process's parse thread waits on "ParseDataCondition".
    MapViewDataParseControl(SqliteDataPool& stores, MemoryDataPool& memory, NetDataControl& download,
                            bool startThread, const std::string& eventName);
    // Takes the first request of the queue (and drops its equals) as the one being served.
    bool takeFirst(std::deque<BlockID>& queue, BlockID* out);
    void doneParsing();
    // The view data of the block were read (saved or not): a text request held for it goes.
    void viewRead(const BlockID& id, bool saved);
    // Drops a cache row that does not parse; the first is reported on the console.
    void dropDamagedRow(const BlockID& id);

    SqliteDataPool& stores_;
    MemoryDataPool& memory_;
    NetDataControl& download_;
    std::deque<BlockID> m_ParseArray;
    std::deque<BlockID> m_ParsePointDataArray;
    std::deque<BlockID> m_TextAfterView;  // see addReqTextOnceViewIn
    std::mutex m_ParseDataLock;
    std::optional<BlockID> BlockIDParseing;
    std::atomic<bool> damagedReported_{false};
    BlockWorker worker_;  // last: joined first
};
