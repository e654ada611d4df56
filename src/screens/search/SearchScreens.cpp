/*
 * Registers the search screens with the CellFactory, each under a string that matches its class
 * name. The strings are what ties a name to a class here, so renaming a class means changing its
 * string and whatever opens the screen by that name.
 */
#include "screens/search/SearchScreens.h"

#include "screens/framework/CellFactory.h"
#include "screens/search/Cell_Src_AroundSearch.h"
#include "screens/search/Cell_Src_BusRouteDetail.h"
#include "screens/search/Cell_Src_BusRouteSrch_Result.h"
#include "screens/search/Cell_Src_BusSearch.h"
#include "screens/search/Cell_Src_BusStationSrch_Result.h"
#include "screens/search/Cell_Src_Main.h"
#include "screens/search/Cell_Src_InterSectionSearch.h"
#include "screens/search/Cell_Src_InterSectionSearchResult.h"
#include "screens/search/Cell_Src_NameSearch.h"
#include "screens/search/Cell_Src_SearchResult_OtherCategory.h"
#include "screens/search/Cell_Src_RoadSearch.h"
#include "screens/search/Cell_Src_RoadSearchResult.h"

void registerSearchScreens() {
    CellFactory& factory = CellFactory::Instance();
    // The compiler checks the class in the angle brackets but not the text beside it: a misspelt
    // string still builds, and the screen is then registered under the wrong name. A further
    // screen needs its header included above as well as its own line here, because the template
    // argument must be a declared class.
    factory.registerCell<Cell_Src_Main>("Cell_Src_Main");
    factory.registerCell<Cell_Src_NameSearch>("Cell_Src_NameSearch");
    factory.registerCell<Cell_Src_BusSearch>("Cell_Src_BusSearch");
    factory.registerCell<Cell_Src_AroundSearch>("Cell_Src_AroundSearch");
    factory.registerCell<Cell_Src_SearchResult_OtherCategory>("Cell_Src_SearchResult_OtherCategory");
    factory.registerCell<Cell_Src_BusRouteSrch_Result>("Cell_Src_BusRouteSrch_Result");
    factory.registerCell<Cell_Src_BusStationSrch_Result>("Cell_Src_BusStationSrch_Result");
    factory.registerCell<Cell_Src_BusRouteDetail>("Cell_Src_BusRouteDetail");
    factory.registerCell<Cell_Src_RoadSearch>("Cell_Src_RoadSearch");
    factory.registerCell<Cell_Src_RoadSearchResult>("Cell_Src_RoadSearchResult");
    factory.registerCell<Cell_Src_InterSectionSearch>("Cell_Src_InterSectionSearch");
    factory.registerCell<Cell_Src_InterSectionSearchResult>("Cell_Src_InterSectionSearchResult");
}
