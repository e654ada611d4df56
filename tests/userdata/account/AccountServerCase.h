// A device case against the reference server's account services over HTTPS
// ($PELLOX_CONTENT_REFSERVER_DIR): the configuration points both account bases at the
// server's HTTPS endpoint, verified with its test CA.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "AccountCase.h"
#include "RefServerControl.h"
#include "userdata/account/AccountRecords.h"

namespace accounttest {

// A seed account of the sample city.
inline constexpr const char* kSeedAccount = "20140001";
inline constexpr const char* kSeedPassword = "xiaoyu2014";

// Runs the work on a thread of its own and returns its result: a token renewal never runs
// on the main thread (it waits on the network).
template <typename Work>
auto offMain(Work work) {
    decltype(work()) result{};
    std::thread([&] { result = work(); }).join();
    return result;
}

class AccountServerCase : public AccountCase {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Knobs of one account path ("oauth2/access_token") for its next `count` requests.
    bool knob(const std::string& path, nlohmann::json options) const;
    // What the server got on its account paths, oldest first: {"path", "content_type", "form"|"json"}.
    std::vector<nlohmann::json> received() const;
    // The code of the picture fetched under the time stamp; "" when none was.
    std::string pictureCode(long stamp) const;
    // Loads the session's configuration with one line replaced (or added).
    void loadConfigWith(const std::string& key, const std::string& value);

    // A password login with the configured client; the tokens filled in `oauth`.
    RespondMsgInfo login(const std::string& account, const std::string& password, OauthInfo& oauth);
    // Logs in and stores the tokens, as the login screen does.
    void loginAndStore(const std::string& account, const std::string& password);

    RefServerControl server_ = RefServerControl::fromEnvironment("PELLOX_CONTENT_REFSERVER_DIR");
};

}  // namespace accounttest
