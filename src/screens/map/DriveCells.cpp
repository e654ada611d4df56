#include "screens/map/DriveCells.h"

#include "screens/framework/CellFactory.h"
#include "screens/map/Cell_BoradenMap.h"
#include "screens/map/Cell_D_FUDS.h"
#include "screens/map/Cell_D_FUGuide.h"

void registerDriveCells() {
    CellFactory& factory = CellFactory::Instance();
    factory.registerCell<Cell_BoradenMap>("Cell_BoradenMap");
    factory.registerCell<Cell_D_FUDS>("Cell_D_FUDS");
    factory.registerCell<Cell_D_FUGuide>("Cell_D_FUGuide");
}
