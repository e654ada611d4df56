/*
 * Talks to a local server through its loopback control port, sending one JSON object as a line and
 * reading one line of JSON back. The ports come from ports.json in the server's folder; sessionIn
 * replaces them with those of a session that is opened once per folder and shared by the whole
 * process through a locked map. Calls such as fault, hold and waitFor build a JSON object and pass
 * it to command, which adds the session number and turns a failed exchange into an answer with ok
 * false.
 */
#include "RefServerControl.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

RefServerControl::RefServerControl(std::string folder) : folder_(std::move(folder)) {
    std::ifstream in(folder_ + "/ports.json");
    if (!in) return;
    // Parsing without exceptions turns malformed text into a discarded value, which is no object,
    // so ready_ stays false.
    ports_ = nlohmann::json::parse(in, nullptr, false);
    ready_ = ports_.is_object();
}

namespace {

// A control connection that stays open for the life of the process: the server ends
// the sessions opened on it when it closes, also when the process dies.
struct ProcessSession {
    int fd = -1;
    nlohmann::json answer;
};

// Blocks until a newline arrives, the peer closes or recv fails. A cut-off reply is returned as it
// stands and left for the JSON parser to reject.
std::string readLine(int fd) {
    std::string line;
    char buffer[4096];
    while (line.empty() || line.back() != '\n') {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        line.append(buffer, static_cast<size_t>(n));
    }
    return line;
}

int connectLoopback(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    // port() gives 0 for an unknown name, so that case ends here as -1 without a connection
    // attempt.
    if (port <= 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// On failure the answer stays null or discarded, which sessionIn recognises because it is not an
// object.
ProcessSession openSession(const RefServerControl& server) {
    ProcessSession s;
    s.fd = connectLoopback(server.port("control"));
    const std::string line = nlohmann::json{{"cmd", "session"}}.dump() + "\n";
    // MSG_NOSIGNAL makes a closed peer show up as a failed send; otherwise SIGPIPE could end the
    // process.
    if (s.fd < 0 || ::send(s.fd, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size()))
        return s;
    s.answer = nlohmann::json::parse(readLine(s.fd), nullptr, false);
    return s;
}

}  // namespace

RefServerControl RefServerControl::fromEnvironment(const char* variable) {
    const char* env = std::getenv(variable);
    return sessionIn(env ? env : "");
}

RefServerControl RefServerControl::sessionIn(const std::string& folder) {
    const RefServerControl server(folder);
    // One session per server folder for the life of the process.
    static std::mutex lock;
    static std::map<std::string, ProcessSession> sessions;
    nlohmann::json a;
    {
        const std::lock_guard<std::mutex> held(lock);
        auto found = sessions.find(server.folder());
        // The lock is held while connecting, so two threads cannot open two sessions for one
        // folder. A failed attempt is stored too, and later calls for that folder get the same
        // result.
        if (found == sessions.end()) found = sessions.emplace(server.folder(), openSession(server)).first;
        a = found->second.answer;
    }
    RefServerControl own;
    // is_object must be tested first, since value() throws on anything else. A failed check
    // returns the default object.
    if (!server.ready() || !a.is_object() || !a.value("ok", false) || !a.contains("ports") ||
        !a["ports"].is_object() || !a.contains("config") || !a["config"].is_string())
        return own;
    own.ports_ = a["ports"];
    // Commands still go to the server's own control port; the session number tells them apart.
    own.ports_["control"] = server.port("control");
    own.session_ = a.value("session", 0);
    // A config path of /tmp/s1/config.json makes the folder /tmp/s1.
    own.folder_ = std::filesystem::path(a["config"].get<std::string>()).parent_path().string();
    own.ready_ = true;
    return own;
}

int RefServerControl::port(const std::string& name) const {
    // The key is checked first because operator[] on a const object requires it to exist.
    if (!ready_ || !ports_.contains(name) || !ports_[name].is_number_integer()) return 0;
    return ports_[name].get<int>();
}

std::string RefServerControl::url(const std::string& endpoint, const std::string& path) const {
    std::string scheme = endpoint == "http" ? "http" : "https";
    return scheme + "://127.0.0.1:" + std::to_string(port(endpoint)) + path;
}

nlohmann::json RefServerControl::command(const nlohmann::json& cmd) const {
    auto failed = [](const char* why) { return nlohmann::json{{"ok", false}, {"error", why}}; };
    const int fd = connectLoopback(port("control"));
    if (fd < 0) return failed("cannot connect");
    nlohmann::json addressed = cmd;
    // Zero means no session, and the command then goes out as the caller wrote it.
    if (session_ != 0) addressed["session"] = session_;
    const std::string line = addressed.dump() + "\n";
    std::string answer;
    if (::send(fd, line.data(), line.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(line.size()))
        answer = readLine(fd);
    ::close(fd);
    auto parsed = nlohmann::json::parse(answer, nullptr, false);
    // The result is an object in every case, so callers can use value() on it directly.
    return parsed.is_object() ? parsed : failed("no answer");
}

bool RefServerControl::clear(bool accounts) const {
    return command({{"cmd", "clear"}, {"accounts", accounts}}).value("ok", false);
}

bool RefServerControl::fault(nlohmann::json plan, const std::string& channel) const {
    plan["cmd"] = "fault";
    plan["channel"] = channel;
    return command(plan).value("ok", false);
}

bool RefServerControl::service(const std::string& code, nlohmann::json options) const {
    // A reply_status selects a separate status command that carries only the code, the status and
    // a count, 1 by default; other options are not sent.
    if (options.contains("reply_status")) {
        const nlohmann::json status = {{"cmd", "status"}, {"code", code}, {"status", options["reply_status"]},
                                       {"count", options.value("count", 1)}};
        return command(status).value("ok", false);
    }
    options["cmd"] = "service";
    options["code"] = code;
    return command(options).value("ok", false);
}

bool RefServerControl::hold(bool on, const std::string& channel) const {
    return command({{"cmd", "hold"}, {"channel", channel}, {"on", on}}).value("ok", false);
}

int RefServerControl::push(const std::string& code) const {
    return command({{"cmd", "push"}, {"code", code}}).value("sent", -1);
}

nlohmann::json RefServerControl::received(const std::string& channel) const {
    return command({{"cmd", "received"}, {"channel", channel}});
}

// The timeout travels in the command and the server's reply ends the wait; the socket here has no
// time limit of its own.
bool RefServerControl::waitFor(const std::string& channel, const std::string& field, int atLeast,
                               int timeoutMs, const std::string& contains) const {
    nlohmann::json cmd{{"cmd", "wait"},
                       {"channel", channel},
                       {"field", field},
                       {"at_least", atLeast},
                       {"timeout_ms", timeoutMs}};
    if (!contains.empty()) cmd["contains"] = contains;
    return command(cmd).value("ok", false);
}
