// A case against the reference server's content services ($PELLOX_CONTENT_REFSERVER_DIR):
// a folder and settings store of its own, the configuration pointing at the server, the
// channel and job pool up, and every event the services raise recorded.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "RefServerControl.h"
#include "edbfixture/TempFolder.h"
#include "engine/settings/EDBManger.h"
#include "guide/events/RGProtocol.h"

namespace contenttest {

// Events raised through the engine callback ("engine"), the bridge ("bridge") and the
// guidance delegates ("rg", delivered on the main thread).
class EventLog {
  public:
    void add(const char* path, uint16_t id);
    int count(const char* path, uint16_t id);
    void clear();

  private:
    std::mutex lock_;
    std::vector<std::pair<std::string, uint16_t>> events_;
};

class ContentCase : public ::testing::Test, public RGProtocol {
  protected:
    void SetUp() override;
    void TearDown() override;

    int dealChatRecondFail() override;

    // Knobs of a content service for its next `count` requests.
    bool knob(const std::string& code, nlohmann::json options) const;
    // The request texts of one service the server got, oldest first.
    std::vector<std::string> requests(const std::string& code) const;
    // The usage reports the server got: {"path", "content_type", "body"}.
    std::vector<nlohmann::json> reports() const;
    // Waits on the server side for the reports to reach n.
    bool waitReports(int n) const;
    // Settles the main queue until the condition holds (bounded).
    bool waitMain(const std::function<bool()>& condition);
    std::string dataFile(const char* name) const { return folder_.file(name); }

    static EventLog& events();

    RefServerControl server_ = RefServerControl::fromEnvironment("PELLOX_CONTENT_REFSERVER_DIR");
    edbfixture::TempFolder folder_;
    std::unique_ptr<EDBManger> settings_;
};

// Seconds since 1970 of a fixed hour, for cases on the injected clock.
inline constexpr double kNoon = 1765000800.0;

}  // namespace contenttest
