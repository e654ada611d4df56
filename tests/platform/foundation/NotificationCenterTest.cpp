/*
 * Registers lambdas with a local notification center, posts by name and compares the order in
 * which they ran. Addresses of local integers serve as observer identities, both for adding and
 * for removing.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/foundation/NotificationCenter.h"

namespace pellox::foundation {
namespace {

TEST(NotificationCenterTest, DeliversObjectAndUserInfoSynchronouslyToObserversOfTheName) {
    NotificationCenter center;
    int a = 0, b = 0;
    std::vector<std::string> seen;
    center.addObserver(&a, "20491", [&](const Notification& n) {
        seen.push_back("a:" + std::to_string(n.value<uint16_t>("Event")) + ":" +
                       (n.object.has_value() ? std::any_cast<std::string>(n.object) : "-"));
    });
    center.addObserver(&b, "20491", [&](const Notification&) { seen.push_back("b"); });
    center.addObserver(&b, "other", [&](const Notification&) { seen.push_back("other"); });
    // 0x500B is 20491 in decimal, so the value read back prints the same digits as the name.
    center.post("20491", std::string("obj"), {{"Event", uint16_t{0x500B}}});
    EXPECT_EQ(seen, (std::vector<std::string>{"a:20491:obj", "b"}));
    center.post("nobody listens");  // dropped without error
    EXPECT_EQ(seen.size(), 2u);
}

TEST(NotificationCenterTest, RemovedObserversHearNothingEvenDuringTheSamePost) {
    NotificationCenter center;
    int a = 0, b = 0;
    std::vector<std::string> seen;
    center.addObserver(&a, "n", [&](const Notification&) {
        seen.push_back("a");
        // Works as a test because a registered first and is called first. Without a name the
        // removal covers all of b's registrations, so the later post of "m" is silent too.
        center.removeObserver(&b);  // b must not be called after this
    });
    center.addObserver(&b, "n", [&](const Notification&) { seen.push_back("b"); });
    center.addObserver(&b, "m", [&](const Notification&) { seen.push_back("bm"); });
    center.post("n");
    center.post("m");
    EXPECT_EQ(seen, std::vector<std::string>{"a"});
    center.removeObserver(&a, "n");
    EXPECT_EQ(center.observerCount("n"), 0);
    // A value of the wrong type reads as the fallback.
    Notification n{"x", {}, {{"Event", 5}}};
    // The 5 was stored as an int, and asking for uint16_t does not convert it.
    EXPECT_EQ(n.value<uint16_t>("Event", 7), 7);
}

}  // namespace
}  // namespace pellox::foundation
