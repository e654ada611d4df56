// Cloud sync over loopback: 1,000 marks uploaded by one device and downloaded by a
// second on the same account (goal: 2 s together), and the request bytes per record.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <thread>

#include "RefServerControl.h"
#include "RefServerFixture.h"
#include "accounts/SeedLogin.h"
#include "engine/config/Config.h"
#include "engine/db/DataBaseTemplate.h"
#include "userdata/account/LoginUserInfo.h"
#include "userdata/account/UserQJEDBManger.h"
#include "userdata/store/DBManger.h"
#include "userdata/sync/UserDataSend.h"
#include "userdata/sync/UserDataShareService.h"

namespace fs = std::filesystem;

namespace {

// Measures a cloud round trip with two device folders that take turns in one process, signed in to
// the same account. In a round, signIn moves the stores to the first folder, the marks are
// inserted and syncMarks uploads them; signIn then moves to the second folder and syncMarks
// fetches them. The clock runs only during the two syncs. The sign-in must come before the
// inserts, as it decides which folder and account they belong to. The request size is worked out
// after the loop, without the network.
constexpr int kMarks = 1000;
constexpr double kGoalSeconds = 2.0;
constexpr const char* kAccount = "20140001";
constexpr const char* kPassword = "xiaoyu2014";

class Server {
  public:
    Server()
        : folder_(fs::temp_directory_path() / ("pellox-bench-sync-" + std::to_string(getpid()))),
          fixture_(std::make_unique<RefServerFixture>(folder_.string(), PELLOX_BENCH_SAMPLECITY)) {
        if (!fixture_->started()) throw std::runtime_error("the reference server did not start");
        control_ = std::make_unique<RefServerControl>(folder_.string());
        fs::create_directories(folder_ / "app");
        UPF_Config_Reset();
        UPF_Config_Load(control_->clientConfig().c_str(), (folder_ / "app").string().c_str());
    }
    ~Server() {
        // The server fixture goes before its folder is deleted; left to the member destructors, it
        // would go after.
        fixture_.reset();
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    // The name differs by device and round, so each sign-in begins in a folder without earlier
    // marks. The closing slash is part of what the stores are given.
    std::string device(const std::string& name) const {
        const fs::path edb = folder_ / name / "Documents" / "EDB";
        fs::create_directories(edb);
        return edb.string() + "/";
    }

  private:
    fs::path folder_;
    std::unique_ptr<RefServerFixture> fixture_;
    std::unique_ptr<RefServerControl> control_;
};

// Moves the process to the device folder and signs the account in there.
void signIn(const std::string& edb) {
    LoginUserInfo& user = LoginUserInfo::Instance();
    // The previous user is signed out and the public account put back before the stores move, so
    // that the new folder is not opened under the old sign-in.
    user.setUserLogined(UserLoginState::Nobody);
    user.setUserAccount(std::string(kPublicAccount));
    DBManger::Instance().useDataFolder(edb);
    UserQJEDBManger::Instance().useDataFolder(edb);
    OauthInfo oauth;
    const RespondMsgInfo result = accounts::passwordLogin(kAccount, kPassword, oauth);
    if (result.status() != RespondStatus::Success) throw std::runtime_error("login failed");
    // Comes after the folder change above, so that the tokens are kept with this device and not
    // the previous one.
    UserQJEDBManger::Instance().refleshUserOauthInfo(&oauth);
    user.setUserLogined(UserLoginState::NotRenewed);
    user.setUserAccount(std::string(kAccount));
    user.setToken(oauth.accessToken());
    user.setRefleshToken(oauth.refreshToken());
    // Set last, so that code which sees the online state finds the account and both tokens in
    // place.
    user.setUserLogined(UserLoginState::Online);
}

// Everything in a mark follows from i, so equal numbers give equal marks. Callers pass round *
// kMarks + i: round 1 would use 1000 to 1999 and not repeat an infoID of round 0.
UserDataCollectInf mark(int i) {
    UserDataCollectInf m;
    m.infoID = "BENCH" + std::to_string(i);
    m.name = "标记" + std::to_string(i);
    m.groupName = std::string(i % 2 ? "公司" : "家");
    m.stPos = GeoLocation(1067000000 + i * 211, 368000000 + i * 97);
    m.Address = "东城区某街" + std::to_string(i) + "号";
    m.time = "1765000800.000000";
    m.state = UserDataSyncState::NewSending;  // stored without queueing a pass per mark
    return m;
}

// Serves both directions: the same request uploads on the device that has new marks and downloads
// on the one that lacks them. The polling can add about a millisecond to each sync.
void syncMarks() {
    UserDataSend& worker = UserDataSend::Instance();
    worker.addRequest(UserDataCategory::Marker);
    worker.sendUserData();
    while (!worker.idle()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void BM_ThousandMarksUpAndDown(benchmark::State& state) {
    static Server server;
    int round = 0;
    int received = 0;
    for (auto _ : state) {
        state.PauseTiming();
        signIn(server.device("a" + std::to_string(round)));
        {
            // The inner block ends the session before the upload, so that this thread does not
            // hold it while the worker runs.
            DBManger::Session s = DBManger::Instance().session();
            s.db().begin_transaction();
            for (int i = 0; i < kMarks; ++i) {
                UserDataCollectInf m = mark(round * kMarks + i);
                UserDataMarkManger::Instance().insertUserData(m);
            }
            s.db().commit_transaction();
        }
        state.ResumeTiming();
        syncMarks();
        state.PauseTiming();
        signIn(server.device("b" + std::to_string(round)));
        state.ResumeTiming();
        syncMarks();
        state.PauseTiming();
        // Reported as a counter and not checked here. For the single round, 1,000 means that every
        // mark arrived.
        received = UserDataMarkManger::Instance().getUserDataCnt();
        ++round;
        state.ResumeTiming();
    }
    std::vector<UserDataCollectInf> sample;
    for (int i = 0; i < 100; ++i) sample.push_back(mark(i));
    nlohmann::json items = nlohmann::json::array();
    UserDataShareService::makeUserDataMarkJsonData_markData(items, sample);
    // Counts the JSON array of 100 marks with its brackets and commas, but nothing that is wrapped
    // around it when sent.
    state.counters["bytes_per_record"] = static_cast<double>(items.dump().size()) / sample.size();
    state.counters["marks_on_b"] = received;
    state.counters["goal_seconds"] = kGoalSeconds;
    // The sign-in is process-wide, so it is undone for whatever runs next.
    LoginUserInfo::Instance().setUserLogined(UserLoginState::Nobody);
    LoginUserInfo::Instance().setUserAccount(std::string(kPublicAccount));
}
BENCHMARK(BM_ThousandMarksUpAndDown)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
