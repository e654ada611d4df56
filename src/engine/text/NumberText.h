// Numbers as texts for requests, stored records and files: always the C locale's form
// ("12.5", never "12,5"), whatever locale the application took from its environment.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pellox::text {

// Fixed notation with the given digits after the point, as printf's "%.Nf" in the C locale.
std::string fixedText(double value, int digits = 6);

// As printf's "%.Ng" in the C locale: at most the given significant digits.
std::string generalText(double value, int digits);

// The leading number of a text, as strtod reads it in the C locale (leading blanks skipped);
// nullopt when the text does not start with one.
std::optional<double> readNumber(std::string_view text);

}  // namespace pellox::text
