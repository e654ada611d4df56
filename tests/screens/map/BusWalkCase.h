// Bus and walk result screens against the reference server, which plans on the sample
// city: a plain bottom screen stands for the main map, a bare map control behind the map
// facade, and the vehicle where matching puts the receiver's fixes.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "edbfixture/TempFolder.h"
#include "guide/events/RGProtocol.h"
#include "map/control/BMKMapControl.h"
#include "screens/framework/StackScreens.h"
#include "screens/framework/UINavi.h"
#include "ui/UiHarness.h"

namespace pellox::test {

// Places of the sample city (map units) that bus lines join.
inline const GeoLocation kBusFrom(1071870345, 367653146);
inline const GeoLocation kBusTo(1072194483, 367901790);

class BusWalkCase : public ::testing::Test, public RGProtocol {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Plans from the start to the destination through the route wrapper, as the planner
    // does, and waits for the outcome; true when it finished.
    bool plan(int calcModel, const GeoLocation& from, const GeoLocation& to);
    // The bottom screen (standing for the main map) with the screen above it.
    void startWith(std::shared_ptr<ui::ViewController> top);
    // The check on the 480-point screen, then on the tall one, each in a harness of its
    // own that the check starts its screens in.
    void onBothHeights(const std::function<void(bool tall)>& check);
    void wait();
    std::string top() const;
    std::vector<std::string> stack() const;
    std::string toastText();
    // Sets the reference server's fault for the next walk and bus request.
    bool fault(const std::string& json);
    // The vehicle's matched position (once per process).
    static GeoLocation vehicle();

    int dealCalcRouteFinish() override;
    int dealCalcRouteFail() override;
    int dealCalcRouteNetFail() override;

    edbfixture::TempFolder folder_;
    std::optional<UiHarness> h;
    std::unique_ptr<BMKMapControl> control_;
    std::shared_ptr<UINavi> navi_;
    RegisteredCells cells_;
    int finished_ = 0;
    int failed_ = 0;
};

}  // namespace pellox::test
