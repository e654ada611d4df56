// Reading of the tab-separated style tables: the first line is a header, every further
// line is split at runs of tabs (no column is ever empty).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pellox::map {

// A file of a folder given with or without its trailing "/".
std::string styleFilePath(const std::string& folder, const char* file);

// The whole file; false when it cannot be read.
bool readWholeFile(const std::string& path, std::string* text);

// The rows of a style file after its header, each split into its columns.
std::vector<std::vector<std::string>> readStyleRows(const std::string& path);

// Splits at a separator, dropping empty pieces.
std::vector<std::string> splitPieces(std::string_view text, char separator);

int32_t parseHex(const std::string& text);
int32_t parseDec(const std::string& text);
float parseFloat(const std::string& text);

}  // namespace pellox::map
