#include "screens/map/MapScreens.h"

#include "screens/framework/CellFactory.h"
#include "screens/map/Cell_Map_FU_Normal.h"
#include "screens/map/Cell_Map_Route_View_Select.h"
#include "screens/map/Cell_Src_Route_Calc_Edit.h"

void registerMapScreens() {
    CellFactory& factory = CellFactory::Instance();
    factory.registerCell<Cell_Map_FU_Normal>("Cell_Map_FU_Normal");
    factory.registerCell<Cell_Src_Route_Calc_Edit>("Cell_Src_Route_Calc_Edit");
    factory.registerCell<Cell_Map_Route_View_Select>("Cell_Map_Route_View_Select");
}
