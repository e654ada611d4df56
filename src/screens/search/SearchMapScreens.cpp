#include "screens/search/SearchMapScreens.h"

#include "screens/framework/CellFactory.h"
#include "screens/search/Cell_OpenMap_Srch.h"
#include "screens/search/PointDetailScreens.h"

void registerSearchMapScreens() {
    CellFactory& factory = CellFactory::Instance();
    factory.registerCell<Cell_OpenMap_Srch>("Cell_OpenMap_Srch");
    factory.registerCell<Cell_OpenMap_BusSrh>("Cell_OpenMap_BusSrh");
    factory.registerCell<Cell_Src_BusStation_ParticualrInfo>("Cell_Src_BusStation_ParticualrInfo");
    factory.registerCell<Cell_Src_Map_Pickup_ParticularInfo>("Cell_Src_Map_Pickup_ParticularInfo");
    factory.registerCell<Cell_Src_LongPress_ParticularInfo>("Cell_Src_LongPress_ParticularInfo");
    factory.registerCell<Cell_Src_POI_SrcResult_ParticularInfo>("Cell_Src_POI_SrcResult_ParticularInfo");
    factory.registerCell<Cell_Src_Intersection_ParticularInfo>("Cell_Src_Intersection_ParticularInfo");
    // The mark and own-camera editors come with the favourites screens.
}
