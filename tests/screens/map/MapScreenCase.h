// Map screens in the UI harness without a drawn map: a bare map control behind the map
// facade, an empty map view in the shared container, the settings store of the run and
// a user-data folder of each case's own. A map screen is started as the bottom of a
// navigation stack.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "edbfixture/TempFolder.h"
#include "map/control/BMKMapControl.h"
#include "screens/framework/UINavi.h"
#include "screens/map/Cell_MapBase.h"
#include "ui/UiHarness.h"

namespace pellox::test {

class MapScreenCase : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // From here on the harness is the tall screen's (a new window: start screens after).
    void useTallScreen();
    // A new map screen as the only screen of the stack.
    std::shared_ptr<Cell_MapBase> startMapScreen();
    // Another map screen pushed over the top one, the push waited out.
    std::shared_ptr<Cell_MapBase> pushMapScreen();
    void popScreen();
    // The own position the map's cursor shows.
    void setOwnPosition(const GeoLocation& at);

    int intSlot(int slot);
    void setIntSlot(int slot, int value);
    // The last toast's text while it is shown, else "".
    std::string toastText();

    edbfixture::TempFolder folder_;
    std::optional<UiHarness> h;
    std::unique_ptr<BMKMapControl> control_;
    std::shared_ptr<UINavi> navi_;
};

}  // namespace pellox::test
