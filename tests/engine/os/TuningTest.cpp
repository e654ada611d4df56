/*
 * Checks that overriding a named wait changes that wait alone, and that a reset brings back the
 * value it was declared with.
 */
#include "engine/os/Tuning.h"

#include <gtest/gtest.h>

namespace {

constexpr pellox::tuning::Wait kRetry{"test.retry", 5000};
constexpr pellox::tuning::Wait kOther{"test.other", 300};

TEST(Tuning, OverrideAppliesToItsNameOnlyAndResetRestores) {
    EXPECT_EQ(pellox::tuning::ms(kRetry), 5000u);
    pellox::tuning::override("test.retry", 20);
    EXPECT_EQ(pellox::tuning::ms(kRetry), 20u);
    EXPECT_EQ(pellox::tuning::ms(kOther), 300u);
    pellox::tuning::reset();
    EXPECT_EQ(pellox::tuning::ms(kRetry), 5000u);
}

}  // namespace
