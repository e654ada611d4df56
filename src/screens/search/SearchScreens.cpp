#include "screens/search/SearchScreens.h"

#include "screens/framework/CellFactory.h"
#include "screens/search/Cell_Src_Main.h"
#include "screens/search/Cell_Src_InterSectionSearch.h"
#include "screens/search/Cell_Src_InterSectionSearchResult.h"
#include "screens/search/Cell_Src_NameSearch.h"
#include "screens/search/Cell_Src_RoadSearch.h"
#include "screens/search/Cell_Src_RoadSearchResult.h"

void registerSearchScreens() {
    CellFactory& factory = CellFactory::Instance();
    factory.registerCell<Cell_Src_Main>("Cell_Src_Main");
    factory.registerCell<Cell_Src_NameSearch>("Cell_Src_NameSearch");
    factory.registerCell<Cell_Src_RoadSearch>("Cell_Src_RoadSearch");
    factory.registerCell<Cell_Src_RoadSearchResult>("Cell_Src_RoadSearchResult");
    factory.registerCell<Cell_Src_InterSectionSearch>("Cell_Src_InterSectionSearch");
    factory.registerCell<Cell_Src_InterSectionSearchResult>("Cell_Src_InterSectionSearchResult");
}
