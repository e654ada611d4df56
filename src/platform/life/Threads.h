// Every thread the system starts, started here: named for the debugger and /proc ("px-" and
// its name), and counted while its body runs, so that the way out can tell that none is left.
#pragma once

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace pellox::life {

// The prefix of the system name of each of them.
inline constexpr const char* kThreadPrefix = "px-";

// As std::thread (throws std::system_error when the system gives no thread); the name is cut
// to what the system keeps (12 characters after the prefix).
std::thread startThread(std::string name, std::function<void()> body);

// The names of the threads whose body has not returned yet, in no set order.
std::vector<std::string> runningThreads();
// Their kernel thread ids, of those whose body has begun.
std::vector<int> runningThreadIds();

// The kernel's view of the process: the ids of its threads, the main thread's first (a
// library's threads among them, which take the name of the thread that started them), and
// their system names in the same order.
std::vector<int> processThreadIds();
std::vector<std::string> processThreadNames();

}  // namespace pellox::life
