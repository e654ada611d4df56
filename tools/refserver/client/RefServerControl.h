// Test-side access to a running reference server: its ports, the client configuration
// that points at it, and its control interface (faults, pushes, what it received).
#pragma once

#include <nlohmann/json.hpp>
#include <string>

class RefServerControl {
  public:
    // The server that a fixture started in `folder` (see fixture.py), on the ports it
    // was started with.
    explicit RefServerControl(std::string folder);
    // The server in $PELLOX_REFSERVER_DIR (or in the given variable), through a session
    // of this process's own: its own ports, client configuration and folder, and its own
    // faults, pushes and journal, so that test processes running side by side never see
    // each other. The session opens on first use and ends with the process.
    static RefServerControl fromEnvironment(const char* variable = "PELLOX_REFSERVER_DIR");
    // The same for the server a fixture started in `folder`.
    static RefServerControl sessionIn(const std::string& folder);

    bool ready() const { return ready_; }
    // Where the client configuration lies; a test may put files of its own there.
    const std::string& folder() const { return folder_; }
    std::string clientConfig() const { return folder_ + "/PelloxConfig"; }
    // Port of "rrp", "psp", "ppp", "http", "https", "https_rogue" or "control"; 0 if unknown.
    int port(const std::string& name) const;
    std::string url(const std::string& endpoint, const std::string& path) const;

    // One command, one answer; {"ok": false, "error": ...} when the server cannot be reached.
    nlohmann::json command(const nlohmann::json& cmd) const;

    // accounts: also the accounts, tokens and user data, back to the seeds.
    bool clear(bool accounts = false) const;
    bool fault(nlohmann::json plan, const std::string& channel = "rrp") const;
    // Knobs of the service of `code` for its next requests; {"reply_status": N} instead
    // carries its whole reply with status N (for "count" replies, default 1).
    bool service(const std::string& code, nlohmann::json options) const;
    bool hold(bool on, const std::string& channel = "rrp") const;
    int push(const std::string& code) const;
    nlohmann::json received(const std::string& channel) const;
    // Waits on the server side, at most timeoutMs, until `field` of the channel (a
    // counter, or "messages", optionally those containing a text) reaches atLeast.
    bool waitFor(const std::string& channel, const std::string& field, int atLeast, int timeoutMs = 5000,
                 const std::string& contains = "") const;

  private:
    RefServerControl() = default;

    std::string folder_;
    nlohmann::json ports_;
    int session_ = 0;  // 0: the ports the server was started with
    bool ready_ = false;
};
