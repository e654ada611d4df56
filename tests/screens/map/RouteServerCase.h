// Map screens over drive routes that the reference server plans on the sample city, in
// the UI harness behind a map control without drawing: a bottom map screen, a route
// planned as the planner plans it, and the route overview over them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "ServerEnv.h"
#include "edbfixture/TempFolder.h"
#include "engine/geo/GeoLocation.h"
#include "map/control/BMKMapControl.h"
#include "screens/map/Cell_Map_AllRouteView.h"
#include "screens/framework/UINavi.h"
#include "ui/UiHarness.h"

namespace screenserver {

inline constexpr int kSlotCarRouteType = 17;
inline constexpr const char* kDriveCode = "10040001";

class RouteServerCase : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // The screens the case needs under their names (before the harness starts).
    virtual void registerScreens() = 0;

    // A drive route of the type asked for as the planner asks.
    void askDriveRoute(const GeoLocation& start, const GeoLocation& dest, int type);
    // A drive route of the type planned as the planner does, the slot set.
    void planDriveBetween(const GeoLocation& start, const GeoLocation& dest, int type);
    // Bottom screen, then the overview pushed over it.
    std::shared_ptr<Cell_Map_AllRouteView> openOverview();
    void push(std::shared_ptr<pellox::ui::ViewController> screen);
    void pop();
    std::string toastText();

    edbfixture::TempFolder folder_;
    std::optional<pellox::test::UiHarness> h;
    std::unique_ptr<BMKMapControl> control_;
    std::shared_ptr<UINavi> navi_;
    std::shared_ptr<Cell_MapBase> bottom_;
    // The bottom screen's class as the factory makes it; empty: a plain map screen.
    std::string bottomClass_;
};

}  // namespace screenserver
