// A case of the app shell headless: the bundle and data folder of the process pointed at
// the reference server, the settings of a plain launch (not the first, no pictures), and
// the app launched through its delegate into the harness's window.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "RefServerControl.h"
#include "app/Cell_Load.h"
#include "app/TarvaneAppDelegate.h"
#include "screens/framework/Cell.h"
#include "ui/UiHarness.h"

namespace appshell {

// The main map the loading screen hands over to, counted.
class MainMapScreen : public Cell {
  public:
    MainMapScreen() { ++made; }
    static inline int made = 0;
};

class AppShell : public ::testing::Test {
  protected:
    static constexpr int kEngineWaitMs = 30000;
    static constexpr const char* kAdId = "ad-1";

    void SetUp() override;
    void TearDown() override;

    // The stores are the process's: one bundle and data folder serve every case of a process.
    static const std::filesystem::path& processBundle();
    static void clearAdvertisements();
    void storeAdvertisement(const std::string& imageData, double showTimeMs);
    int advertisementCount();
    void storeStartPicture(int showTimeMs);
    std::string picture();

    // The loading screen is first on the stack, unless `loadingFirst` is false (a start that
    // may hand over before the launch settles).
    void launch(bool loadingFirst = true);
    bool handedOver() const;
    bool waitForEngine();
    // Launches to the main map and puts the rating prompt up on it; null when no map came.
    MainMapScreen* launchToTheRatingPrompt();

    RefServerControl server_ = RefServerControl::fromEnvironment();
    std::unique_ptr<pellox::test::UiHarness> harness_;
    std::unique_ptr<TarvaneAppDelegate> app_;
    std::shared_ptr<Cell_Load> load_;
};

}  // namespace appshell
