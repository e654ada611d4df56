// The process's threads and its one way out.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/life/Threads.h"
#include "platform/life/WayOut.h"
#include "support/wait/WaitFor.h"

namespace {

using namespace pellox::life;

// What the steps did, kept for the process: the binary's own way out runs them again at its end.
std::vector<std::string>& ran() {
    static auto* steps = new std::vector<std::string>;
    return *steps;
}

void note(const char* step) { ran().push_back(step); }

TEST(WayOut, StepsRunOnceByStageInTheirOrderWithinAStageAndAgainAfterANewStart) {
    ran().clear();
    atWayOut(Stage::kNetwork, "test network", [] { note("network"); });
    atWayOut(Stage::kGuidance, "test guidance", [] { note("guidance"); });
    atWayOut(Stage::kGuidance, "test guidance again", [] { note("guidance again"); });
    atWayOut(Stage::kBegin, "test begin", [] { note("begin"); });
    // A second registration of a name is the first one.
    atWayOut(Stage::kLast, "test guidance", [] { note("twice"); });
    ASSERT_TRUE(servicesOpen());

    EXPECT_TRUE(runWayOut().empty());
    EXPECT_FALSE(servicesOpen()) << "no service is made anew on the way out";
    runWayOut();
    EXPECT_EQ(ran(), (std::vector<std::string>{"begin", "guidance", "guidance again", "network"}));

    startAgain();
    EXPECT_TRUE(servicesOpen());
    ran().clear();
    runWayOut();
    EXPECT_EQ(ran().size(), 4u) << "a new start's way out runs every step again";
    startAgain();
}

// A service first made while the way out runs (the last pass of a worker being stopped makes
// it) registers its step then: the way out still runs it, even when its stage has passed.
TEST(WayOut, AStepRegisteredWhileTheWayOutRunsRunsInIt) {
    ran().clear();
    atWayOut(Stage::kGuidance, "test late maker", [] {
        note("maker");
        atWayOut(Stage::kBegin, "test made late, stage passed", [] { note("passed"); });
        atWayOut(Stage::kNetwork, "test made late, stage ahead", [] { note("ahead"); });
    });
    atWayOut(Stage::kMatching, "test after the maker", [] { note("after"); });
    atWayOut(Stage::kSound, "test empty", nullptr);
    atWayOut(Stage::kLast, "test last", [] { note("last"); });

    EXPECT_TRUE(runWayOut().empty());
    // The steps other cases registered run too.
    const std::vector<std::string> mine{"maker", "passed", "after", "ahead", "last"};
    std::vector<std::string> seen;
    std::copy_if(ran().begin(), ran().end(), std::back_inserter(seen),
                 [&](const std::string& step) { return std::count(mine.begin(), mine.end(), step) > 0; });
    EXPECT_EQ(seen, mine);
    startAgain();
}

// A thread is counted from its start until its body returns, by its name and its kernel id,
// and the kernel lists it under the system's prefix, cut to what the system keeps.
TEST(Threads, AThreadIsCountedUntilItsBodyReturnsAndNamedForTheSystem) {
    std::atomic<bool> release{false};
    std::atomic<int> id{0};
    std::thread t = startThread("a long name of a worker", [&] {
        id = static_cast<int>(::gettid());
        pellox::test::waitFor([&] { return release.load(); });
    });
    ASSERT_TRUE(pellox::test::waitFor([&] { return id.load() != 0; }));
    const std::vector<std::string> running = runningThreads();
    EXPECT_EQ(std::count(running.begin(), running.end(), "a long name of a worker"), 1);
    const std::vector<int> ids = runningThreadIds();
    EXPECT_NE(std::find(ids.begin(), ids.end(), id.load()), ids.end());
    const std::vector<int> tasks = processThreadIds();
    const std::vector<std::string> names = processThreadNames();
    ASSERT_EQ(tasks.size(), names.size());
    const auto at = std::find(tasks.begin(), tasks.end(), id.load());
    ASSERT_NE(at, tasks.end());
    EXPECT_EQ(names[at - tasks.begin()], "px-a long name ");  // 15 characters
    EXPECT_EQ(tasks.front(), static_cast<int>(::getpid())) << "the main thread comes first";

    release = true;
    t.join();
    EXPECT_TRUE(runningThreads().empty());
    const std::vector<int> after = processThreadIds();
    EXPECT_EQ(std::find(after.begin(), after.end(), id.load()), after.end());
}

}  // namespace
