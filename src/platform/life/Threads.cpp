/*
 * Starts threads and keeps a locked list of those whose body has not finished, beside a separate
 * view read from /proc. startThread adds an entry before the thread exists; the new thread fills
 * in its kernel id through begun and removes the entry through forget as it ends. The running
 * functions answer from that list, while the process functions ask the kernel and so also see
 * threads started elsewhere.
 */
#include "platform/life/Threads.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <utility>

namespace pellox::life {
namespace {

// The system keeps 15 characters of a thread's name.
constexpr size_t kSystemNameLength = 15;

struct Running {
    // Taken from a counter that only grows, because two threads may carry the same name.
    uint64_t key;
    std::string name;
    int tid;  // 0 until its body begins
};

struct Census {
    std::mutex lock;
    uint64_t made = 0;
    std::vector<Running> running;
};

// Never destroyed: a thread may still end while exit runs.
Census& census() {
    static Census* c = new Census;
    return *c;
}

std::vector<Running>::iterator find(Census& c, uint64_t key) {
    return std::find_if(c.running.begin(), c.running.end(), [key](const Running& r) { return r.key == key; });
}

void begun(uint64_t key) {
    Census& c = census();
    std::lock_guard<std::mutex> g(c.lock);
    if (const auto it = find(c, key); it != c.running.end()) it->tid = static_cast<int>(::gettid());
}

void forget(uint64_t key) {
    Census& c = census();
    std::lock_guard<std::mutex> g(c.lock);
    if (const auto it = find(c, key); it != c.running.end()) c.running.erase(it);
}

std::vector<std::filesystem::path> taskFolders() {
    std::vector<std::pair<int, std::filesystem::path>> tasks;
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec))
        tasks.emplace_back(std::atoi(task.path().filename().c_str()), task.path());
    // Pairs compare by the number first; sorted as text, 1000 would come before 999.
    std::sort(tasks.begin(), tasks.end());  // the main thread's id is the process's, the lowest
    std::vector<std::filesystem::path> folders;
    for (auto& t : tasks) folders.push_back(std::move(t.second));
    return folders;
}

}  // namespace

std::thread startThread(std::string name, std::function<void()> body) {
    // Cut here because pthread_setname_np refuses a longer name outright instead of shortening it.
    // It must also be built before name is moved into the list.
    std::string systemName = (kThreadPrefix + name).substr(0, kSystemNameLength);
    uint64_t key = 0;
    {
        // Counted from before it starts, so that no way out can miss it.
        Census& c = census();
        // Held only for this block: the new thread takes the same lock in begun.
        std::lock_guard<std::mutex> g(c.lock);
        key = ++c.made;
        c.running.push_back({key, std::move(name), 0});
    }
    try {
        // Mutable so that the thread can clear its own copy of body below.
        return std::thread([key, systemName = std::move(systemName), body = std::move(body)]() mutable {
            pthread_setname_np(pthread_self(), systemName.c_str());
            begun(key);
            // Its destructor runs when the lambda's scope closes, after body has been cleared, so
            // objects released with body still find the thread counted.
            struct Ended {
                uint64_t key;
                ~Ended() { forget(key); }
            } ended{key};
            body();
            body = nullptr;  // what it holds goes before it counts as ended
        });
    } catch (...) {
        // No thread ran, so no Ended will remove the entry; without this it would be reported as
        // running for good.
        forget(key);
        throw;
    }
}

std::vector<std::string> runningThreads() {
    Census& c = census();
    std::lock_guard<std::mutex> g(c.lock);
    std::vector<std::string> names;
    for (const Running& r : c.running) names.push_back(r.name);
    return names;
}

std::vector<int> runningThreadIds() {
    Census& c = census();
    std::lock_guard<std::mutex> g(c.lock);
    std::vector<int> ids;
    for (const Running& r : c.running)
        if (r.tid != 0) ids.push_back(r.tid);
    return ids;
}

std::vector<int> processThreadIds() {
    std::vector<int> ids;
    for (const std::filesystem::path& task : taskFolders()) ids.push_back(std::atoi(task.filename().c_str()));
    return ids;
}

std::vector<std::string> processThreadNames() {
    std::vector<std::string> names;
    // Lists the tasks afresh, so names match an earlier processThreadIds by position only if no
    // thread started or ended in between.
    for (const std::filesystem::path& task : taskFolders()) {
        std::ifstream comm(task / "comm");
        std::string name;
        std::getline(comm, name);
        names.push_back(name);  // empty for a thread that ended meanwhile
    }
    return names;
}

}  // namespace pellox::life
