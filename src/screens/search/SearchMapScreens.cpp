/*
 * Registers the search map screens and the point-detail screens with the CellFactory under string
 * names. Most go in by class alone through registerCell. The bus map is built from arguments, so
 * it is added with its own maker and a test that recognises an existing screen of that type.
 */
#include "screens/search/SearchMapScreens.h"

#include "screens/framework/CellFactory.h"
#include "screens/search/BusRows.h"
#include "screens/search/Cell_OpenMap_Srch.h"
#include "screens/search/PointDetailScreens.h"

void registerSearchMapScreens() {
    CellFactory& factory = CellFactory::Instance();
    factory.registerCell<Cell_OpenMap_Srch>("Cell_OpenMap_Srch");
    // Opened by name from the bus lists, it shows the stop their last tap asked for.
    factory.add(
        "Cell_OpenMap_BusSrh",
        [] {
            // This runs when the factory makes the screen, not at registration, so the bus list
            // must have filled the pending request before it opens the screen by name.
            const busrows::BusMapRequest& asked = busrows::pendingBusMap();
            return Cell_OpenMap_BusSrh::init_Geom_cicyCode_maptype_ExternType_stationName(
                asked.index, asked.geom, static_cast<uint32_t>(asked.cityCode), asked.mapType, asked.externType,
                asked.stationName);
        },
        [](const pellox::ui::ViewController& screen) { return dynamic_cast<const Cell_OpenMap_BusSrh*>(&screen) != nullptr; });
    factory.registerCell<Cell_Src_BusStation_ParticualrInfo>("Cell_Src_BusStation_ParticualrInfo");
    factory.registerCell<Cell_Src_Map_Pickup_ParticularInfo>("Cell_Src_Map_Pickup_ParticularInfo");
    factory.registerCell<Cell_Src_LongPress_ParticularInfo>("Cell_Src_LongPress_ParticularInfo");
    factory.registerCell<Cell_Src_POI_SrcResult_ParticularInfo>("Cell_Src_POI_SrcResult_ParticularInfo");
    factory.registerCell<Cell_Src_Intersection_ParticularInfo>("Cell_Src_Intersection_ParticularInfo");
    // The mark and own-camera editors come with the favourites screens.
}
