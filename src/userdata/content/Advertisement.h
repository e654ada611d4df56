// Advertisements: which one suits the device is asked of the server at each start; up to
// five are kept with their pictures in "advertisement", the one to show next is named in
// the settings store, and showings are reported back.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/db/DataBaseTemplate.h"

class EDBManger;

struct AdvertisementInfo {
    std::string ID;
    std::string title;
    std::string imageData;  // the picture file's bytes
    double showTime = 0;    // ms
    int count = 0;          // showings not yet reported
};

class AdvertisementEDB {
  public:
    static constexpr const char* kFileName = "advertisement";
    static constexpr int kKept = 5;

    static AdvertisementEDB& Instance();
    explicit AdvertisementEDB(const std::string& path);

    bool isOpen() const { return db_.g_handle_db() != nullptr; }
    bool db_AdvertisementEDB_insert_data(const AdvertisementInfo& info);
    std::vector<AdvertisementInfo> db_AdvertisementEDB_get_allInfo();
    std::unique_ptr<AdvertisementInfo> db_AdvertisementEDB_get_one_allInfo(const std::string& id);
    // True when no row has the id.
    bool db_AdvertisementEDB_isAbsent(const std::string& id);
    int db_AdvertisementEDB_cnt();
    bool db_AdvertisementEDB_updatCount(const AdvertisementInfo& info);
    bool db_AdvertisementEDB_getmaxdata(int* num);
    bool db_AdvertisementEDB_getmindata(int* num);
    // Deletes the oldest row and closes the gap in the order.
    bool db_AdvertisementEDB_delete();
    // The order numbers by id, oldest first (tests).
    std::vector<std::pair<std::string, int>> order();

  private:
    bool extremeNum(const char* sql, int* num);

    std::mutex lock_;
    DataBaseTemplate db_;
};

class AdvertisementManger {
  public:
    static constexpr int kTimeoutSeconds = 10;

    static AdvertisementManger& Instance();
    AdvertisementManger(AdvertisementEDB& store, EDBManger& settings);

    std::string dealUrl();
    std::string dealPostAdvCntUrl_cnt(const std::string& id, int count);
    static std::vector<std::string> pariseAdvertisementID(std::string_view reply);
    bool pariseAdvertisementList_array(std::string_view reply, std::vector<std::string>* stored);
    bool getAdvList();
    void postToServerAdvCount();

  private:
    // The picture at the address, when it may be stored.
    static bool download(const std::string& address, std::string* bytes);

    AdvertisementEDB& store_;
    EDBManger& settings_;
    // Refreshes from two report threads at once would interleave their steps.
    std::mutex refreshLock_;
};
