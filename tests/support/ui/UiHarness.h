// The interface driver for tests: a load failure of the pinned font fails the case.
#pragma once

#include "platform/ui/UiDriver.h"

namespace pellox::test {

class UiHarness : public ui::UiDriver {
public:
    UiHarness() : UiHarness(Options{}) {}
    explicit UiHarness(Options options);
};

}  // namespace pellox::test
