/*
 * Sets up and takes down a complete client around each case: a clean server, a configuration
 * pointing at it, a settings store, the event hooks, then the channel and the job pool. Events
 * arrive through plain callbacks and from other threads, so they meet in one static log behind a
 * lock, which SetUp empties for each case. The remaining helpers read back what the server
 * received, or wait for it.
 */
#include "ContentServerCase.h"

#include "engine/config/Config.h"
#include "engine/net/NetMiddleware.h"
#include "engine/os/THP.h"
#include "guide/events/RGDelegate.h"
#include "guide/events/SendEvent.h"
#include "platform/foundation/RunLoop.h"
#include "userdata/content/ContentService.h"
#include "wait/WaitFor.h"

namespace contenttest {

void EventLog::add(const char* path, uint16_t id) {
    std::lock_guard lock(lock_);
    events_.emplace_back(path, id);
}

int EventLog::count(const char* path, uint16_t id) {
    std::lock_guard lock(lock_);
    int n = 0;
    for (const auto& [p, i] : events_) n += (p == path && i == id) ? 1 : 0;
    return n;
}

void EventLog::clear() {
    std::lock_guard lock(lock_);
    events_.clear();
}

EventLog& ContentCase::events() {
    static EventLog log;
    return log;
}

void ContentCase::SetUp() {
    ASSERT_TRUE(server_.ready()) << "no reference server in $PELLOX_CONTENT_REFSERVER_DIR";
    ASSERT_TRUE(server_.clear());
    UPF_Config_Reset();
    ASSERT_EQ(0, UPF_Config_Load(server_.clientConfig().c_str(), folder_.path().c_str()));
    settings_ = std::make_unique<EDBManger>(folder_.file("setting"));
    events().clear();
    pellox::content::setEngineEventCallback([](uint16_t id, void*) { events().add("engine", id); });
    SendEvent::setEventBridge([](uint16_t id) { events().add("bridge", id); });
    RGDelegate::Instance().setRGDelegate(this);
    pellox::content::setContentLinks({});
    pellox::content::setClockForTest(nullptr);
    Net_Init();
    Net_Enable();
    THP_Init();
    THP_Start();
}

void ContentCase::TearDown() {
    // The pool stops first, so no job can queue more work. Settling the main queue then runs what
    // was already posted, while this fixture and the event bridge still exist.
    THP_Stop();
    RGDelegate::Instance().deallocRGDelegate(this);
    pellox::foundation::settleMainQueue();
    Net_Shutdown();
    pellox::content::setEngineEventCallback(nullptr);
    SendEvent::setEventBridge(nullptr);
    pellox::content::setClockForTest(nullptr);
    server_.clear();
    UPF_Config_Reset();
}

int ContentCase::dealChatRecondFail() {
    events().add("rg", EVENT_ID_FEEDBACK_SEND_FAIL);
    return 1;
}

bool ContentCase::knob(const std::string& code, nlohmann::json options) const {
    return server_.service(code, std::move(options));
}

std::vector<std::string> ContentCase::requests(const std::string& code) const {
    std::vector<std::string> texts;
    for (const auto& m : server_.received("rrp").value("messages", nlohmann::json::array())) {
        const std::string text = m.get<std::string>();
        // rfind with position 0 matches only at the start of the text, so a code inside a later
        // field does not count.
        if (text.rfind(code, 0) == 0) texts.push_back(text);
    }
    return texts;
}

std::vector<nlohmann::json> ContentCase::reports() const {
    std::vector<nlohmann::json> out;
    for (const auto& m : server_.received("reports").value("messages", nlohmann::json::array()))
        out.push_back(nlohmann::json::parse(m.get<std::string>()));
    return out;
}

bool ContentCase::waitReports(int n) const {
    return server_.waitFor("reports", "messages", n, 10000);
}

bool ContentCase::waitMain(const std::function<bool()>& condition) {
    // The queue is settled inside the condition because main-thread blocks run only when this
    // thread runs them; a plain wait would block the very delivery it waits for.
    return pellox::test::waitFor([&] {
        pellox::foundation::settleMainQueue();
        return condition();
    });
}

}  // namespace contenttest
