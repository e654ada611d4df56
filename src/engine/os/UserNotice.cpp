/*
 * Passes each new text to the log and then to the registered handler, or stores it until one is
 * set. One lock guards the history, the waiting texts and the handler, while log and handler calls
 * run outside it.
 */
#include "engine/os/UserNotice.h"

#include <algorithm>
#include <mutex>

#include "engine/os/UPF.h"

namespace pellox::notice {
namespace {

struct State {
    std::mutex lock;
    std::vector<std::string> said;
    std::vector<std::string> kept;  // not yet handed to a handler
    std::function<void(const std::string&)> handler;
};

State& state() {
    static State* const s = new State;  // said from threads that may outlive statics
    return *s;
}

}  // namespace

void say(const std::string& text) {
    State& s = state();
    std::function<void(const std::string&)> handler;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (std::find(s.said.begin(), s.said.end(), text) != s.said.end()) return;
        s.said.push_back(text);
        if (s.handler) {
            handler = s.handler;
        } else {
            s.kept.push_back(text);
        }
    }
    UPF_ConsoleLog("[Notice] %s\n", text.c_str());
    // Called on a copy after the lock is released, so the handler may itself call say() or
    // setHandler() without deadlock.
    if (handler) handler(text);
}

void setHandler(std::function<void(const std::string&)> handler) {
    State& s = state();
    std::vector<std::string> kept;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        s.handler = handler;
        // The swap empties the waiting list under the lock, so no text is handed over twice.
        if (handler) kept.swap(s.kept);
    }
    for (const std::string& text : kept) handler(text);
}

std::vector<std::string> said() {
    std::lock_guard<std::mutex> guard(state().lock);
    return state().said;
}

void resetForTest() {
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.said.clear();
    s.kept.clear();
    s.handler = nullptr;
}

}  // namespace pellox::notice
