// The recommended-apps list, loaded page by page from the app-store service, and the
// server's switch that hides the list.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "userdata/content/ContentReplies.h"
#include "userdata/content/ContentService.h"

class EDBManger;

class UIAppStoreManger {
  public:
    static constexpr int kPerPage = 12;
    static constexpr int kTimeoutSeconds = 10;

    static UIAppStoreManger& Instance();
    explicit UIAppStoreManger(EDBManger& settings);
    ~UIAppStoreManger() { threads_.joinAll(); }

    // Starts loading the page on a thread of its own; false when it is loaded already,
    // the last page was reached, or a load runs.
    bool sendSoreRUL(int page);
    void getData(int page);
    bool parseData(std::string_view reply);
    bool getStoreData_nowPage(std::vector<Store_Info>* list, int* page);
    bool isHaveMorePage();
    // Forgets the list; a page still loading is dropped when it arrives.
    void clearData();
    bool sendqjStoreIsLockURL();
    int getqjStoreIsLock(const std::string& request);
    bool getStoreLockIsLocked();

    bool isMax();
    bool isLoading();
    void joinLoads() { threads_.joinAll(); }

  private:
    void load(int page, uint64_t generation);
    bool takePage(pellox::content::StorePageRead page);  // under the lock

    EDBManger& settings_;
    std::mutex lock;
    std::unique_ptr<std::vector<Store_Info>> m_StoreInfo;
    int m_page = 0;
    int m_totlePage = 0;
    int m_nowPage = 0;
    bool b_isMAX = false;
    bool b_avoidDoubleClick = false;
    uint64_t m_generation = 0;  // counts the clears
    pellox::content::ServiceThreads threads_;
};
