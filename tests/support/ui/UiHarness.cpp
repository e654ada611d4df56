#include "ui/UiHarness.h"

#include <gtest/gtest.h>

namespace pellox::test {

UiHarness::UiHarness(Options options) : UiDriver(options) {
    if (!fontsLoaded()) ADD_FAILURE() << "the pinned CJK font could not be loaded";
}

}  // namespace pellox::test
