// What the demo programs share: steps printed in plain words with a count of those that
// failed, their way out, and their command-line arguments.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>

#include "platform/foundation/QuitSignals.h"

namespace demo {

inline int& failures() {
    static int count = 0;
    return count;
}

inline void say(const std::string& text) {
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

// The demo's way out: what it set up let go, and the engine's ordered shutdown. Run once,
// at the demo's end or at its next step after a quit signal.
inline std::function<void()>& wayOutStep() {
    static std::function<void()> wayOut;
    return wayOut;
}
inline void setWayOut(std::function<void()> wayOut) { wayOutStep() = std::move(wayOut); }
inline void runWayOut() {
    if (std::function<void()> wayOut = std::exchange(wayOutStep(), nullptr)) wayOut();
}

// A quit signal (SIGTERM, SIGINT, SIGHUP: caught first thing in main) ends the demo here,
// through its way out, with status 0. Every step asks; so do loops that take no steps.
inline void stopIfAsked() {
    if (!pellox::foundation::quitRequested()) return;
    say("Stopped by a signal: ending through the way out");
    runWayOut();
    std::exit(0);
}

// Prints one step; a failed step counts.
inline bool step(const std::string& what, bool ok, const std::string& detail = "") {
    stopIfAsked();
    say(std::string(ok ? "  ok    " : "  FAIL  ") + what + (detail.empty() ? "" : ": " + detail));
    if (!ok) ++failures();
    return ok;
}

// The value after the option name, or "".
inline std::string argument(int argc, char** argv, const char* name) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == name) return argv[i + 1];
    }
    return {};
}

inline bool flag(int argc, char** argv, const char* name) {
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == name) return true;
    }
    return false;
}

}  // namespace demo
