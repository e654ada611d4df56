#include "screens/search/SearchScreens.h"

#include "screens/framework/CellFactory.h"
#include "screens/search/Cell_Src_Main.h"
#include "screens/search/Cell_Src_NameSearch.h"

void registerSearchScreens() {
    CellFactory& factory = CellFactory::Instance();
    factory.registerCell<Cell_Src_Main>("Cell_Src_Main");
    factory.registerCell<Cell_Src_NameSearch>("Cell_Src_NameSearch");
}
