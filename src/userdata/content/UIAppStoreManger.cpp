/*
 * Loads the recommended-apps list page by page into memory, and saves the server's switch for
 * hiding it. sendSoreRUL claims the single loading slot and runs load on a thread, which fetches
 * and parses without the lock, then takes it to append the page and free the slot, and last sends
 * an event. clearData raises m_generation, so a load begun before it finds its number out of date
 * and leaves the new list alone.
 */
#include "userdata/content/UIAppStoreManger.h"

#include "engine/config/Config.h"
#include "engine/net/ServiceCodes.h"
#include "engine/net/UINetDeal.h"
#include "engine/settings/EDBManger.h"
#include "engine/settings/EDBSettingSlot.h"
#include "platform/life/WayOut.h"

namespace {

std::string appStoreBase() {
    const char* base = UPF_Config_GetAppStoreURL();
    return base ? base : "";
}

}  // namespace

UIAppStoreManger& UIAppStoreManger::Instance() {
    static UIAppStoreManger instance(EDBManger::Instance());
    [[maybe_unused]] static const bool joined =
        (pellox::life::atWayOut(pellox::life::Stage::kContent, "app boutique", [] { instance.joinLoads(); }), true);
    return instance;
}

UIAppStoreManger::UIAppStoreManger(EDBManger& settings) : settings_(settings) {}

// b_avoidDoubleClick is set under the same lock that tested it, so two quick calls can't both
// start a load. With page 2 loaded, asking for 2 again gives false and asking for 3 starts one.
bool UIAppStoreManger::sendSoreRUL(int page) {
    uint64_t generation = 0;
    {
        std::lock_guard guard(lock);
        if (m_page >= page || b_isMAX || b_avoidDoubleClick) return false;
        b_avoidDoubleClick = true;
        generation = m_generation;
    }
    threads_.start([this, page, generation] { load(page, generation); });
    return true;
}

// Loads on the calling thread, without the checks sendSoreRUL makes.
void UIAppStoreManger::getData(int page) {
    uint64_t generation = 0;
    {
        std::lock_guard guard(lock);
        generation = m_generation;
    }
    load(page, generation);
}

void UIAppStoreManger::load(int page, uint64_t generation) {
    // Page 2 is asked for as pageinfo=2,12.
    const std::string url = appStoreBase() + "store/api/apps/categories/IOSNAVI_RECOMMEND/?pageinfo=" +
                            std::to_string(page) + "," + std::to_string(kPerPage);
    std::string reply;
    const bool got = UINetDeal::Instance()->sendRequest_body_returnData(url.c_str(), nullptr, &reply);
    pellox::content::StorePageRead read;
    if (got) read = pellox::content::readStorePage(reply, appStoreBase());
    bool ok = false;
    {
        // A stale load also leaves b_avoidDoubleClick as it is, since the flag may by now belong
        // to a load started after the clear, and it sends no event.
        std::lock_guard guard(lock);
        // The list was cleared while this page loaded: it belongs to nobody now.
        if (generation != m_generation) return;
        ok = got && takePage(std::move(read));
        if (ok) m_page = page;
        b_avoidDoubleClick = false;
    }
    // Sent after the lock is released: a handler that reads the list takes the same mutex, which
    // isn't recursive.
    pellox::content::fireBridgeEvent(ok ? EVENT_ID_RECOMMEND_LIST_LOADED : EVENT_ID_RECOMMEND_LIST_FAILED);
}

bool UIAppStoreManger::parseData(std::string_view reply) {
    pellox::content::StorePageRead page = pellox::content::readStorePage(reply, appStoreBase());
    std::lock_guard guard(lock);
    return takePage(std::move(page));
}

// Without a header nothing changes. With a header but no data the page numbers are taken and the
// result is still false, so load doesn't advance m_page.
bool UIAppStoreManger::takePage(pellox::content::StorePageRead page) {
    if (!page.header) return false;
    m_nowPage = page.number;
    m_totlePage = page.numPages;
    if (!page.data) return false;
    if (page.last) b_isMAX = true;
    if (!page.entries.items.empty()) {
        if (!m_StoreInfo) m_StoreInfo = std::make_unique<std::vector<Store_Info>>();
        for (Store_Info& s : page.entries.items) m_StoreInfo->push_back(std::move(s));
    }
    return page.ok;
}

bool UIAppStoreManger::getStoreData_nowPage(std::vector<Store_Info>* list, int* page) {
    std::lock_guard guard(lock);
    // Filled in even when there is no list and the call returns false.
    if (page) *page = m_nowPage;
    if (!m_StoreInfo) return false;
    if (list) *list = *m_StoreInfo;
    return true;
}

bool UIAppStoreManger::isHaveMorePage() {
    std::lock_guard guard(lock);
    return m_nowPage < m_totlePage;
}

void UIAppStoreManger::clearData() {
    std::lock_guard guard(lock);
    m_StoreInfo.reset();
    ++m_generation;
    m_page = 0;
    b_isMAX = false;
    b_avoidDoubleClick = false;
}

bool UIAppStoreManger::isMax() {
    std::lock_guard guard(lock);
    return b_isMAX;
}

bool UIAppStoreManger::isLoading() {
    std::lock_guard guard(lock);
    return b_avoidDoubleClick;
}

bool UIAppStoreManger::sendqjStoreIsLockURL() {
    using pellox::content::enc;
    const std::string request = std::string(pellox::net::kServiceStoreSwitch) + "qjstore/" +
                                enc(pellox::content::serviceKey()) + "/" +
                                enc(pellox::content::contentLinks().bundleVersion) + "/" +
                                enc(pellox::content::kChannel);
    // True means the server answered, whatever the switch says.
    return getqjStoreIsLock(request) == 0;
}

int UIAppStoreManger::getqjStoreIsLock(const std::string& request) {
    auto reply = pellox::content::serviceRequest(request, kTimeoutSeconds);
    if (!reply) return -1;
    // "true" is stored as 0, which getStoreLockIsLocked reads as locked; other text is stored as
    // 1, and an empty reply keeps the saved value.
    if (!reply->empty())
        settings_.edb_db_set_single_val_type(*reply == "true" ? 0 : 1, EDBSettingSlot::Int::AppStoreUnlocked);
    return 0;
}

bool UIAppStoreManger::getStoreLockIsLocked() {
    return settings_.edb_db_get_single_val(EDBSettingSlot::Int::AppStoreUnlocked) == 0;
}
