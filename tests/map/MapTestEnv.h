// What the map tests share: the bundle's style tables, loaded before any test runs, and
// the sample city's generated files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace maptest {

std::filesystem::path bundleDir();
std::filesystem::path sampleCityDir();
std::vector<uint8_t> readBytes(const std::filesystem::path& path);
// The corpus records of the sample city (stored records with their header), sorted.
std::vector<std::filesystem::path> corpusFiles();

}  // namespace maptest
