// The matching log: for field tests, every fix the matching service takes can be written
// to a tab-separated position log in the data folder, one dated file per start. It also
// reads the two input files that drive matching from a recorded list ("mm.input.log")
// and a route ("point.log"). Any thread; the files are written under one lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "matching/records/LocationInt.h"

// Not nested in MatchLogColumns: clang judges a nested class with member initialisers not
// default-constructible while the enclosing class is incomplete (optional::emplace() failed).
struct MatchLogResult {
    LocationInt location;  // the matched position with its bearing
    int8_t reliability = 0;
    int8_t matchDegree = 0;
    uint8_t firstMatch = 0;
    int32_t roadID = 0;
    float speed = 0;
};

// What a match record takes from the match information of a fix: the chosen match, when
// there is one, and the road ids of all candidates in their order.
struct MatchLogColumns {
    using Result = MatchLogResult;
    std::optional<Result> result;
    std::vector<int32_t> candidateRoadIds;
};

class MmLog {
  public:
    static constexpr const char* kInputLogName = "mm.input.log";
    static constexpr const char* kPointLogName = "point.log";
    static constexpr int kMaxInputLines = 100000;
    static constexpr int kFlushAfter = 10;  // a flush follows every eleventh record

    // The process's log, writing into the configuration's data folder.
    static MmLog& Instance();
    // A log writing into the folder (ending in "/"); empty: the configuration's data folder.
    explicit MmLog(std::string folder = {});
    ~MmLog();
    MmLog(const MmLog&) = delete;
    MmLog& operator=(const MmLog&) = delete;

    void initData();
    std::string logType() const;
    void setLogType(const std::string& type);

    // false when logging is on already; else a new position log is opened.
    bool startSaveLog();
    // false when logging is off; else both files are closed.
    bool stopSaveLog();
    bool m_bIsSaveLog() const { return saveLog_.load(); }
    void setM_bIsSaveLog(bool on) { saveLog_.store(on); }

    // One position record: the fix as received (before the coordinate offset) and the
    // fix that matching takes; opens the position log when none is open.
    void writeLogWithLocation_andDestLocation(const LocationInt& fix, const LocationInt& dest);
    void openLog();
    void writeNewLogWithLocation_andDestLocation(const LocationInt& fix, const LocationInt& dest);
    void closeLog();
    void close();
    // Now, local time, "yyyyMMddHHmmss".
    static std::string getLogDate();

    // The richer per-match log (no caller in the system): one record per match, opening the
    // match log when none is open. The bundle is the class name of the object given, or
    // none; the match information none when the fix has none. (Filled from the matching
    // step's GpsMatchInfo: its matchResult and the road of each candidate's node.)
    void writeLogWithLocation_andBundle_andGpsMatch_andMatchModle_andProvider_andRoadID_andShpIndex_andDis(
        const LocationInt& fix, const char* bundle, const MatchLogColumns* match, int matchMode,
        const char* provider, int roadID, int shpIndex, int dis);
    void startLog();
    void writeLogWithLocation_andBundle_andGpsMatch_andMatchResult_andMatchModle_andProvider_andRoadID_andShpIndex_andDis(
        const LocationInt& fix, const char* bundle, const MatchLogColumns* match, int matchMode,
        const char* provider, int roadID, int shpIndex, int dis);
    std::string matchLogPath() const;

    // The fixes of the data folder's "mm.input.log" in file order; lines that do not
    // read are skipped and counted in *skipped.
    std::vector<LocationInt> readLog(int* skipped = nullptr) const;
    // The two columns of "point.log"; always two lists.
    std::vector<std::vector<int32_t>> readRG(int* skipped = nullptr) const;

    // The open position log's path, or empty.
    std::string positionLogPath() const;

  private:
    std::string folder() const;
    std::FILE* openDated(const std::string& version, std::string* path);
    void counted(std::FILE* file);

    const std::string folder_;
    mutable std::mutex lock_;
    std::FILE* logFileWriter = nullptr;     // the match log
    std::FILE* newLogFileWriter = nullptr;  // the position log
    std::string newLogPath_;
    std::string logPath_;
    std::string logType_ = "01";
    std::string newLogVersion = "01";
    std::string mmLogVersion = "02";
    int writeCount = 0;
    std::atomic<bool> saveLog_{false};
};
