/*
 * Registers four cell classes with the shared CellFactory, each under a string equal to its class
 * name; Cell_OpenMapBase has no include of its own and comes through the others.
 */
#include "screens/map/RouteOverviewScreens.h"

#include "screens/framework/CellFactory.h"
#include "screens/map/Cell_Map_AllRouteView.h"
#include "screens/map/Cell_OpenMap_RouteDetail.h"
#include "screens/map/Cell_Rout_AllRoute_Info.h"

void registerRouteOverviewScreens() {
    CellFactory& factory = CellFactory::Instance();
    factory.registerCell<Cell_Map_AllRouteView>("Cell_Map_AllRouteView");
    factory.registerCell<Cell_Rout_AllRoute_Info>("Cell_Rout_AllRoute_Info");
    factory.registerCell<Cell_OpenMap_RouteDetail>("Cell_OpenMap_RouteDetail");
    factory.registerCell<Cell_OpenMapBase>("Cell_OpenMapBase");
}
