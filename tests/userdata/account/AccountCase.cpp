#include "AccountCase.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/db/DataBaseTemplate.h"
#include "userdata/account/UserQJEDBManger.h"
#include "userdata/account/LoginUserInfo.h"
#include "userdata/store/DBManger.h"
#include "userdata/sync/Login.h"
#include "userdata/sync/UserDataSend.h"
#include "wait/WaitFor.h"

namespace accounttest {

void AccountCase::SetUp() {
    std::filesystem::create_directories(edb());
    DBManger::Instance().useDataFolder(edb());
    UserQJEDBManger::Instance().useDataFolder(edb());
}

void AccountCase::TearDown() {
    // A case that went online may have started the sync worker on this device's files:
    // offline, what it still has queued ends without a request. The pass under way may
    // take long under the thread sanitizer (a request per batch over TLS).
    LoginUserInfo::Instance().setUserLogined(UserLoginState::Nobody);
    EXPECT_TRUE(pellox::test::waitFor(
        [] { return Login::Instance().renewalsRunning() == 0 && UserDataSend::Instance().idle(); },
        std::chrono::seconds(120)));
    UserQJEDBManger::Instance().useDataFolder("");
    DBManger::Instance().useDataFolder("");
}

std::string AccountCase::fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string AccountCase::settingsValue(const char* column) const {
    DataBaseTemplate db;
    if (db.open_DB((edb() + "longin").c_str()) != 0) return "?";
    const auto rows = db.getDataBySql((std::string("select ") + column + " from qjusersettable;").c_str());
    if (!rows || rows->size() != 1 || rows->front().empty()) return "?";
    return rows->front()[0].data.toText();
}

}  // namespace accounttest
