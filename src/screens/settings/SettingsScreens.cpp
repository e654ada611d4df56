/*
 * Registers the settings and tool screens with the shared cell factory, each under a name equal to
 * its class name. It has to run before a screen is asked for by one of these names. Most need just
 * their type, while the introduction brings its own functions.
 */
#include "screens/settings/SettingsScreens.h"

#include "screens/framework/CellFactory.h"
#include "screens/settings/Cell_QJNice.h"
#include "screens/settings/Cell_Set_Compass.h"
#include "screens/settings/Cell_Set_Help.h"
#include "screens/settings/Cell_Set_MoreSett.h"
#include "screens/settings/Cell_Set_DataClear.h"
#include "screens/settings/Cell_Set_DistanceMeasure.h"
#include "screens/settings/Cell_Set_Page.h"
#include "screens/settings/Cell_Set_SpeedMeasure.h"
#include "screens/settings/Cell_Set_ToolBox.h"
#include "screens/settings/Cell_Set_UseGuide.h"
#include "screens/settings/Cell_SysSetting_Abount.h"
#include "screens/settings/Cell_Spectaular_Recipe.h"

void registerSettingsScreens() {
    CellFactory& factory = CellFactory::Instance();
    factory.registerCell<Cell_Set_Page>("Cell_Set_Page");
    factory.registerCell<Cell_Set_DataClear>("Cell_Set_DataClear");
    factory.registerCell<Cell_Set_ToolBox>("Cell_Set_ToolBox");
    factory.registerCell<Cell_Set_SpeedMeasure>("Cell_Set_SpeedMeasure");
    factory.registerCell<Cell_Set_DistanceMeasure>("Cell_Set_DistanceMeasure");
    factory.registerCell<Cell_Set_Compass>("Cell_Set_Compass");
    factory.registerCell<Cell_Set_MoreSett>("Cell_Set_MoreSett");
    factory.registerCell<Cell_Set_Help>("Cell_Set_Help");
    factory.registerCell<Cell_SysSetting_Abount>("Cell_SysSetting_Abount");
    // The diagnostics screen has no entry: only the about screen's password check opens it.
    factory.registerCell<Cell_QJNice>("Cell_QJNice");
    factory.registerCell<Cell_Set_UseGuide>("Cell_Set_UseGuide");
    // Added by hand because its constructor takes the picture names, which a name alone cannot
    // supply. The first function builds the screen with the introduction's pictures, without
    // pushing it.
    factory.add(
        "Cell_Spectaular_Recipe",
        [] { return Cell_Spectaular_Recipe::initCellWithPngs(Cell_Spectaular_Recipe::introductionPngs()); },
        [](const pellox::ui::ViewController& screen) {
            // Recognises an existing screen by its type, so one made with other pictures matches
            // as well.
            return dynamic_cast<const Cell_Spectaular_Recipe*>(&screen) != nullptr;
        });
}
