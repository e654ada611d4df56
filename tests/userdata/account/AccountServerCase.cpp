/*
 * Gives account tests a fixture that drives a reference server and feeds the client a
 * configuration file written for the test. Set-up clears the server before loading the
 * configuration, and a test may then load it again with one line changed. Tests steer the server's
 * replies through knobs, run the real client, and read back what the server recorded. Logging in
 * and storing are separate steps, so a test can hold tokens that the local store does not know.
 */
#include "AccountServerCase.h"

#include <fstream>
#include <sstream>

#include "accounts/SeedLogin.h"
#include "engine/config/Config.h"
#include "userdata/account/UserQJEDBManger.h"

namespace accounttest {

void AccountServerCase::SetUp() {
    AccountCase::SetUp();
    ASSERT_TRUE(server_.ready()) << "no reference server in $PELLOX_CONTENT_REFSERVER_DIR";
    // Cases that share a process share its server session: each starts from the seeded
    // accounts, whatever a case before it changed (a password, a sign-in elsewhere).
    ASSERT_TRUE(server_.clear(true));
    loadConfigWith("", "");
}

void AccountServerCase::TearDown() {
    server_.clear();
    UPF_Config_Reset();
    AccountCase::TearDown();
}

// Lines that start with the key and a comma are dropped and the new line goes last; the comma
// spares longer keys with the same beginning. An empty key copies the file unchanged.
void AccountServerCase::loadConfigWith(const std::string& key, const std::string& value) {
    std::ifstream in(server_.clientConfig());
    std::stringstream text;
    std::string line;
    while (std::getline(in, line))
        if (key.empty() || line.rfind(key + ",", 0) != 0) text << line << "\n";
    if (!key.empty()) text << key << "," << value << "\n";
    const std::string path = folder_.file("PelloxConfig");
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is loaded.
    std::ofstream(path) << text.str();
    UPF_Config_Reset();
    // The resource folder "app" puts the data folder at Documents/EDB/ of the device.
    ASSERT_EQ(0, UPF_Config_Load(path.c_str(), folder_.file("app").c_str()));
}

bool AccountServerCase::knob(const std::string& path, nlohmann::json options) const {
    options["cmd"] = "service";
    options["code"] = "accounts/" + path;
    return server_.command(options).value("ok", false);
}

std::vector<nlohmann::json> AccountServerCase::received() const {
    std::vector<nlohmann::json> out;
    // Each recorded message is a string that itself holds JSON, hence the second parse.
    for (const auto& m : server_.received("accounts").value("messages", nlohmann::json::array()))
        out.push_back(nlohmann::json::parse(m.get<std::string>()));
    return out;
}

std::string AccountServerCase::pictureCode(long stamp) const {
    // The space ends the number: stamp 17 matches "17 ab" and yields "ab", but does not match "170
    // ab".
    const std::string prefix = std::to_string(stamp) + " ";
    for (const auto& m : server_.received("picture_codes").value("messages", nlohmann::json::array())) {
        const std::string text = m.get<std::string>();
        if (text.rfind(prefix, 0) == 0) return text.substr(prefix.size());
    }
    return "";
}

RespondMsgInfo AccountServerCase::login(const std::string& account, const std::string& password, OauthInfo& oauth) {
    return accounts::passwordLogin(account, password, oauth);
}

void AccountServerCase::loginAndStore(const std::string& account, const std::string& password) {
    OauthInfo oauth;
    ASSERT_EQ(RespondStatus::Success, login(account, password, oauth).status());
    UserQJEDBManger::Instance().refleshUserOauthInfo(&oauth);
}

}  // namespace accounttest
