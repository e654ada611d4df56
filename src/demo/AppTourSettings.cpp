// The settings step of the tour: the dark map switched on in the settings screen (and
// seen on the main map after leaving), then off again; then the toolbox's distance
// measure with three taps on the map. The more menu comes later, so both screens are
// opened by class name, as the menu will open them.
#include "demo/AppTour.h"
#include "overlay/facade/MapInterface.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/table/TableView.h"
#include "screens/framework/Cell.h"
#include "screens/settings/Cell_Set_DistanceMeasure.h"
#include "screens/settings/Cell_Set_ToolBox.h"

namespace {

constexpr int64_t kSettingsFrameMs = 50;
constexpr int64_t kMeasureTapMs = 400;  // a single tap waits out the double tap
const pellox::ui::Point kMeasureTaps[] = {{90, 200}, {230, 170}, {200, 330}};

}  // namespace

bool AppTour::switchDarkMapInSettings(bool on) {
    const std::string when = on ? "settings: dark map on" : "settings: dark map off";
    Cell* main = top();
    if (!main || !main->pushCellNamed_animated("Cell_Set_Page", true)) return fail(when + ": no settings screen");
    if (!transitionDone("Cell_Set_Page", when)) return false;
    if (on && !picture("settings")) return false;
    if (!tapNamed("m_bTVCState_DayNight", when) || !tapNamed("returnBtn", when)) return false;
    if (!transitionDone("Cell_Map_FU_Normal", when + ", back on the main map")) return false;
    ui_->advance(kSettingsFrameMs * 4);
    return ok(MapInterface::getMapDrawMode() == (on ? 1 : 0), on ? "Dark map on from the settings" : "Dark map off");
}

bool AppTour::settingsAndTools() {
    if (!switchDarkMapInSettings(true) || !mapDrawn("dark map after the settings") || !picture("settings-dark-map"))
        return false;
    if (!switchDarkMapInSettings(false)) return false;

    Cell* main = top();
    if (!main || !main->pushCellNamed_animated("Cell_Set_ToolBox", true)) return fail("no toolbox");
    if (!transitionDone("Cell_Set_ToolBox", "toolbox")) return false;
    auto* box = dynamic_cast<Cell_Set_ToolBox*>(top());
    if (!box || !ui_->tapRow(*box->tableView(), {0, 1})) return fail("toolbox: no 测距离 row");
    if (!transitionDone("Cell_Set_DistanceMeasure", "distance measure")) return false;
    auto* measure = dynamic_cast<Cell_Set_DistanceMeasure*>(top());
    for (const pellox::ui::Point& p : kMeasureTaps) {
        ui_->tap(p);
        ui_->advance(kMeasureTapMs);
    }
    if (!ok(measure && measure->iMeasureNoteCnt == 3, "Three nodes measured",
            measure ? measure->totalDistance()->text() + " in all, " + measure->lastDistance()->text() + " the last"
                    : std::string()))
        return false;
    if (!mapDrawn("distance measure") || !picture("distance-measure")) return false;
    if (!tapNamed("returnBtn", "distance measure") || !transitionDone("Cell_Set_ToolBox", "back to the toolbox"))
        return false;
    return tapNamed("returnBtn", "toolbox") && transitionDone("Cell_Map_FU_Normal", "back on the main map");
}
