// A program that quits during start-up: it starts opening the GL display ahead and returns
// from main at the moment given, wherever the opening has got to.
//
//   pellox_gl_quit_while_opening start|llvm MS
//
// MS milliseconds after the start, or after the driver's compiler library (LLVM, most of
// the opening) is mapped. Status 3 (after whatever else exit ran into) when a static
// destructor ran while the opening went on, as the driver's and LLVM's own would.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/gl/Context.h"

namespace {

std::vector<std::string> threadIds() {
    std::vector<std::string> ids;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        ids.push_back(task.path().filename().string());
    return ids;
}

// The thread ids that the opening started with; read by a destructor during exit.
std::vector<std::string>* g_opening = nullptr;
bool g_overlapped = false;

// Not yet exiting: a joined thread may linger in /proc a moment, flagged as exiting.
bool running(const std::string& id) {
    std::ifstream stat("/proc/self/task/" + id + "/stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) return false;
    std::istringstream fields(line.substr(line.rfind(')') + 1));
    std::string field;  // after the name: the state (field 3) up to the flags (field 9)
    for (int n = 3; n <= 9; ++n) fields >> field;
    constexpr unsigned long kExiting = 0x4;  // the kernel's PF_EXITING
    return !fields.fail() && (std::stoul(field) & kExiting) == 0;
}

bool opening() {
    for (const std::string& id : *g_opening)
        if (running(id)) return true;
    return false;
}

// Made once the opening is under way, so destroyed before the statics made earlier, as the
// statics of the libraries that the opening loads are.
struct LaterStatic {
    ~LaterStatic() {
        if (!opening()) return;
        std::fprintf(stderr, "a static destructor ran while the GL display was still opening\n");
        g_overlapped = true;
    }
};

// From the kernel: the loader's own list is written under a lock the thread sanitizer
// does not see.
bool llvmMapped() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("libLLVM") != std::string::npos) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace std::chrono;
    if (argc != 3 || (std::strcmp(argv[1], "start") != 0 && std::strcmp(argv[1], "llvm") != 0)) {
        std::fprintf(stderr, "usage: %s start|llvm MS\n", argv[0]);
        return 2;
    }
    const long ms = std::strtol(argv[2], nullptr, 10);
    // Registered before everything the opening registers: runs after all of it.
    std::atexit([] {
        if (g_overlapped) _exit(3);
    });
    // The thread sanitizer starts a thread of its own with the first thread: that one is
    // running before the opening starts, so that it is not taken for the opener.
    std::thread([] {}).join();
    const std::vector<std::string> before = threadIds();
    pellox::gl::Context::openDisplayAhead();
    g_opening = new std::vector<std::string>;
    for (const std::string& id : threadIds())
        if (std::find(before.begin(), before.end(), id) == before.end()) g_opening->push_back(id);
    static LaterStatic later;
    if (std::strcmp(argv[1], "llvm") == 0) {
        // A driver without LLVM never maps it: the bound ends the watch.
        const auto bound = steady_clock::now() + seconds(30);
        while (!llvmMapped() && steady_clock::now() < bound) std::this_thread::sleep_for(microseconds(500));
    }
    std::this_thread::sleep_for(milliseconds(ms));
    return 0;
}
