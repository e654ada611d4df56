// The feedback chat: the user's messages and the staff's replies in "feedback3", sent and
// fetched on the job pool, identified by the device uuid.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "engine/db/DataBaseTemplate.h"

class EDBManger;
class UserRegistEDB;

struct FeedBackInfo {
    int id = 0;
    int self = 0;
    double time = 0;
    int ret = 0;  // 0 written (and replies), 1 hidden, 2 failed, 3 confirmed
    char context[1024] = {};
};

class FeedBackEDB {
  public:
    static constexpr const char* kFileName = "feedback3";
    static FeedBackEDB& Instance();
    explicit FeedBackEDB(const std::string& path);

    bool isOpen() const { return db_.g_handle_db() != nullptr; }
    // Gives the record the next id and inserts it, as one step; false when it is not kept.
    bool feedback_insert_data(FeedBackInfo* info);
    int feedback_get_cnt(bool all);
    int feedback_getmaxdata_needSucess(int* maxId, bool confirmedOnly);
    int feedback_getdata_start_total_cnt(FeedBackInfo* out, int offset, int limit, int* count);
    bool feedback_getdatabyID_ID(FeedBackInfo* out, int id);
    bool feedback_getdata_success_cnt(FeedBackInfo* out, int* count);
    bool feedback_delete_failure(int state);
    bool feedback_motify_ret_iId(int state, int id);
    bool feedback_motify_time_iId(double time, int id);

  private:
    std::mutex sqliteLock;
    DataBaseTemplate db_;
};

class UIUserFeedBack {
  public:
    static constexpr int kShown = 16;
    static constexpr int kTimeoutSeconds = 10;

    static UIUserFeedBack& Instance();
    UIUserFeedBack(FeedBackEDB& store, EDBManger& settings, UserRegistEDB& ids);

    // A pushed 0x400F (main thread).
    void serverToClientMessage();
    bool receiveFeedDataIsSync(bool onJobPool);
    bool sendMessage(const std::string& text);
    bool sendToServer_ID(const std::string& request, int id);
    int getFeedCnt();
    bool getFeedBackData_icnt(FeedBackInfo* out, int* count);
    void deleteFailFeedBack();
    void deleteFailFeedBackOne(int id);
    void Locked() { FeedBackLock.lock(); }
    void unLock() { FeedBackLock.unlock(); }

    // The jobs' work.
    bool receiveReplies();
    bool sendNow(const std::string& request, int id);
    std::string fetchRequestText();

    // Sends and reply fetches ended since creation, skipped fetches too (tests wait on them).
    int sendsDone() const { return sendsDone_; }
    int fetchesDone() const { return fetchesDone_; }

  private:
    std::string uuid();

    FeedBackEDB& store_;
    EDBManger& settings_;
    UserRegistEDB& ids_;
    std::mutex FeedBackLock;
    bool fetchRunning_ = false;
    std::atomic<int> sendsDone_{0};
    std::atomic<int> fetchesDone_{0};
};
