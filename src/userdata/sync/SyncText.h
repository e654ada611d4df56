// Numbers as the sync protocol and the stores write them, always with a "." whatever
// the process locale ("%lf" of the C locale).
#pragma once

#include <optional>
#include <string>

namespace synctext {

// "%lf": six fraction digits.
std::string fixed6(double value);
// "%.14lf".
std::string fixed14(double value);
// A decimal number in the C locale; none for a text that is not one as a whole.
std::optional<double> parseDouble(const std::string& text);

}  // namespace synctext
