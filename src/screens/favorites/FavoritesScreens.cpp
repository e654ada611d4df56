/*
 * Ties each favourites screen class to a name in the shared CellFactory, so that a screen can be
 * asked for by text instead of by type. It has to run before the first of these screens is asked
 * for. A new screen needs its header above and a line in the function.
 */
#include "screens/favorites/FavoritesScreens.h"

#include "screens/favorites/Cell_CollectionGroupSelect.h"
#include "screens/favorites/Cell_Favorite_All.h"
#include "screens/favorites/Cell_Set_Collection_All.h"
#include "screens/favorites/Cell_OpenMap_UserData.h"
#include "screens/favorites/Cell_OpenMap_UserTrack.h"
#include "screens/favorites/Cell_Set_CollectionEye.h"
#include "screens/favorites/Cell_Set_CollectionMarker.h"
#include "screens/favorites/Cell_Set_EditDestination.h"
#include "screens/favorites/Cell_Set_Speedofeye.h"
#include "screens/favorites/Cell_Src_UserData_ParticularInfo.h"
#include "screens/framework/CellFactory.h"

void registerFavoritesScreens() {
    CellFactory& factory = CellFactory::Instance();
    // Each name repeats its class name letter for letter, but the compiler does not compare the
    // two, so renaming a class leaves its text behind.
    factory.registerCell<Cell_Favorite_All>("Cell_Favorite_All");
    factory.registerCell<Cell_CollectionGroupSelect>("Cell_CollectionGroupSelect");
    factory.registerCell<Cell_Set_Collection_All>("Cell_Set_Collection_All");
    factory.registerCell<Cell_OpenMap_UserData>("Cell_OpenMap_UserData");
    factory.registerCell<Cell_OpenMap_UserTrack>("Cell_OpenMap_UserTrack");
    factory.registerCell<Cell_Src_UserData_ParticularInfo>("Cell_Src_UserData_ParticularInfo");
    factory.registerCell<Cell_Set_CollectionMarker>("Cell_Set_CollectionMarker");
    factory.registerCell<Cell_Set_CollectionEye>("Cell_Set_CollectionEye");
    factory.registerCell<Cell_Set_Speedofeye>("Cell_Set_Speedofeye");
    factory.registerCell<Cell_Set_EditDestination>("Cell_Set_EditDestination");
}
