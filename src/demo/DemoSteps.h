// What the demo programs share: steps printed in plain words with a count of those that
// failed, and their command-line arguments.
#pragma once

#include <cstdio>
#include <string>

namespace demo {

inline int& failures() {
    static int count = 0;
    return count;
}

inline void say(const std::string& text) {
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

// Prints one step; a failed step counts.
inline bool step(const std::string& what, bool ok, const std::string& detail = "") {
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
