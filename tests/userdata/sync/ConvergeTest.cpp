// The seeded random run over two devices of one account (and now and then a second
// account on one of them) against the reference server: each step chosen by the seed
// among adding, editing and deleting records of every kind, the groups of marks, logging
// out and in, stopping and starting the server, holding an answer and letting it go or
// dropping it, restarting or killing a device, and syncing. At the end both devices log in
// to each account and sync until nothing is left to send; then the server and both
// devices must hold the same records, every record made and not deleted, nothing deleted,
// nothing twice and nothing of the other account.
//
// PELLOX_SYNC_SEED (with PELLOX_SYNC_RUNS runs from it) and PELLOX_SYNC_STEPS take the
// place of the fixed seeds; a failing run prints its seed, its steps and how to run it again.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <ostream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "RefServerControl.h"
#include "edbfixture/TempFolder.h"

namespace {

using nlohmann::json;

constexpr const char* kAccounts[2][2] = {{"20140001", "xiaoyu2014"}, {"20140003", "qing he 3"}};
constexpr const char* kKinds[] = {"mark", "dest", "eye", "track"};
// The server's category of each kind.
const std::map<std::string, std::string> kCategory = {
    {"mark", "marker"}, {"dest", "dest"}, {"eye", "eeye"}, {"track", "track"}};
constexpr int kDefaultSteps = 40;
// A device answers a command within this, a pass of every category included.
constexpr int kAnswerBoundMs = 150000;

uint64_t envNumber(const char* name, uint64_t fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtoull(v, nullptr, 10) : fallback;
}

// A run: its seed and its number of steps.
struct Run {
    uint64_t seed;
    int steps;
};

void PrintTo(const Run& r, std::ostream* out) { *out << "seed " << r.seed << ", " << r.steps << " steps"; }

// The runs of this process: the fixed ones (each kept because it once found a fault), or
// those the environment names.
std::vector<Run> runs() {
    const int steps = static_cast<int>(envNumber("PELLOX_SYNC_STEPS", 0));
    if (std::getenv("PELLOX_SYNC_SEED") && *std::getenv("PELLOX_SYNC_SEED")) {
        const uint64_t first = envNumber("PELLOX_SYNC_SEED", 1), count = envNumber("PELLOX_SYNC_RUNS", 1);
        std::vector<Run> out;
        for (uint64_t k = 0; k < count; ++k) out.push_back({first + k, steps ? steps : kDefaultSteps});
        return out;
    }
    // 37 and 41: a record made logged out and edited before the login went up as a change
    // the server refused for ever. 213: a login from one account to another while a pass
    // of the first ran put the first account's records into the second's file. 508: an
    // addition whose answer a kill cut went again after the other device had deleted the
    // record, and the server took it back.
    std::vector<Run> fixed = {{11, 40}, {37, 40}, {41, 40}, {213, 50}, {508, 100}};
    if (steps)
        for (Run& r : fixed) r.steps = steps;
    return fixed;
}

// The generator's numbers, the same with every standard library.
class Random {
  public:
    explicit Random(uint64_t seed) : engine_(seed) {}
    uint64_t below(uint64_t n) { return n == 0 ? 0 : engine_() % n; }
    bool chance(int percent) { return below(100) < static_cast<uint64_t>(percent); }

  private:
    std::mt19937_64 engine_;
};

// One device: the program on its data folder, a command a line.
class Device {
  public:
    Device(int number, std::string config, std::string folder)
        : number_(number), config_(std::move(config)), folder_(std::move(folder)) {}
    ~Device() { kill(); }

    bool start() {
        int down[2], up[2];
        if (::pipe2(down, O_CLOEXEC) != 0 || ::pipe2(up, O_CLOEXEC) != 0) return false;
        const char* program = std::getenv("PELLOX_SYNC_DEVICE");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(down[0], 0);
            ::dup2(up[1], 1);
            ::execl(program, program, config_.c_str(), folder_.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(down[0]);
        ::close(up[1]);
        in_ = down[1];
        out_ = up[0];
        buffer_.clear();
        return pid_ > 0 && line().value("ready", false);
    }

    // Sends a command and waits for its answer.
    json call(const json& command) {
        post(command);
        return line();
    }
    // Sends a command; its answer is read by the next call, or never (a kill).
    void post(const json& command) {
        const std::string text = command.dump() + "\n";
        if (in_ >= 0 && ::write(in_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) close();
        ++unread_;
    }
    // The answer of a command posted earlier.
    json line() {
        if (unread_ > 0) --unread_;
        for (;;) {
            const size_t end = buffer_.find('\n');
            if (end != std::string::npos) {
                const std::string text = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                const json answer = json::parse(text, nullptr, false);
                if (answer.is_object()) {
                    if (answer.contains("account")) {
                        account_ = answer["account"].get<std::string>();
                        if (account_.empty()) account_ = "public";
                    }
                    return answer;
                }
                continue;
            }
            pollfd p{out_, POLLIN, 0};
            if (out_ < 0 || ::poll(&p, 1, kAnswerBoundMs) <= 0) return {{"ok", false}, {"error", "no answer"}};
            char chunk[65536];
            const ssize_t n = ::read(out_, chunk, sizeof chunk);
            if (n <= 0) return {{"ok", false}, {"error", "the device ended"}};
            buffer_.append(chunk, static_cast<size_t>(n));
        }
    }
    // Ends in order: the answers still owed are read first.
    bool quit() {
        while (unread_ > 0) line();
        const json answer = call({{"op", "quit"}});
        int status = 0;
        const bool ended = pid_ > 0 && ::waitpid(pid_, &status, 0) == pid_;
        pid_ = -1;
        close();
        return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0 && answer.value("ok", false);
    }
    void kill() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
        unread_ = 0;
        close();
    }
    const std::string& account() const { return account_; }
    int number() const { return number_; }

  private:
    void close() {
        if (in_ >= 0) ::close(in_);
        if (out_ >= 0) ::close(out_);
        in_ = out_ = -1;
    }

    int number_;
    std::string config_, folder_;
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    int unread_ = 0;
    std::string buffer_;
    std::string account_ = "public";
};

// What the run made: every record by id, with the accounts it may belong to and whether a
// device deleted it.
struct Made {
    std::string kind;
    std::set<std::string> owners;  // an account, or "public@N" until device N logs in
    bool deleted = false;
};

std::string base(const std::string& name) { return name.substr(0, name.find('-')); }

std::string degrees(double units) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", units / 2560.0 / 3600.0);
    return text;
}

class Converge : public ::testing::TestWithParam<Run> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server_.ready()) << "no reference server in $PELLOX_CONTENT_REFSERVER_DIR";
        ASSERT_NE(nullptr, std::getenv("PELLOX_SYNC_DEVICE"));
        ASSERT_TRUE(server_.clear(true));
        for (int d = 0; d < 2; ++d) {
            devices_.push_back(std::make_unique<Device>(d, server_.clientConfig(), folders_[d].path().string()));
            ASSERT_TRUE(devices_.back()->start());
        }
    }
    void TearDown() override {
        for (auto& d : devices_) d->kill();
        server_.command({{"cmd", "server"}, {"on", true}});
        server_.clear(true);
    }

    void step(const std::string& what) { steps_.push_back(what); }
    std::string owner(const Device& d) const {
        return d.account() == "public" ? "public@" + std::to_string(d.number()) : d.account();
    }
    std::string newId() {
        char id[33];
        std::snprintf(id, sizeof id, "%016llx%016x", static_cast<unsigned long long>(GetParam().seed), ++serial_);
        return id;
    }

    void randomStep(Random& r);
    void loggedIn(Device& d, int account);
    bool syncUntilClean(Device& d);
    // The ids the server holds live for the account.
    std::set<std::string> check(int account, const json& dump0, const json& dump1);
    json journalItems() const;

    RefServerControl server_ = RefServerControl::fromEnvironment("PELLOX_CONTENT_REFSERVER_DIR");
    edbfixture::TempFolder folders_[2];
    std::vector<std::unique_ptr<Device>> devices_;
    std::map<std::string, Made> made_;
    std::vector<std::string> steps_;
    unsigned serial_ = 0;
    bool serverDown_ = false;
};

void Converge::loggedIn(Device& d, int account) {
    const std::string before = d.account();
    const json a = d.call({{"op", "login"}, {"account", kAccounts[account][0]}, {"password", kAccounts[account][1]}});
    step("device " + std::to_string(d.number()) + ": login " + kAccounts[account][0] + " -> " + a.dump());
    // Only a switch of the account merges.
    if (!a.value("ok", false) || before == kAccounts[account][0]) return;
    // The logged-out data went into the account.
    const std::string from = "public@" + std::to_string(d.number());
    for (auto& [id, m] : made_)
        if (m.owners.erase(from)) m.owners.insert(kAccounts[account][0]);
}

void Converge::randomStep(Random& r) {
    Device& d = *devices_[r.below(2)];
    const std::string who = "device " + std::to_string(d.number()) + ": ";
    const std::string kind = kKinds[r.below(4)];
    const uint64_t roll = r.below(100);
    const unsigned n = ++serial_;
    if (roll < 18) {
        const std::string id = newId(), name = kind.substr(0, 1) + std::to_string(n);
        const std::string before = owner(d);
        const json c = {{"op", "add"}, {"kind", kind}, {"id", id}, {"name", name}, {"n", n},
                        {"group", r.chance(70) ? "公司" : "组" + std::to_string(r.below(3))}};
        const json a = d.call(c);
        step(who + c.dump() + " -> " + a.dump());
        if (a.value("ok", false)) made_[id] = Made{kind, {before, owner(d)}, false};
    } else if (roll < 32) {
        json c = {{"op", "edit"}, {"kind", kind}, {"pick", r.below(50)}, {"n", n}};
        if (kind == "mark" && r.chance(30)) c["group"] = r.chance(50) ? "家" : "组" + std::to_string(r.below(3));
        step(who + c.dump() + " -> " + d.call(c).dump());
    } else if (roll < 39) {
        const json c = {{"op", "delete"}, {"kind", kind}, {"pick", r.below(50)}};
        const json a = d.call(c);
        step(who + c.dump() + " -> " + a.dump());
        if (a.value("ok", false) && made_.count(a.value("id", ""))) made_[a.value("id", "")].deleted = true;
    } else if (roll < 44) {
        const char* ops[] = {"group_rename", "group_default", "group_delete"};
        json c = {{"op", ops[r.below(3)]}, {"pick", r.below(10)}, {"to", "组" + std::to_string(n)}};
        const json a = d.call(c);
        step(who + c.dump() + " -> " + a.dump());
        if (c["op"] == "group_delete" && a.value("ok", false))
            for (const auto& id : a.value("marks", json::array()))
                if (made_.count(id.get<std::string>())) made_[id.get<std::string>()].deleted = true;
    } else if (roll < 58) {
        step(who + "sync");
        d.call({{"op", "sync"}});
        if (r.chance(50)) step(who + "settle -> " + d.call({{"op", "settle"}}).dump());
    } else if (roll < 60) {
        step(who + "logout -> " + d.call({{"op", "logout"}}).dump());
    } else if (roll < 70) {
        const int account = r.chance(80) ? 0 : 1;
        loggedIn(d, account);
    } else if (roll < 74) {
        serverDown_ = !serverDown_;
        step(std::string("server ") + (serverDown_ ? "stops" : "starts"));
        const json answer = server_.command({{"cmd", "server"}, {"on", !serverDown_}});
        ASSERT_TRUE(answer.value("ok", false)) << answer.dump();
    } else if (roll < 81 && !serverDown_ && d.account() != "public") {
        // An answer held at the server while the device edits the record it sends; then
        // let go, or its answer dropped after the server took the request.
        const bool drop = r.chance(50);
        const std::string path = r.chance(50) ? "favorites/add_batch.json" : "favorites/update_batch.json";
        step(who + "hold " + path + (drop ? ", answer dropped" : ", let go"));
        if (drop) ASSERT_TRUE(server_.command({{"cmd", "service"}, {"code", "accounts/" + path}, {"fault", "drop"}})
                                  .value("ok", false));
        ASSERT_TRUE(server_.hold(true, "favorites"));
        d.call({{"op", "sync"}});
        const bool held = server_.waitFor("favorites", "held", 1, 5000);
        const json c = {{"op", "edit"}, {"kind", kind}, {"pick", r.below(50)}, {"n", n}};
        step(who + (held ? "while held " : "nothing held ") + c.dump() + " -> " + d.call(c).dump());
        ASSERT_TRUE(server_.hold(false, "favorites"));
        step(who + "settle -> " + d.call({{"op", "settle"}}).dump());
        // A drop the pass did not meet goes to no later one.
        server_.command({{"cmd", "service"}, {"code", "accounts/" + path}, {"fault", "none"}});
    } else if (roll < 88) {
        step(who + "restart");
        ASSERT_TRUE(d.quit());
        ASSERT_TRUE(d.start());
    } else {
        // Killed at a moment of a pass, or of a login and its merge: after 0 to 3 more
        // requests reached the server.
        const int requests = static_cast<int>(r.below(4));
        const int before = static_cast<int>(server_.received("https").value("messages", json::array()).size());
        const bool login = r.chance(30);
        const int account = r.chance(80) ? 0 : 1;
        step(who + "killed after " + std::to_string(requests) + " requests of " +
             (login ? std::string("a login to ") + kAccounts[account][0] : std::string("a pass")));
        if (login) {
            d.post({{"op", "login"}, {"account", kAccounts[account][0]}, {"password", kAccounts[account][1]}});
            // The logged-out data may have gone into the account, or not yet.
            const std::string from = "public@" + std::to_string(d.number());
            if (d.account() != kAccounts[account][0])
                for (auto& [id, m] : made_)
                    if (m.owners.count(from)) m.owners.insert(kAccounts[account][0]);
        } else {
            d.post({{"op", "sync"}});
        }
        if (requests > 0 && (login || d.account() != "public"))
            server_.waitFor("https", "messages", before + requests, 3000);
        d.kill();
        ASSERT_TRUE(d.start());
    }
}

bool Converge::syncUntilClean(Device& d) {
    for (int round = 0; round < 6; ++round) {
        d.call({{"op", "sync"}});
        if (!d.call({{"op", "settle"}}).value("ok", false)) return false;
        if (d.call({{"op", "dump"}}).value("pending", -1) == 0) return true;
    }
    return false;
}

json Converge::journalItems() const {
    // Every item the server got in an addition or an update, by id, in the order it got them.
    json items = json::object();
    for (const auto& m : server_.received("accounts").value("messages", json::array())) {
        const json request = json::parse(m.get<std::string>(), nullptr, false);
        const std::string path = request.value("path", "");
        if (path != "/favorites/add_batch.json" && path != "/favorites/update_batch.json") continue;
        const json body = request.value("json", json::object());
        for (const auto& item : body.value("data", json::array()))
            if (item.contains("infoid")) items[item["infoid"].get<std::string>()].push_back(item);
    }
    return items;
}

std::set<std::string> Converge::check(int account, const json& dump0, const json& dump1) {
    std::set<std::string> held;
    const std::string name = kAccounts[account][0];
    SCOPED_TRACE("account " + name);
    const json records = server_.command({{"cmd", "records"}}).value("records", json::object());
    const json mine = records.value(name, json::object());
    const json sent = journalItems();
    for (const std::string kind : kKinds) {
        SCOPED_TRACE(kind);
        const json server = mine.value(kCategory.at(kind), json::object());
        std::map<std::string, json> live;
        std::set<std::string> bases;
        for (const auto& [id, record] : server.items()) {
            if (record.value("deleted", false)) continue;
            live[id] = record["item"];
            const std::string b = base(record["item"].value("name", ""));
            EXPECT_TRUE(bases.insert(b).second) << "twice on the server: " << b;
        }
        for (const json* dump : {&dump0, &dump1}) {
            std::map<std::string, json> held;
            for (const auto& r : dump->value(kind, json::array())) held[r["id"].get<std::string>()] = r;
            std::set<std::string> a, b;
            for (const auto& [id, _] : live) a.insert(id);
            for (const auto& [id, _] : held) b.insert(id);
            std::string only;
            for (const auto& [id, r] : held)
                if (!live.count(id)) only += " " + r.dump() + (server.contains(id) ? " (deleted there)" : "");
            EXPECT_EQ(a, b) << "device and server hold other records; on the device only:" << only;
            for (const auto& [id, r] : held) {
                if (!live.count(id)) continue;
                const json& s = live[id];
                EXPECT_EQ(s.value("name", ""), r.value("name", "")) << id;
                EXPECT_EQ(512, r.value("state", 0)) << id;
                if (kind == "mark") EXPECT_EQ(s.value("infotype", ""), r.value("group", "")) << id;
                if (kind == "mark" || kind == "dest") {
                    EXPECT_EQ(s.value("appraise", ""), r.value("appraise", "")) << id;
                    EXPECT_EQ(s.value("address", ""), r.value("address", "")) << id;
                }
                if (kind == "eye") {
                    EXPECT_EQ(s.value("code", -1), r.value("code", -2)) << id;
                    EXPECT_EQ(s.value("speed", -1), r.value("speed", -2)) << id;
                }
                if (kind != "track" && s.contains("lat")) {
                    char lat[32], lon[32];
                    std::snprintf(lat, sizeof lat, "%.6f", s["lat"].get<double>());
                    std::snprintf(lon, sizeof lon, "%.6f", s["lon"].get<double>());
                    EXPECT_EQ(lon, degrees(r["pos"][0].get<double>())) << id;
                    EXPECT_EQ(lat, degrees(r["pos"][1].get<double>())) << id;
                }
                if (kind == "track") EXPECT_EQ(40u, r.value("points", "").size()) << id;
            }
        }
        for (const auto& [id, item] : live) {
            held.insert(id);
            // The whole record of one request the server took, never fields of two.
            bool whole = false;
            for (const auto& s : sent.value(id, json::array())) {
                bool same = s.value("name", "") == item.value("name", "");
                if (kind == "mark" || kind == "dest")
                    same = same && s.value("appraise", "") == item.value("appraise", "") &&
                           s.value("infotype", "") == item.value("infotype", "");
                whole = whole || same;
            }
            EXPECT_TRUE(whole) << "no request carried the server's record " << item.dump();
            const auto found = made_.find(id);
            if (found == made_.end()) {
                ADD_FAILURE() << "a record the run never made: " << id;
                continue;
            }
            EXPECT_FALSE(found->second.deleted) << "deleted, yet back: " << item.dump();
            EXPECT_TRUE(found->second.owners.count(name)) << "a record of another account: " << item.dump();
        }
        for (const auto& [id, m] : made_) {
            if (m.kind != kind || m.deleted || m.owners != std::set<std::string>{name}) continue;
            EXPECT_TRUE(live.count(id)) << "made, never deleted, yet not on the server: " << id;
        }
    }
    return held;
}

TEST_P(Converge, AllHoldTheSameRecords) {
    const uint64_t seed = GetParam().seed;
    const int steps = GetParam().steps;
    Random r(seed);
    for (int k = 0; k < steps && !HasFatalFailure(); ++k) randomStep(r);
    // The end: the server up, nothing held; each account on both devices, the first last.
    step("end");
    ASSERT_TRUE(server_.command({{"cmd", "server"}, {"on", true}}).value("ok", false));
    ASSERT_TRUE(server_.hold(false, "favorites"));
    std::set<std::string> live[2];
    for (int account : {1, 0}) {
        Device& a = *devices_[0];
        Device& b = *devices_[1];
        for (Device* d : {&a, &b, &a}) {
            // Logged out first, as a user does to log in: a login that does not change the
            // account merges nothing, and a merge a kill cut short left what it had not
            // moved in the logged-out file.
            step("device " + std::to_string(d->number()) + ": logout -> " + d->call({{"op", "logout"}}).dump());
            loggedIn(*d, account);
            EXPECT_EQ(kAccounts[account][0], d->account());
            EXPECT_TRUE(syncUntilClean(*d)) << "device " << d->number() << " still has records to send";
        }
        // Device b was signed out by a's last login: its dump is the one after its own pass,
        // and a's last pass must have sent nothing new.
        const json dumpA = a.call({{"op", "dump"}});
        b.call({{"op", "logout"}});
        loggedIn(b, account);
        EXPECT_TRUE(syncUntilClean(b));
        const json dumpB = b.call({{"op", "dump"}});
        live[account] = check(account, dumpA, dumpB);
    }
    // A record whose account was open to doubt (made as a sign-out came, or logged out
    // before a login that was killed) is in exactly one of its accounts.
    for (const auto& [id, m] : made_) {
        if (m.deleted) continue;
        const int in = static_cast<int>(live[0].count(id) + live[1].count(id));
        EXPECT_EQ(1, in) << m.kind << " " << id << " is in " << in << " accounts";
    }
    if (HasFailure()) {
        std::ostringstream out;
        for (size_t k = 0; k < steps_.size(); ++k) out << "  " << k << ": " << steps_[k] << "\n";
        ADD_FAILURE() << "seed " << seed << ", " << steps << " steps; again with PELLOX_SYNC_SEED=" << seed
                      << " PELLOX_SYNC_STEPS=" << steps << " ctest -R test_sync_converge.shard0\n"
                      << out.str();
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, Converge, ::testing::ValuesIn(runs()),
                         [](const auto& info) { return "seed" + std::to_string(info.param.seed); });

}  // namespace
