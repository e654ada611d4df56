// The tour's collection: the favourites opened again from the main map, their 总览 button,
// the whole collection with its destination groups, the destination on its map, and back
// to the map.
#include "demo/AppTour.h"
#include "demo/DemoSteps.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/table/TableViewCell.h"

bool AppTour::collection() {
    step_ = 6;
    demo::say("Step 6: the whole collection from the favourites' 总览");
    if (!openFavourites("collection")) return false;
    if (!tapNamed("collectionButton", "favourites") || !transitionDone("Cell_Set_Collection_All", "总览"))
        return false;
    if (!ok(ui_->findByText(placeName_) != nullptr, "The destination driven to is in the open group", placeName_) ||
        !ok(ui_->tapConflicts().empty(), "Collection controls clear") || !picture("collection"))
        return false;
    // The destination's detail button opens its editor, left unchanged.
    auto* cell = dynamic_cast<pellox::ui::TableViewCell*>(ui_->findByName("Collection_User_HistoryDestination"));
    if (!cell || !cell->accessoryButton() || !tapView(*cell->accessoryButton(), "collection: the destination's editor") ||
        !transitionDone("Cell_Set_EditDestination", "the destination editor") || !picture("destination-editor") ||
        !tapNamed("returnBtn", "destination editor") || !transitionDone("Cell_Set_Collection_All", "editor left"))
        return false;
    // The destination's row opens it on the map of the user's records.
    pellox::ui::View* row = ui_->findByText(placeName_);
    if (!row || !tapView(*row, "collection: " + placeName_) ||
        !transitionDone("Cell_OpenMap_UserData", "the destination on its map") ||
        !mapDrawn("the destination on its map"))
        return false;
    ui_->advance(kBubbleGrowMs);
    if (!ok(ui_->findByText(placeName_) != nullptr, "The destination's bubble names " + placeName_) ||
        !picture("collection-map"))
        return false;
    if (!tapNamed("returnBtn", "the destination's map") || !transitionDone("Cell_Set_Collection_All", "back"))
        return false;
    return tapNamed("returnBtn", "collection") && transitionDone("Cell_Favorite_All", "collection left") &&
           tapNamed("returnBtn", "favourites") && transitionDone("Cell_Map_FU_Normal", "favourites left");
}
