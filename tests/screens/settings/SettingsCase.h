// The settings and tool screens in the UI harness over the map screens' case: the main
// map at the bottom, the screen under test pushed by class name over it.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "MapScreenCase.h"
#include "matching/records/GEOHelper.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/framework/CellFactory.h"
#include "screens/settings/SettingsScreens.h"

namespace pellox::test {

// A base point in the sample city's area and the latitude some metres north of it.
inline constexpr int32_t kBaseLon = 1072742400;  // 116.4 E
inline constexpr int32_t kBaseLat = 367718400;   // 39.9 N
inline int32_t latitudeNorthBy(double metres) {
    const double per = GEOHelper::calcDistanceOnEarth(kBaseLon, kBaseLat, kBaseLon, kBaseLat + 100000) / 100000.0;
    return kBaseLat + static_cast<int32_t>(std::lround(metres / per));
}

class SettingsCase : public MapScreenCase {
  protected:
    void SetUp() override {
        MapScreenCase::SetUp();
        registerSettingsScreens();
        startMapScreen();
    }

    template <typename T>
    std::shared_ptr<T> push(const std::string& className) {
        auto screen = std::dynamic_pointer_cast<T>(CellFactory::Instance().makeCell(className));
        EXPECT_TRUE(screen) << className;
        if (!screen) return nullptr;
        navi_->pushViewController_animated(screen, false);
        h->advance(ui::kNavigationTransitionMs + 50);
        return screen;
    }

    // The text a row shows in its accessory view.
    static std::string accessoryText(ui::TableView& table, int section, int row) {
        ui::TableViewCell* cell = table.cellForRowAtIndexPath(ui::IndexPath{section, row});
        return cell && cell->accessoryView() ? cell->accessoryView()->text() : std::string("<no row>");
    }
};

}  // namespace pellox::test
