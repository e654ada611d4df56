// Speed cameras as the camera service keeps them: the block grid, one camera, a block of
// cameras, the store of blocks and the user's own cameras, and the request of the
// download thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/geo/GeoLocation.h"

// The camera block grid, filled once.
struct EeyeDownBaseInfo {
    static constexpr uint32_t kLonSpan = 1152000;  // 7.5 arc-minutes
    static constexpr uint32_t kLatSpan = 768000;   // 5 arc-minutes
    static constexpr int32_t kBaseLongitude = 184320000;  // 20 degrees east

    int8_t bVaild = 0;
    uint32_t ulBlockLonCount = 0;
    uint32_t ulBlockLatCount = 0;
    uint32_t ulBlockLonSpan = 0;
    uint32_t ulBlockLatSpan = 0;
    GeoLocation basePosition;
};

struct EeyeBlockInfo {
    static constexpr int kGuide = 0;
    static constexpr int kPrefetch = 1;

    uint32_t ulBlockX = 0;
    uint32_t ulBlockY = 0;
    int iDataType = kGuide;

    bool isEqual(const EeyeBlockInfo& other) const {
        return ulBlockX == other.ulBlockX && ulBlockY == other.ulBlockY;
    }
    bool compare(const EeyeBlockInfo& other) const { return isEqual(other); }
};

// One camera.
struct EeyeInfo {
    static constexpr uint8_t kDownloaded = 0;
    static constexpr uint8_t kUsers = 1;

    std::string strID;  // the user-data info id of a user's camera; empty for downloaded ones
    uint8_t ucOrigin = kDownloaded;
    uint8_t ucFactory = 0;
    uint8_t ucRoadLevel = 0;  // road class of the watched road
    uint8_t ucType = 0;
    uint8_t ucSpeed = 0;   // km/h, 0 when none is given
    uint16_t usAngle = 0;  // watched traffic's direction, degrees clockwise from north
    GeoLocation position;
};

struct BlockEeyeInfo {
    EeyeBlockInfo blockInfo;
    std::vector<EeyeInfo> eeyeInfoList;  // in record order
};

struct DownEeyeInfo {
    static constexpr size_t kMaxBlocks = 4;
    std::vector<BlockEeyeInfo> blockEeyeInfoList;
};

struct EeyeDataManage {
    int8_t bDownValild = 0;  // downloaded cameras may be used
    int8_t bUserValid = 0;   // the user's cameras are loaded
    std::vector<EeyeInfo> userEeyeInfoList;
    DownEeyeInfo downEeyeInfo;
};

// One block of a download request.
struct EeyeBlockSlot {
    static constexpr uint8_t kFromCache = 0x1;

    uint8_t flags = 0;
    uint16_t dataType = 0;
    uint32_t x = 0;
    uint32_t y = 0;
};

// A download request: per block its slot and its bytes (none at first).
struct EeyeDataReq {
    static constexpr int kCacheThenDownload = 0;
    static constexpr int kCacheOnly = 1;
    static constexpr int kDownloadAll = 2;
    static constexpr int kCacheThenDownloadToo = 3;

    std::vector<EeyeBlockSlot> blocks;
    std::vector<std::vector<uint8_t>> datas;
    int count = 0;
    int mode = kCacheThenDownload;

    void add(const EeyeBlockInfo& block) {
        blocks.push_back({0, static_cast<uint16_t>(block.iDataType), block.ulBlockX, block.ulBlockY});
        datas.emplace_back();
        count = static_cast<int>(blocks.size());
    }
};

// The warning in force.
struct EeyeGuideInfo {
    static constexpr uint32_t kNone = 0;
    static constexpr uint32_t kFound = 1;
    static constexpr uint32_t kAnnounced = 2;
    static constexpr uint32_t kPassed = 3;

    int8_t bValid = 0;
    uint32_t ulGuideStatus = kNone;
    EeyeInfo eeyeInfo;
    std::string strSound;
};

// A speed-limit or camera point announced ahead.
struct LimitSpeedPosInfo {
    uint16_t usType = 0;   // camera type code; 0 for a camera of the user's own
    uint16_t usLimit = 0;  // km/h, 0 none
    GeoLocation pos;
};
