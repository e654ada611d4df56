// The interface driver for tests: a load failure of the pinned font fails the case.
#pragma once

#include <gtest/gtest.h>

#include "platform/ui/UiDriver.h"
#include "platform/ui/View.h"

namespace pellox::test {

class UiHarness : public ui::UiDriver {
public:
    UiHarness() : UiHarness(Options{}) {}
    explicit UiHarness(Options options);
};

// A view's frame in window coordinates.
inline ui::Rect inWindow(const ui::View& v) { return v.convertRect_toView(v.bounds(), nullptr); }

// The screen's controls lie clear of each other; else every fault, one a line.
::testing::AssertionResult controlsClear(ui::UiDriver& h);

}  // namespace pellox::test
