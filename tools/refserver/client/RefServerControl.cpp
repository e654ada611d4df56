#include "RefServerControl.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

RefServerControl::RefServerControl(std::string folder) : folder_(std::move(folder)) {
    std::ifstream in(folder_ + "/ports.json");
    if (!in) return;
    ports_ = nlohmann::json::parse(in, nullptr, false);
    ready_ = ports_.is_object();
}

RefServerControl RefServerControl::fromEnvironment() {
    const char* folder = std::getenv("PELLOX_REFSERVER_DIR");
    return RefServerControl(folder ? folder : "");
}

int RefServerControl::port(const std::string& name) const {
    if (!ready_ || !ports_.contains(name) || !ports_[name].is_number_integer()) return 0;
    return ports_[name].get<int>();
}

std::string RefServerControl::url(const std::string& endpoint, const std::string& path) const {
    std::string scheme = endpoint == "http" ? "http" : "https";
    return scheme + "://127.0.0.1:" + std::to_string(port(endpoint)) + path;
}

nlohmann::json RefServerControl::command(const nlohmann::json& cmd) const {
    auto failed = [](const char* why) { return nlohmann::json{{"ok", false}, {"error", why}}; };
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return failed("socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port("control")));
    std::string line = cmd.dump() + "\n";
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::send(fd, line.data(), line.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(line.size())) {
        char buffer[65536];
        for (;;) {
            ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            answer.append(buffer, static_cast<size_t>(n));
            if (answer.back() == '\n') break;
        }
    }
    ::close(fd);
    auto parsed = nlohmann::json::parse(answer, nullptr, false);
    return parsed.is_object() ? parsed : failed("no answer");
}

bool RefServerControl::clear() const {
    return command({{"cmd", "clear"}}).value("ok", false);
}

bool RefServerControl::fault(nlohmann::json plan, const std::string& channel) const {
    plan["cmd"] = "fault";
    plan["channel"] = channel;
    return command(plan).value("ok", false);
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
