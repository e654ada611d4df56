// The camera service: keeps the camera blocks round the vehicle (downloaded on a thread
// of their own through the cache) and the user's own cameras, and on every location step
// of guidance warns of the nearest camera ahead once, shows its icon and speed limit,
// and ends the warning with a tone when it has been passed. Downloaded cameras are used
// only while no route is guided; the user's own cameras always.
//
// The guidance thread runs guideEntry_guideFlag; the download runs on its own thread;
// the main thread may call upDataUserEEyeData, eraseGuideEeye and the cache clearing.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/geo/GeoRect.h"
#include "engine/os/Tuning.h"
#include "guide/eeye/EeyeRecords.h"
#include "matching/prefetch/DataPrefetchListener.h"

class EeyeGuideHost;
class RG_EeyeDataManage;
struct UFOPlainInfo;

namespace pellox::guide {
// After a download that failed, the next waits this long, doubling per failure up to the longest.
inline constexpr tuning::Wait kEeyeRetryFirst{"eeye.download.backoff", 2000};
inline constexpr tuning::Wait kEeyeRetryLongest{"eeye.download.backoff.max", 60000};
}  // namespace pellox::guide

class RG_Eeye : public DataPrefetchListener {
  public:
    static constexpr int kMaxBlocks = 4;
    static constexpr int kUpdateRadius = 3000;     // metres round the vehicle
    static constexpr uint32_t kMinMoveX256 = 2000;  // 7.8 m
    static constexpr size_t kMaxRequestBlocks = 8;
    static constexpr int kSoundSize = 256;
    // Rectangles ahead farther than this from the vehicle at a listing were passed or lie
    // on a road not taken (the prefetch looks 6000 m ahead); at most this many are kept.
    static constexpr int32_t kPrefetchRectReach = 8000;  // metres
    static constexpr size_t kMaxPrefetchRects = 512;

    static constexpr int kRequestIdle = 0;
    static constexpr int kRequestRunning = 1;
    static constexpr int kRequestDone = 2;

    // Camera type codes.
    static constexpr uint8_t kTypeEeye = 0;
    static constexpr uint8_t kTypeRedLightLast = 3;
    static constexpr uint8_t kTypeSpeedFirst = 4;
    static constexpr uint8_t kTypeSpeedLast = 6;
    static constexpr uint8_t kTypeMobileFirst = 7;
    static constexpr uint8_t kTypeMobileLast = 8;

    // The process's service on the cache of the configured data folder, made on first use.
    static RG_Eeye* Instance();
    // Waits for the process's service's download, if the service was ever made (the exit
    // path, before the network goes); makes none.
    static void JoinProcessDownload();

    // A service of its own on the cache file at the path (tests).
    explicit RG_Eeye(const std::string& cachePath);
    ~RG_Eeye() override;
    RG_Eeye(const RG_Eeye&) = delete;
    RG_Eeye& operator=(const RG_Eeye&) = delete;

    RG_EeyeDataManage& dataManage() { return *data_; }
    void setGuideHost(EeyeGuideHost* host) { host_.store(host); }

    // --- data side ---
    void getEeyeBaseInfo();
    // The blocks of the rectangle, rows south to north, columns west to east, at most
    // `most`: 0, or -1 when the grid is not filled or the rectangle reaches west of or
    // south of the grid's base.
    int getBlockListByScope_blockList_blockCnt(const GeoRect& rect, std::vector<EeyeBlockInfo>* blocks,
                                               int most) const;
    // 1 with the blocks round the vehicle listed when it has moved far enough, else 0.
    int judgeNeedUpdateEEyeData_eeyeBlocks(const UFOPlainInfo& ufo, std::vector<EeyeBlockInfo>* blocks);
    void updataUFOAroundEeyeData_guideFlag(const UFOPlainInfo& ufo, bool guiding);
    // The download thread's work.
    void requestEeyeData();
    // Puts parsed blocks into the store (at most four): 0, or -1.
    int setEeyeData(std::vector<BlockEeyeInfo> blocks);
    void getUserDataFromeEDB();
    // Forgets the user's cameras so that the next step reads them again.
    void upDataUserEEyeData();
    // The data-prefetch listener's calls (map matching's prefetch ahead of the car).
    void receiveRect(const std::vector<GeoRect>& rects) override;
    // The rectangles were ahead on the route no longer in use.
    void routeChange(uint8_t hasRoute) override;

    // --- warning side ---
    // The per-fix step of guidance: 0, or -1 when nothing was done.
    int guideEntry_guideFlag(const UFOPlainInfo* ufo, bool guiding);
    void updataGuideEeye(const UFOPlainInfo& ufo);
    void guideEeyeData(const UFOPlainInfo& ufo);
    // 0 with the nearest camera ahead in *out, else -1.
    int getCruGuideEeye_guideEeye(const UFOPlainInfo& ufo, EeyeInfo* out);
    static bool judgeGuideEeyeData_guideRect_eeyeInfo(const UFOPlainInfo& ufo, const GeoRect& rect,
                                                      const EeyeInfo& eeye);
    static bool judgeEraseEeye_eeyeInfo(const UFOPlainInfo& ufo, const EeyeInfo& eeye);
    static bool checkEeyeTypeIsGuide(const EeyeInfo& eeye);
    static int getGuideDist(int roadKind) { return roadKind == 0 ? 500 : 200; }
    static int GetGuideDistbyRoadDind(int roadKind) { return getGuideDist(roadKind); }
    // Builds the spoken text into the 256-byte buffer: 0, or -1 for no text.
    static int makeEeyeSound_eeyeInfo_sound_soundlen(const UFOPlainInfo& ufo, const EeyeInfo& eeye, char* sound,
                                                     size_t soundLen);
    static bool judgePointInAngleScope_baseAngle_destPoint_angleScope(const GeoLocation& p, int angle,
                                                                      const GeoLocation& q, int scope);
    static bool judgeDirInAngleScope_dirAngle_angleScope(int a, int b, int scope);
    static bool judgePointInDirInterzone_dirAngle_dist_targetPoint(const GeoLocation& p, int angle, int width,
                                                                   const GeoLocation& t);
    // Heading word of the vehicle (65536 a turn, anticlockwise from east) to compass
    // degrees 1..360, and compass degrees to the signed unit pi/32768 anticlockwise from east.
    static int convertMMDirToEEyeAngle(int direction);
    static int convertAngleFromEeyeToMMType(int angle);
    void addListSpeedPos();
    void deleteLimitSpeedPos();
    // Ends the warning at once, without sound.
    void eraseGuideEeye();

    // Snapshots for tests and diagnostics.
    EeyeGuideInfo guideEeye();
    EeyeDataManage dataSnapshot();
    std::vector<EeyeBlockInfo> requestList();
    std::vector<GeoRect> prefetchRects();
    int requestStatus() const { return iRequestStatus.load(); }
    GeoLocation lastUpdatePosition();
    // Waits for a running download to end (tests).
    void joinDownload();

    // Tests: the user's cameras come from the reader instead of the user-data store.
    using UserEeyeReader = std::function<std::vector<EeyeInfo>()>;
    void setUserEeyeReaderForTest(UserEeyeReader reader);
    // Tests: the matching mode (0 car) comes from the reader instead of map matching.
    using MatchModeReader = std::function<int()>;
    void setMatchModeReaderForTest(MatchModeReader reader) { matchMode_ = std::move(reader); }
    // A camera of the user's own from the user-data store's record.
    static EeyeInfo makeUserEeye(const GeoLocation& pos, int code, int speed, float dir, const std::string& infoID);

  private:
    LimitSpeedPosInfo speedPosOf(const EeyeInfo& eeye) const;
    void startDownload();
    bool carMatching() const;

    std::mutex eeyeLock;  // "EeyeGuidelLock": the store, the user list and the request lists
    std::mutex guideLock_;  // the warning in force: the guidance thread and eraseGuideEeye meet here
    EeyeDownBaseInfo eeyeBaseInfo;
    GeoLocation lastUpdataUFOPos;  // under eeyeLock: the download thread reads it
    EeyeGuideInfo guideEeye_;
    EeyeDataManage eeyeDataManage;
    std::atomic<int> iRequestStatus{kRequestIdle};
    std::vector<EeyeBlockInfo> eeyeRequestInfoList;
    std::vector<EeyeBlockInfo> eeyePrefetchInfoList;
    std::vector<GeoRect> prefetchRects_;  // oldest first
    UserEeyeReader userReader_;
    MatchModeReader matchMode_;
    std::atomic<EeyeGuideHost*> host_{nullptr};
    std::unique_ptr<RG_EeyeDataManage> data_;
    std::mutex downloadLock_;  // guards the download thread's handle
    std::thread download_;
    // Failed downloads in a row and when the last ended (steady clock, ms); said once.
    std::atomic<int> downloadFailures_{0};
    std::atomic<int64_t> lastFailureMs_{0};
    std::atomic<bool> failureSaid_{false};
    bool waitingOutFailure() const;
};
