// The map's scale table and icon file of the bundle ($PELLOX_BUNDLE) beside the reference
// server's run configuration, so that routes are fitted to the map at the app's scales and
// the marks on them can take the sizes of their pictures (once the icon manager is made);
// and its area styles, so that a drawn map has the app's ground.
// A binary adds it once as a global test environment.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "ServerEnv.h"

namespace screenserver {

class MapTablesEnv : public ::testing::Environment {
  public:
    void SetUp() override {
        const char* bundle = std::getenv("PELLOX_BUNDLE");
        ASSERT_NE(bundle, nullptr);
        const std::filesystem::path res = server().folder() + "/res";
        std::filesystem::create_directories(res);
        for (const char* file : {"scale1.txt", "dayColor.txt", "nightColor.txt", "lineType.txt", "polygon.txt", "EMG_1082424.DAT"})
            std::filesystem::copy_file(std::filesystem::path(bundle) / file, res / file,
                                       std::filesystem::copy_options::overwrite_existing);
    }
};

}  // namespace screenserver
