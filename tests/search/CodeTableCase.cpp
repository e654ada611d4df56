/*
 * Gives each test a live channel to the reference server, a data folder of its own and three
 * tables built on one store. SetUp clears the server, loads its client configuration, brings the
 * channel up, hooks the event bridge and ends in restart(), which builds the store and then the
 * tables. Fired events reach events_ through the bridge under eventsLock_. TearDown drops the
 * tables before the store and unhooks the bridge before the channel goes down.
 */
#include "CodeTableCase.h"

#include <cstdlib>
#include <filesystem>

#include "engine/config/Config.h"
#include "engine/net/NetMiddleware.h"
#include "engine/os/Tuning.h"
#include "platform/foundation/RunLoop.h"
#include "search/codetables/CodeTableEvents.h"

namespace codetest {

void CodeTableCase::SetUp() {
    ASSERT_TRUE(server_.ready()) << "no reference server in $PELLOX_CODES_REFSERVER_DIR";
    ASSERT_TRUE(server_.clear());
    UPF_Config_Reset();
    ASSERT_EQ(0, UPF_Config_Load(server_.clientConfig().c_str(), folder_.path().c_str()));
    Net_Init();
    Net_Enable();
    // The lambda holds this, so TearDown must unhook it before the fixture dies; the lock lets
    // events arrive from another thread.
    CodeTableEvents::setBridge([this](uint16_t id) {
        std::lock_guard<std::mutex> guard(eventsLock_);
        events_.push_back(id);
    });
    restart();
}

void CodeTableCase::TearDown() {
    startLog_.reset();
    categories_.reset();
    regions_.reset();
    store_.reset();
    CodeTableEvents::setBridge(nullptr);
    pellox::foundation::settleMainQueue();
    Net_Shutdown();
    pellox::tuning::reset();
    server_.clear();
    UPF_Config_Reset();
}

void CodeTableCase::restart() {
    // The tables were built on *store_, so they go before the assignment below frees the old
    // store.
    startLog_.reset();
    categories_.reset();
    regions_.reset();
    store_ = std::make_unique<CodeTableStore>(bundle(), data());
    regions_ = std::make_unique<UICityCode>(*store_);
    categories_ = std::make_unique<UITpyeCode>(*store_);
    startLog_ = std::make_unique<UIStartLog>(*store_);
    regions_->init();
    categories_->init();
    startLog_->init();
}

bool CodeTableCase::options(const std::string& code, nlohmann::json opts) const {
    return server_.service(code, std::move(opts));
}

std::vector<std::string> CodeTableCase::requests(const std::string& code) const {
    std::vector<std::string> texts;
    for (const auto& m : server_.received("rrp").value("messages", nlohmann::json::array())) {
        const std::string text = m.get<std::string>();
        // rfind with position 0 can match only at the start, so this is a prefix test.
        if (text.rfind(code, 0) == 0) texts.push_back(text);
    }
    return texts;
}

std::vector<uint16_t> CodeTableCase::events() {
    std::lock_guard<std::mutex> guard(eventsLock_);
    return events_;
}

void CodeTableCase::clearEvents() {
    std::lock_guard<std::mutex> guard(eventsLock_);
    events_.clear();
}

std::string CodeTableCase::bundle() const {
    const char* b = std::getenv("PELLOX_BUNDLE");
    return std::string(b ? b : "") + "/";
}

bool CodeTableCase::userFileExists() const {
    return std::filesystem::exists(folder_.file(CodeTableStore::kFileName));
}

int CodeTableCase::userVersion(int key) {
    VersionCityRow row;
    regions_->get_version_dataOfEDB_data(key, &row);
    return row.version;
}

int CodeTableCase::packagedVersion(int key) {
    VersionCityRow row;
    regions_->get_version_data_data(key, &row);
    return row.version;
}

CityCodeRecord region(UICityCode& table, uint32_t adminCode) {
    CityCodeRecord rec;
    // A failed lookup resets the record, so callers can test for key 0 whatever the call left in
    // it.
    if (table.getDataByCityCode_OutData(adminCode, &rec) != 0) rec = CityCodeRecord{};
    return rec;
}

}  // namespace codetest
