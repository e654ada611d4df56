/*
 * Turns faults the UI driver reports about itself into gtest failures.
 */
#include "ui/UiHarness.h"

#include <gtest/gtest.h>

namespace pellox::test {

UiHarness::UiHarness(Options options) : UiDriver(options) {
    // The failure is not fatal: the constructor finishes and the case runs on, already marked
    // failed.
    if (!fontsLoaded()) ADD_FAILURE() << "the pinned CJK font could not be loaded";
}

::testing::AssertionResult controlsClear(ui::UiDriver& h) {
    const std::vector<std::string> faults = h.tapConflicts();
    if (faults.empty()) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure() << "controls that overlap or hide each other:";
    for (const auto& f : faults) failure << "\n  " << f;
    return failure;
}

}  // namespace pellox::test
