#include "screens/favorites/FavoritesScreens.h"

#include "screens/favorites/Cell_CollectionGroupSelect.h"
#include "screens/favorites/Cell_Favorite_All.h"
#include "screens/favorites/Cell_Set_Collection_All.h"
#include "screens/framework/CellFactory.h"

void registerFavoritesScreens() {
    CellFactory& factory = CellFactory::Instance();
    factory.registerCell<Cell_Favorite_All>("Cell_Favorite_All");
    factory.registerCell<Cell_CollectionGroupSelect>("Cell_CollectionGroupSelect");
    factory.registerCell<Cell_Set_Collection_All>("Cell_Set_Collection_All");
}
