#include "userdata/content/ContentService.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>

#include "engine/config/Config.h"
#include "engine/db/DataBaseTemplate.h"
#include "engine/db/StoreOpen.h"
#include "engine/net/ChunkStruct.h"
#include "engine/net/UINetDeal.h"
#include "engine/net/URLEnCode.h"
#include "guide/events/SendEvent.h"
#include "platform/life/Threads.h"

namespace pellox::content {

namespace {

struct ContentShared {
    std::mutex lock;
    EngineEventCallback engine = nullptr;
    std::function<double()> clock;
    ContentLinks links;
};

ContentShared& shared() {
    static auto* s = new ContentShared;  // report threads may still fire during exit
    return *s;
}

}  // namespace

void setEngineEventCallback(EngineEventCallback callback) {
    std::lock_guard lock(shared().lock);
    shared().engine = callback;
}

void fireEngineEvent(uint16_t eventId) {
    EngineEventCallback callback;
    {
        std::lock_guard lock(shared().lock);
        callback = shared().engine;
    }
    if (callback) callback(eventId, nullptr);
}

void fireBridgeEvent(uint16_t eventId) {
    SendEvent::sendEventMassage_data(eventId, nullptr);
}

double now() {
    std::function<double()> clock;
    {
        std::lock_guard lock(shared().lock);
        clock = shared().clock;
    }
    if (clock) return clock();
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

void setClockForTest(std::function<double()> clock) {
    std::lock_guard lock(shared().lock);
    shared().clock = std::move(clock);
}

void setContentLinks(ContentLinks links) {
    std::lock_guard lock(shared().lock);
    shared().links = std::move(links);
}

ContentLinks contentLinks() {
    std::lock_guard lock(shared().lock);
    return shared().links;
}

std::string serviceKey() {
    const char* key = UPF_Config_GetServiceKey();
    return key ? key : "";
}

std::string enc(std::string_view text) {
    return URLEnCode::url_encode_NSString(text);
}

std::string encInt(int value) {
    return URLEnCode::url_encode_int(value);
}

std::optional<std::string> serviceRequest(const std::string& text, int timeoutSeconds) {
    ChunkStruct chunk;
    if (UINetDeal::Instance()->getServiceData_chunkStruct_outTime(text.c_str(), &chunk, timeoutSeconds) != 0)
        return std::nullopt;
    return std::string(chunk.data ? chunk.data : "", static_cast<size_t>(chunk.length));
}

std::string dataFile(const char* name) {
    const char* folder = UPF_Config_GetEDBPath();
    return std::string(folder ? folder : "") + name;
}

bool openTable(DataBaseTemplate& db, const std::string& path, const char* createSql, const char* holds,
               bool* replaced) {
    if (db.g_handle_db()) return true;
    if (path.empty()) return false;
    pellox::db::StoreKind kind;
    kind.holds = holds;
    kind.prepare = [createSql](DataBaseTemplate& opened) {
        opened.execSql(createSql);  // fails on an existing table
        return true;
    };
    const pellox::db::StoreOpened opened = pellox::db::DB_OpenChecked(db, path, kind);
    if (replaced) *replaced = opened.state == pellox::db::StoreState::Replaced;
    return opened.opened();
}

struct ServiceThreads::Entry {
    std::thread thread;
    std::atomic<bool> done{false};
};

ServiceThreads::ServiceThreads() = default;

ServiceThreads::~ServiceThreads() {
    joinAll();
}

void ServiceThreads::start(std::function<void()> work) {
    std::lock_guard lock(lock_);
    for (auto it = threads_.begin(); it != threads_.end();) {
        if ((*it)->done) {
            (*it)->thread.join();
            it = threads_.erase(it);
        } else {
            ++it;
        }
    }
    auto entry = std::make_unique<Entry>();
    Entry* e = entry.get();
    e->thread = pellox::life::startThread("content", [e, work = std::move(work)] {
        work();
        e->done = true;
    });
    threads_.push_back(std::move(entry));
}

void ServiceThreads::joinAll() {
    std::vector<std::unique_ptr<Entry>> all;
    {
        std::lock_guard lock(lock_);
        all.swap(threads_);
    }
    for (auto& e : all) e->thread.join();
}

int ServiceThreads::running() {
    std::lock_guard lock(lock_);
    int n = 0;
    for (auto& e : threads_) n += e->done ? 0 : 1;
    return n;
}

}  // namespace pellox::content
