// The tour's collection: the favourites opened again from the main map, their 总览 button,
// the whole collection with its destination groups, and back to the map.
#include "demo/AppTour.h"
#include "demo/DemoSteps.h"
#include "platform/ui/ModalPanel.h"
#include "platform/ui/UiDriver.h"

bool AppTour::collection() {
    step_ = 6;
    demo::say("Step 6: the whole collection from the favourites' 总览");
    pellox::ui::View* item = ui_->findByText("目的地");
    if (!onTop("Cell_Map_FU_Normal", "collection") || !item || !tapView(*item, "目的地"))
        return fail("main map: no 目的地 on the toolbar");
    pellox::ui::ModalPanel* sheet = ui_->topPanel();
    int choice = -1;
    for (int i = 0; sheet && i < sheet->numberOfButtons(); ++i)
        if (sheet->buttonTitleAtIndex(i) == "使用我的收藏") choice = i;
    if (choice < 0 || !ui_->answer(choice) || !transitionDone("Cell_Favorite_All", "collection"))
        return fail("destination sheet: no way to the favourites");
    if (!tapNamed("collectionButton", "favourites") || !transitionDone("Cell_Set_Collection_All", "总览"))
        return false;
    if (!ok(ui_->findByText(placeName_) != nullptr, "The destination driven to is in the open group", placeName_) ||
        !ok(ui_->tapConflicts().empty(), "Collection controls clear") || !picture("collection"))
        return false;
    return tapNamed("returnBtn", "collection") && transitionDone("Cell_Favorite_All", "collection left") &&
           tapNamed("returnBtn", "favourites") && transitionDone("Cell_Map_FU_Normal", "favourites left");
}
