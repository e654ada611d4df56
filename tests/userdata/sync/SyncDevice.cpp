// One device of the seeded run over two devices (ConvergeTest): the engine on a data folder
// of its own, against the reference server session that the configuration names, driven
// by one JSON command a line on standard input and answering one JSON line each on
// standard output. A process per device, so that a restart is a new start on the folder
// and a kill (SIGKILL from the run) leaves the stores as a crash leaves them.
//
//   pellox_sync_device CONFIG DEVICE_FOLDER
//
// Commands ("op"): add (kind, id, name, n, group), edit (kind, pick, n, group),
// delete (kind, pick), group_rename (pick, to), group_default (pick), group_delete (pick),
// login (account, password), logout, sync, settle, dump, quit. Every answer carries the
// login state and the account; edit and delete the id they changed ("" when there was
// none to pick). Edits are saved as a screen saves them: state 64, the stores keep what
// the server never had as new.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "engine/config/Config.h"
#include "platform/foundation/RunLoop.h"
#include "platform/life/WayOut.h"
#include "userdata/account/AccountSession.h"
#include "userdata/account/LoginUserInfo.h"
#include "userdata/account/UserQJEDBManger.h"
#include "userdata/account/UserQJService.h"
#include "userdata/store/DBManger.h"
#include "userdata/store/StoreCommon.h"
#include "userdata/store/UserDataCache.h"
#include "userdata/store/UserDataEeyeCache.h"
#include "userdata/store/UserDataHistoryDestManger.h"
#include "userdata/store/UserDataMarkIF.h"
#include "userdata/sync/Login.h"
#include "userdata/sync/UserDataSend.h"
#include "userdata/track/UserDataTrackManger.h"

namespace {

using nlohmann::json;

// A pass of every category is a dozen requests over TLS: slow under the sanitizers on a
// loaded machine.
constexpr auto kSettleBound = std::chrono::seconds(120);

// As the screens' notice of a sign-in elsewhere or a login refused for good: the user
// goes back to nobody logged in.
struct SignsOut : UserUnlineDelegate {
    void userUnlineNotify(UserDataSend&) override { signOut(); }
    void userLoginAgainNotify(UserDataSend&) override { signOut(); }
    static void signOut() {
        LoginUserInfo& user = LoginUserInfo::Instance();
        UserQJEDBManger::Instance().setAutoLoginPassword_account(std::string(), user.userAccount());
        user.setUserLogined(UserLoginState::Nobody);
        user.setUserAccount(std::string(kPublicAccount));
    }
};

bool settled() {
    const auto deadline = std::chrono::steady_clock::now() + kSettleBound;
    for (;;) {
        pellox::foundation::settleMainQueue();
        if (Login::Instance().renewalsRunning() == 0 && UserDataSend::Instance().idle() &&
            !UserDataCache::Instance().mergeRunning())
            return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

GeoLocation spot(int n) { return GeoLocation(1072742400 + n * 2817, 367718400 + (n % 97) * 1931); }

std::string text(const json& c, const char* key) { return c.value(key, std::string()); }

// The live records of a kind, in a fixed order, so that a pick names the same record on
// the same store.
template <typename Record>
std::vector<Record> sorted(std::optional<std::vector<Record>> list) {
    std::vector<Record> out = list.value_or(std::vector<Record>{});
    std::sort(out.begin(), out.end(), [](const Record& a, const Record& b) { return a.infoID < b.infoID; });
    return out;
}

std::vector<UserDataCollectInf> marks() { return sorted(UserDataMarkIF::getUserAllMarkData()); }
std::vector<UserDataHistoryDestInfo> dests() { return sorted(UserDataHistoryDestIF::GetUserData()); }
std::vector<userEeyeInfo> eyes() { return sorted(UserDataEeyeIF::GetUserData(kAllEeyeCodes)); }
std::vector<userTrackInfo> tracks() {
    return sorted(UserDataTrackManger::Instance().getUserData(UserDataOperation::Live));
}
std::vector<UserDataGroup> groups() { return UserDataMarkIF::GetUserGroupData().value_or(std::vector<UserDataGroup>{}); }

template <typename Record>
const Record* picked(const std::vector<Record>& list, const json& c) {
    if (list.empty()) return nullptr;
    return &list[c.value("pick", 0u) % list.size()];
}

json add(const json& c) {
    const std::string kind = text(c, "kind"), id = text(c, "id"), name = text(c, "name");
    const int n = c.value("n", 0);
    const std::string now = userstore::secondsText(userstore::nowSeconds());
    bool stored = false;
    if (kind == "mark") {
        UserDataCollectInf m;
        m.infoID = id;
        m.name = name;
        m.groupName = text(c, "group");
        m.stPos = spot(n);
        m.Address = "东城区" + std::to_string(n) + "号";
        m.appraise = "备注" + std::to_string(n);
        m.time = now;
        m.state = UserDataSyncState::New;
        stored = UserDataMarkIF::InsertUserData(m);
    } else if (kind == "dest") {
        UserDataHistoryDestInfo d;
        d.infoID = id;
        d.iType = kHistoryDestType;
        d.name = name;
        d.stPos = spot(n);
        d.Address = "西城区" + std::to_string(n) + "号";
        d.time = now;
        d.state = UserDataSyncState::New;
        stored = UserDataHistoryDestIF::InsertUserData(d);
    } else if (kind == "eye") {
        userEeyeInfo e;
        e.infoID = id;
        e.name = name;
        e.category = UserDataCategory::Eeye;
        e.code = 4;
        e.speed = 40 + 10 * (n % 9);
        e.dir = -1.0f;
        e.stPos = spot(n);
        e.time = now;
        e.state = UserDataSyncState::New;
        stored = UserDataEeyeIF::InsertUserData(e);
    } else if (kind == "track") {
        userTrackInfo t;
        t.infoID = id;
        t.name = name;
        t.start_time = now;
        t.travel_time = 1000u * static_cast<uint32_t>(60 + n);
        t.distince = static_cast<uint32_t>(100 + n);
        char points[64];
        const GeoLocation a = spot(n), b = spot(n + 1);
        std::snprintf(points, sizeof points, "%10d%10d%10d%10d", a.longitude, a.latitude, b.longitude, b.latitude);
        t.points = points;
        t.state = UserDataSyncState::New;
        stored = UserDataTrackIF::InsertUserData(t);
    }
    return {{"ok", stored}, {"id", id}};
}

// An edited name: the record's own first part and the edit's number.
std::string edited(const std::string& name, int n) { return name.substr(0, name.find('-')) + "-" + std::to_string(n); }

json edit(const json& c) {
    const std::string kind = text(c, "kind");
    const int n = c.value("n", 0);
    bool stored = false;
    std::string id;
    if (kind == "mark") {
        const auto list = marks();
        if (const auto* found = picked(list, c)) {
            UserDataCollectInf m = *found;
            m.name = edited(m.name, n);
            m.appraise = "改" + std::to_string(n);
            // The editor's picker offers the groups there are.
            UserDataGroup to;
            to.GroupName = text(c, "group");
            if (c.contains("group") && UserDataMarkIF::CheckGroupData(to)) {
                m.groupName = to.GroupName;
                m.iType = UserDataMarkIF::GetGroupTypeByName(to.GroupName);
            }
            m.state = UserDataSyncState::Changed;
            id = m.infoID;
            stored = UserDataMarkIF::UpdateUserData(m);
        }
    } else if (kind == "dest") {
        const auto list = dests();
        if (const auto* found = picked(list, c)) {
            UserDataHistoryDestInfo d = *found;
            d.name = edited(d.name, n);
            d.appraise = "改" + std::to_string(n);
            d.state = UserDataSyncState::Changed;
            id = d.infoID;
            stored = UserDataHistoryDestIF::UpdateUserData(d);
        }
    } else if (kind == "eye") {
        const auto list = eyes();
        if (const auto* found = picked(list, c)) {
            userEeyeInfo e = *found;
            e.name = edited(e.name, n);
            e.code = (n % 2) ? 1 : 4;
            e.speed = e.code == 4 ? 40 + 10 * (n % 9) : 0;
            e.state = UserDataSyncState::Changed;
            id = e.infoID;
            stored = UserDataEeyeIF::UpdateUserData(e);
        }
    } else if (kind == "track") {
        const auto list = tracks();
        if (const auto* found = picked(list, c)) {
            userTrackInfo t = *found;
            t.name = edited(t.name, n);
            t.state = UserDataSyncState::Changed;
            id = t.infoID;
            stored = UserDataTrackIF::UpdateUserData(t);
        }
    }
    return {{"ok", id.empty() || stored}, {"id", id}};
}

json remove(const json& c) {
    const std::string kind = text(c, "kind");
    bool stored = false;
    std::string id;
    if (kind == "mark") {
        const auto list = marks();
        if (const auto* found = picked(list, c)) id = found->infoID, stored = UserDataMarkIF::DeleteUserData_deleteForever(*found, false);
    } else if (kind == "dest") {
        const auto list = dests();
        if (const auto* found = picked(list, c)) id = found->infoID, stored = UserDataHistoryDestIF::DeleteUserData_deleteForever(*found, false);
    } else if (kind == "eye") {
        const auto list = eyes();
        if (const auto* found = picked(list, c)) id = found->infoID, stored = UserDataEeyeIF::DeleteUserData_deleteForever(*found, false);
    } else if (kind == "track") {
        const auto list = tracks();
        if (const auto* found = picked(list, c)) id = found->infoID, stored = UserDataTrackIF::DeleteUserData_deleteForever(*found, false);
    }
    return {{"ok", id.empty() || stored}, {"id", id}};
}

// The group's marks, by id, as the run's model follows them.
json marksOf(int32_t type) {
    json ids = json::array();
    for (const auto& m : marks())
        if (m.iType == type) ids.push_back(m.infoID);
    return ids;
}

json group(const std::string& op, const json& c) {
    const auto list = groups();
    const UserDataGroup* found = picked(list, c);
    if (!found) return {{"ok", true}, {"group", ""}};
    UserDataGroup g = *found;
    json answer = {{"group", g.GroupName}, {"marks", marksOf(g.iGroupID)}};
    if (op == "group_rename") {
        g.GroupName = text(c, "to");
        if (UserDataMarkIF::CheckGroupData(g)) return {{"ok", true}, {"group", ""}};
        answer["ok"] = UserDataMarkIF::UpdataGroupData(g) == 0;
    } else if (op == "group_default") {
        g.iSDefaultGroup = g.iSDefaultGroup ? 0 : 1;
        answer["ok"] = UserDataMarkIF::UpdataGroupData(g) == 0;
    } else {
        answer["ok"] = UserDataMarkIF::DeleteGroupData(g) == 0;
    }
    return answer;
}

// As the login screen, on success.
json login(const json& c) {
    const std::string account = text(c, "account");
    OauthInfo oauth;
    const RespondMsgInfo reply = UserQJService::passwordLogin(account, text(c, "password"), &oauth);
    if (reply.status() != RespondStatus::Success) return {{"ok", false}, {"status", reply.status()}};
    usersession::takePasswordLogin(account, oauth);
    // The merge of the logged-out data is local: it ends before the next step.
    UserDataCache::Instance().waitForMerge();
    return {{"ok", true}};
}

// As the account manager's 退出: the account's data stays on the device.
json logout() {
    usersession::logOutKeepingData();
    return {{"ok", true}};
}

json position(const GeoLocation& p) { return {p.longitude, p.latitude}; }

json dump() {
    json out = {{"ok", true}};
    json& m = out["mark"] = json::array();
    for (const auto& r : marks())
        m.push_back({{"id", r.infoID}, {"name", r.name}, {"group", r.groupName.value_or("")}, {"pos", position(r.stPos)},
                     {"address", r.Address}, {"appraise", r.appraise}, {"state", r.state}});
    json& d = out["dest"] = json::array();
    for (const auto& r : dests())
        d.push_back({{"id", r.infoID}, {"name", r.name}, {"pos", position(r.stPos)}, {"address", r.Address},
                     {"appraise", r.appraise}, {"state", r.state}});
    json& e = out["eye"] = json::array();
    for (const auto& r : eyes())
        e.push_back({{"id", r.infoID}, {"name", r.name}, {"pos", position(r.stPos)}, {"code", r.code},
                     {"speed", r.speed}, {"state", r.state}});
    json& t = out["track"] = json::array();
    for (const auto& r : tracks()) {
        userTrackInfo whole;
        const bool points = UserDataTrackIF::GetUserDataByUUID_uuid(whole, r.infoID);
        t.push_back({{"id", r.infoID}, {"name", r.name}, {"distince", r.distince},
                     {"points", points ? whole.points : std::string("?")}, {"state", r.state}});
    }
    out["pending"] = UserDataMarkIF::getNoSendMarkDataCnt() + UserDataHistoryDestIF::getNoSendHistoryDestDataCnt() +
                     UserDataEeyeIF::getNoSendEyeDataCnt() + UserDataTrackIF::getNoSendTrackDataCnt();
    return out;
}

json run(const json& c) {
    const std::string op = text(c, "op");
    if (op == "add") return add(c);
    if (op == "edit") return edit(c);
    if (op == "delete") return remove(c);
    if (op == "group_rename" || op == "group_default" || op == "group_delete") return group(op, c);
    if (op == "login") return login(c);
    if (op == "logout") return logout();
    if (op == "sync") {
        UserDataSend::Instance().addRequest(kAllCategory);
        UserDataSend::Instance().sendUserData();
        return {{"ok", true}};
    }
    if (op == "settle") return {{"ok", settled()}};
    if (op == "dump") return dump();
    return {{"ok", false}, {"error", "unknown op " + op}};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: pellox_sync_device CONFIG DEVICE_FOLDER\n");
        return 2;
    }
    // The resource folder "app" puts the data folder at Documents/EDB/ of the device.
    const std::string resources = std::string(argv[2]) + "/app";
    if (UPF_Config_Load(argv[1], resources.c_str()) != 0) {
        std::fprintf(stderr, "pellox_sync_device: the configuration %s could not be loaded\n", argv[1]);
        return 1;
    }
    std::filesystem::create_directories(UPF_Config_GetEDBPath());
    SignsOut signsOut;
    UserDataSend::Instance().setUserUnlineDelegate(&signsOut);
    // A user who was logged in starts in state 2 and is brought online as the start-up
    // login does.
    LoginUserInfo& user = LoginUserInfo::Instance();
    if (user.userLogined() == UserLoginState::NotRenewed) {
        Login::Instance().LoginActiveNoTimer();
    } else {
        user.setUserLogined(UserLoginState::Nobody);
        user.setUserAccount(std::string(kPublicAccount));
    }
    std::string line;
    std::cout << json{{"ok", true}, {"ready", true}, {"state", user.userLogined()},
                      {"account", user.userAccount().value_or("")}}
                     .dump()
              << std::endl;
    while (std::getline(std::cin, line)) {
        const json c = json::parse(line, nullptr, false);
        if (!c.is_object()) break;
        if (c.value("op", "") == "quit") break;
        json answer = run(c);
        pellox::foundation::settleMainQueue();
        answer["state"] = user.userLogined();
        answer["account"] = user.userAccount().value_or("");
        std::cout << answer.dump() << std::endl;
    }
    UserDataSend::Instance().setUserUnlineDelegate(nullptr);
    const std::vector<std::string> left = pellox::life::runWayOut();
    std::cout << json{{"ok", left.empty()}, {"quit", true}}.dump() << std::endl;
    return left.empty() ? 0 : 1;
}
