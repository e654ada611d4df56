// Reading the code services' JSON: members taken only with the expected type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace codetable {
// An integral number (a float with no fraction too) within 64 bits.
bool jsonInt(const nlohmann::json& object, const char* member, int64_t* out);
bool jsonText(const nlohmann::json& object, const char* member, std::string* out);
// The member's array, or null when absent or of another type.
const nlohmann::json* jsonArray(const nlohmann::json& object, const char* member);
// Percent-free LIKE pattern: "%", "_" and "\" escaped with "\", then "%" appended.
std::string likePrefix(const std::string& text);
}  // namespace codetable

// Copies at most size - 1 bytes, never cutting a UTF-8 character, and terminates.
void codeTableCopyText(char* out, size_t size, const std::string& text);
