// Messages the server pushes: fetched when a push arrives, kept in "servermessage", with
// the unread count on the application icon's badge and offered to the map screens.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/db/DataBaseTemplate.h"

class EDBManger;

struct PushServerMessageInfo {
    double creattime = 0;  // the server's "send_time"; messages may share one
    std::string htmlInfo;
    std::string titleInfo;
    double time = 0;  // received, seconds since 1970
    int read = 0;
    int64_t rowId = 0;  // the stored row (db_get_allInfo); what reads, marks and deletes find
};

// How far the fetches got: the newest send time received and how many messages of that
// time the server gave, in its order. The next fetch asks from that time on again and
// passes over that many, so that one sent later in the same second is still fetched and
// one the user deleted does not come back.
struct PushServerMessageMark {
    double sendTime = 0;
    int64_t received = 0;
};

class PushServerMessageProtocol {
  public:
    virtual ~PushServerMessageProtocol() = default;
    // Non-zero lets the count go on to the next delegate.
    virtual int dealPushSysMessage(int unread) = 0;
};

class IconBarNumManger {
  public:
    static constexpr int kMax = 99;
    static IconBarNumManger& Instance();
    IconBarNumManger() = default;

    void initVal();
    void addIconNum(int n);
    void subIconNum(int ignored);
    void addIconVersionNum(int) {}
    int num();
    // Where the badge number goes (the app's icon); called outside the lock.
    void setBadgeHook(std::function<void(int)> hook);

  private:
    void showBadge(int n);

    std::mutex IconBarNumLock;  // "IconBarNumMangerLock"
    int m_num = 0;
    std::function<void(int)> badgeHook_;
};

class PushServerMessageEDB {
  public:
    static constexpr const char* kFileName = "servermessage";
    // The data folder's "servermessage".
    static PushServerMessageEDB& Instance();
    explicit PushServerMessageEDB(const std::string& path);

    bool isOpen() const { return db_.g_handle_db() != nullptr; }
    // A fresh file took the place of a damaged one at the open.
    bool wasReplaced() const { return replaced_; }
    // Rows written (0 or 1): a message stored already (the same send time, title and
    // body) is not written again.
    int db_insert_data(const PushServerMessageInfo& info);
    // The messages of one fetch (each unless stored already) and the fetch's mark (when
    // given), in one transaction: the rows written, or -1 when nothing could be written.
    int db_insert_fetched(const std::vector<PushServerMessageInfo>& infos, const PushServerMessageMark* mark);
    PushServerMessageMark db_get_mark();
    bool db_del_data(const PushServerMessageInfo& info);
    bool db_Alldel_data();
    bool db_motify_readState(const PushServerMessageInfo& info);
    // The body; none when the row is not there.
    std::unique_ptr<std::string> db_get_thml(const PushServerMessageInfo& info);
    int db_getCnt_noReadInfo();
    // Newest first, without bodies; empty when none.
    std::vector<PushServerMessageInfo> db_get_allInfo();

  private:
    int insertLocked(const PushServerMessageInfo& info);
    void migrateKeyedTable();

    std::mutex lock_;
    DataBaseTemplate db_;
    bool replaced_ = false;
};

class PushServerMessageManger {
  public:
    // A fetch asks for this many messages beyond those already received at the newest
    // send time and keeps no more; each is cut (on a whole character) to these sizes.
    static constexpr int kFetchLimit = 30;
    static constexpr size_t kMaxTitleBytes = 256;
    static constexpr size_t kMaxBodyBytes = 64 * 1024;
    static constexpr int kTimeoutSeconds = 10;
    // A full reply leaves more on the server: the next page is asked for at once, up to
    // this many pages in one fetch (the rest comes with the next push or start).
    static constexpr int kMaxPagesPerFetch = 20;

    static PushServerMessageManger& Instance();
    PushServerMessageManger(PushServerMessageEDB& store, EDBManger& settings, IconBarNumManger& badge);

    void initIconBarNum();
    // A pushed 0x4010 (main thread): fetches.
    void pushMessageSys();
    // Posts the fetch to the job pool; true when the pool took it.
    bool reviceServerMessageDataInfo();
    // The fetch itself (a job-pool worker).
    void fetch();
    // Stores the reply's messages; the largest send time in *lastTime (0 on failure).
    bool pariseServerPushMessage_lastTime(const std::string& reply, double* lastTime);
    void doMessage();
    void doSendMessageToUI();
    bool subNOReadNum(PushServerMessageInfo& info);
    void setPushServerMessageDelegate(PushServerMessageProtocol* delegate);
    void deallocPushServerMessageDelegate(PushServerMessageProtocol* delegate);
    void Locked() { PushServerLock.lock(); }
    void unLock() { PushServerLock.unlock(); }

    // Fetch jobs ended since creation, skipped ones too (tests wait on it).
    int fetchesDone() const { return fetchesDone_; }
    std::string requestText();

  private:
    // The newest send time kept and how many of its messages were received.
    PushServerMessageMark boundary();

    PushServerMessageEDB& store_;
    EDBManger& settings_;
    IconBarNumManger& badge_;
    std::mutex PushServerLock;
    std::vector<PushServerMessageProtocol*> m_delegateArray;
    bool fetchRunning_ = false;
    bool replyFull_ = false;  // the last reply parsed held just what was asked (the worker's)
    std::atomic<int> fetchesDone_{0};
};
