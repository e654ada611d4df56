/*
 * Runs searches through the hub against a reference server and hands a test what was heard. SetUp
 * empties the server, loads a configuration that points at it, starts the network, resets the
 * search managers and registers the recorder as the hub's delegate. A search is queued at the hub,
 * and the caller waits until the recorder hears an outcome. The hub and the managers are
 * singletons that outlive a case, so TearDown has to undo this before the fixture's members are
 * destroyed.
 */
#include "SearchServerCase.h"

#include <cstdlib>
#include <fstream>
#include <map>

#include "engine/config/Config.h"
#include "engine/net/NetMiddleware.h"
#include "engine/os/Tuning.h"
#include "platform/foundation/RunLoop.h"
#include "search/around/MinTypeSearchManger.h"
#include "search/bus/BusSearchManger.h"
#include "search/hub/SearchInside.h"
#include "search/name/NameSearchManger.h"
#include "search/pickup/PickUpSrch.h"
#include "search/road/IntersectionSearchManger.h"
#include "search/road/RoadSearchManger.h"

namespace searchtest {

namespace {

constexpr int kDeliveryWaitMs = 20000;

void resetManagers() {
    NameSearchManger::Instance()->reset();
    MinTypeSearchManger::Instance()->reset();
    PickUpSrch::Instance()->reset();
    BusSearchManger::Instance()->reset();
    RoadSearchManger::Instance()->reset();
    IntersectionSearchManger::Instance()->reset();
}

}  // namespace

SearchReq request(const std::string& name, int32_t startPage) {
    SearchReq r;
    r.pageInfo = {startPage, 32};
    r.location = {kCentreLon, kCentreLat};
    r.searchName = name;
    return r;
}

void ServerCase::SetUp() {
    ASSERT_TRUE(server_.ready()) << "no reference server in $PELLOX_SEARCH_REFSERVER_DIR";
    ASSERT_TRUE(server_.clear());
    UPF_Config_Reset();
    ASSERT_EQ(0, UPF_Config_Load(server_.clientConfig().c_str(), folder_.path().c_str()));
    Net_Init();
    Net_Enable();
    resetManagers();
    SearchInside::Instance()->setSrchClickPaoPaoDelegate(&recorder_);
}

// The hub was given the recorder's address, so running searches are settled and the delegate is
// taken back before the recorder dies. gtest also calls this when an assertion in SetUp has
// failed.
void ServerCase::TearDown() {
    recorder_.onHeard = nullptr;  // what it used was the case's
    settle();
    SearchInside::Instance()->deallocSrchDelegate(&recorder_);
    resetManagers();
    Net_Shutdown();
    pellox::tuning::reset();
    server_.clear();
    UPF_Config_Reset();
}

bool ServerCase::fault(const std::string& code, nlohmann::json options) const {
    return server_.service(code, std::move(options));
}

// A text belongs to the service when it begins with the code.
std::vector<std::string> ServerCase::requests(const std::string& code) const {
    std::vector<std::string> texts;
    for (const auto& m : server_.received("rrp").value("messages", nlohmann::json::array())) {
        const std::string text = m.get<std::string>();
        if (text.rfind(code, 0) == 0) texts.push_back(text);
    }
    return texts;
}

Heard ServerCase::search(SrchType type, const SearchReq& r) { return search(type, std::make_unique<SearchReq>(r)); }

// The count is taken before queueing, so an earlier outcome cannot be mistaken for this one. After
// a timeout the result is {-1, -1, false}.
Heard ServerCase::search(SrchType type, std::unique_ptr<SrchRequestBase> r) {
    const size_t before = recorder_.heard.size();
    SearchInside::Instance()->searchIF_search_type(std::move(r), type);
    EXPECT_TRUE(pellox::foundation::waitOnMainUntil([&] { return recorder_.heard.size() > before; }, kDeliveryWaitMs));
    return recorder_.heard.size() > before ? recorder_.heard.back() : Heard{-1, -1, false};
}

// The worker is joined first, so that what it posted to the main queue is there to be run.
void ServerCase::settle() {
    EXPECT_TRUE(SearchInside::Instance()->joinWorker(kDeliveryWaitMs));
    pellox::foundation::settleMainQueue();
}

const nlohmann::json& ServerCase::places() const {
    return sampleData("PELLOX_PLACES");
}

std::unique_ptr<BusSearchReqInfo> busRequest(int kind, const std::string& name, int page, int size) {
    auto r = std::make_unique<BusSearchReqInfo>();
    r->m_srchType = kind;
    r->m_iCityCode = 110100;
    r->m_page = {page, size};
    r->m_strName = name;
    return r;
}

// Each file is parsed once per process, and a failed parse is kept as a discarded value instead of
// throwing.
const nlohmann::json& sampleData(const std::string& variable) {
    static std::map<std::string, nlohmann::json> loaded;
    auto it = loaded.find(variable);
    if (it == loaded.end()) {
        const char* path = std::getenv(variable.c_str());
        std::ifstream in(path ? path : "");
        it = loaded.emplace(variable, nlohmann::json::parse(in, nullptr, false)).first;
    }
    return it->second;
}

// An unknown id gives a JSON null.
nlohmann::json ServerCase::place(int32_t id) const {
    for (const auto& p : places().value("places", nlohmann::json::array()))
        if (p.value("id", 0) == id) return p;
    return nullptr;
}

}  // namespace searchtest
