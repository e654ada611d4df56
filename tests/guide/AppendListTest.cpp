/*
 * Checks that an AppendList keeps its elements at fixed addresses as it grows, and that one thread
 * may read by index up to size() while another appends. The first test compares saved addresses
 * and the snapshot's order; the second runs a writer against a polling reader.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "guide/route/AppendList.h"

namespace {

TEST(AppendList, ElementsNeverMoveAcrossBlocks) {
    AppendList<std::string> list;
    std::vector<const std::string*> where;
    for (int k = 0; k < 1000; ++k) where.push_back(&list.push_back(std::to_string(k)));
    ASSERT_EQ(list.size(), 1000u);
    for (int k = 0; k < 1000; ++k) {
        EXPECT_EQ(&list[static_cast<size_t>(k)], where[static_cast<size_t>(k)]);
        EXPECT_EQ(list[static_cast<size_t>(k)], std::to_string(k));
    }
    EXPECT_EQ(list.at(1000), nullptr);
    EXPECT_EQ(list.back(), "999");
    size_t n = 0;
    for (const std::string& s : list.snapshot()) EXPECT_EQ(s, std::to_string(n++));
    EXPECT_EQ(n, 1000u);
}

TEST(AppendList, AReaderSeesEveryCountedElementWhole) {
    AppendList<std::vector<int>> list;
    std::atomic<bool> done{false};
    std::atomic<bool> bad{false};
    std::thread reader([&] {
        while (!done.load()) {
            const size_t n = list.size();
            for (size_t k = 0; k < n; ++k) {
                const std::vector<int>& v = list[k];
                // Element k holds k % 7 + 1 copies of k, so element 9 is three nines; a half-built
                // vector would break the length or the last value.
                if (v.size() != k % 7 + 1 || v.back() != static_cast<int>(k)) bad = true;
            }
        }
    });
    for (int k = 0; k < 20000; ++k) list.push_back(std::vector<int>(static_cast<size_t>(k % 7 + 1), k));
    done = true;
    reader.join();
    EXPECT_FALSE(bad.load());
    EXPECT_EQ(list.size(), 20000u);
}

}  // namespace
