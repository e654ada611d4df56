// The block manager: the front through which the map control, the prefetch and the
// data-version check reach the block supply. It answers from the memory pools at once
// and queues every miss for the parse thread, which reads the stores or has the
// download fetch the block; a redraw request follows once the block is in memory.
#pragma once

#include <memory>
#include <vector>

#include "map/grid/BlockID.h"

class MapViewDataParse;
class MapViewDataParseControl;
class MemoryDataPool;
class NetDataControl;
class SqliteDataPool;

class BMKMapDataMng {
  public:
    using Blocks = std::vector<std::shared_ptr<MapViewDataParse>>;

    // Creates, once, the block manager with the stores, the memory pools and the
    // started download and parse threads.
    static BMKMapDataMng* Instance();
    // Stops both threads and drops every single instance of the block supply (tests,
    // and a process that shuts down in order). No other thread may use it meanwhile.
    static void Release();

    // The view data in memory, in the order asked, misses left out; each miss is queued.
    Blocks getData(const std::vector<BlockID>& ids);
    // The same for text data.
    Blocks getTextData(const std::vector<BlockID>& ids);
    // Text data asked for as soon as the blocks' view data is read (the first screen).
    void askTextOnceViewIn(const std::vector<BlockID>& ids);
    // type 0 view data, 1 text data; null after queuing the request.
    std::shared_ptr<MapViewDataParse> getDataByBlockID_Type(const BlockID& id, int type);
    // Whether the view data is in memory; otherwise queues it.
    bool isExitByBlockID(const BlockID& id);
    void reqPrefetchDatas(const std::vector<BlockID>& ids);

    void clearTextureMemData();
    void clearMemData();
    // Also empties the block cache.
    void clearViewData();
    void removeAllPrefetchTask();
    void setIsNotUserAppData();

    BMKMapDataMng(SqliteDataPool& stores, MemoryDataPool& memory, NetDataControl& download,
                  MapViewDataParseControl& parse)
        : stores_(stores), memory_(memory), download_(download), parse_(parse) {}

  private:
    Blocks get(const std::vector<BlockID>& ids, int type);

    SqliteDataPool& stores_;
    MemoryDataPool& memory_;
    NetDataControl& download_;
    MapViewDataParseControl& parse_;
};
