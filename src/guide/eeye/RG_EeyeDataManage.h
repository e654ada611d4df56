// The camera cache "eeye" (downloaded blocks kept across runs, one row per block) and
// the download of camera blocks from the camera service. Keys and bytes go into the
// statements as bound parameters; a file that cannot be opened leaves no cache, so that
// every cache operation fails and every block is downloaded.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "guide/eeye/EeyeRecords.h"

class DataBaseTemplate;
struct ChunkStruct;

class RG_EeyeDataManage {
  public:
    static constexpr const char* kFileName = "eeye";
    static constexpr size_t kRequestSize = 1024;
    static constexpr int kTimeoutSeconds = 10;

    // Opens (creating) the cache at the path; an empty path opens none.
    explicit RG_EeyeDataManage(const std::string& path);
    ~RG_EeyeDataManage();
    RG_EeyeDataManage(const RG_EeyeDataManage&) = delete;
    RG_EeyeDataManage& operator=(const RG_EeyeDataManage&) = delete;

    // Opens (or creates) the cache: 0, or -1 when there is none.
    int initData();
    bool isOpen() const;

    // Fills the request from the cache and the server as its mode says (0 and 3 cache
    // first, then the rest from the server; 1 cache only; 2 all from the server). The
    // reply record is emptied first. 0, or -1 for a missing record, no blocks, a bad mode
    // or a failed download.
    int getEeyeData_netResult(EeyeDataReq* request, ChunkStruct* reply);
    // "10050001blk=x.y,x.y&mintype=mintype&key=...&vercode=98": the blocks that did not
    // come from the cache.
    static std::string makeEeyeUrl_dataReq(const EeyeDataReq& request);
    // Sends the text: 0, or -1 with the reply record emptied.
    static int getRGEeye_nteReslt(const std::string& url, ChunkStruct* reply);
    static int getRGEasy_netReslt_zip_timeOut(const std::string& url, ChunkStruct* reply, int zip, int timeout);
    // Writes the downloaded blocks (not from the cache, with bytes) in one transaction; a
    // block already stored keeps its row. 0, or -1.
    int saveRGData(const EeyeDataReq& request);
    // Deletes every cached block: 0, or -1.
    int clearData();
    // The process's cache (of RG_Eeye::Instance): for the data-version check and the facade.
    static int clearRGEyeeData();

    // "x.y".
    static std::string makeKey(uint32_t x, uint32_t y);
    // The bytes of a cached block, or none (also for a row that is no block of that key).
    bool readBlock(uint32_t x, uint32_t y, std::vector<uint8_t>* out);

  private:
    void readCache(EeyeDataReq* request);

    std::string path_;
    std::mutex lock_;
    std::unique_ptr<DataBaseTemplate> db_;
};

// The download thread's two steps on the cache and the server.
class RG_DataRequest {
  public:
    static int requestLoadEeyeData_netResult(RG_EeyeDataManage& data, EeyeDataReq* request, ChunkStruct* reply) {
        return data.getEeyeData_netResult(request, reply);
    }
    static int requestSaveEeyeData(RG_EeyeDataManage& data, const EeyeDataReq& request) {
        data.saveRGData(request);
        return 0;
    }
};
