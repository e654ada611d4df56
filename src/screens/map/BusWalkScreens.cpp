/*
 * Registers five bus and walk screen classes with the shared CellFactory, each under its own class
 * name as the key, so that a screen can be made from that string alone.
 */
#include "screens/map/BusWalkScreens.h"

#include "screens/framework/CellFactory.h"
#include "screens/map/Cell_BW_FU.h"
#include "screens/map/Cell_Rout_BWLists.h"

void registerBusWalkScreens() {
    CellFactory& factory = CellFactory::Instance();
    factory.registerCell<Cell_Rout_BusListData>("Cell_Rout_BusListData");
    factory.registerCell<Cell_Rout_BusDetailData>("Cell_Rout_BusDetailData");
    factory.registerCell<Cell_Rout_Walk>("Cell_Rout_Walk");
    factory.registerCell<Cell_BW_BusFU>("Cell_BW_BusFU");
    factory.registerCell<Cell_BW_WalkFU>("Cell_BW_WalkFU");
}
