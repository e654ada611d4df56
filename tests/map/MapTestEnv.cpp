/*
 * Loads the style tables once for the whole run and gives tests the paths and bytes of their data.
 * The folders come from environment variables, read anew at each call.
 */
#include "MapTestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "mapres/MapResources.h"
#include "platform/life/WayOut.h"

namespace fs = std::filesystem;

namespace maptest {
namespace {

std::unique_ptr<mapres::MapResources> g_resources;

fs::path envPath(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable gives an empty path, not a failure.
    return value ? fs::path(value) : fs::path();
}

class StyleEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        g_resources = std::make_unique<mapres::MapResources>(bundleDir());
        ASSERT_TRUE(g_resources->ok());
    }
    // The map's workers end (the app's way out) before the style they draw with goes.
    void TearDown() override {
        pellox::life::runWayOut();
        g_resources.reset();
    }
};

// GoogleTest takes ownership and deletes the environment, hence the bare new.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new StyleEnvironment);

}  // namespace

fs::path bundleDir() {
    return envPath("PELLOX_BUNDLE");
}
fs::path sampleCityDir() {
    return envPath("PELLOX_SAMPLECITY");
}

// A file that cannot be opened gives an empty vector, so callers should check the size.
std::vector<uint8_t> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<fs::path> corpusFiles() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(sampleCityDir() / "corpus"))
        files.push_back(entry.path());
    // Directory iteration has no specified order; sorting makes runs repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace maptest
