// The tour's favourites: opened from the main map's destination sheet, today's group with
// the destination just driven to, the marks page, and back to the map.
#include <algorithm>

#include "demo/AppTour.h"
#include "demo/DemoSteps.h"
#include "platform/ui/ModalPanel.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "screens/favorites/Cell_Favorite_All.h"

bool AppTour::favorites() {
    step_ = 6;
    demo::say("Step 6: the favourites from the main map's 目的地 sheet");
    if (!onTop("Cell_Map_FU_Normal", "favourites")) return false;
    pellox::ui::View* item = ui_->findByText("目的地");
    if (!item) return fail("main map: no 目的地 on the toolbar");
    if (!tapView(*item, "目的地")) return false;
    pellox::ui::ModalPanel* sheet = ui_->topPanel();
    int choice = -1;
    for (int i = 0; sheet && i < sheet->numberOfButtons(); ++i)
        if (sheet->buttonTitleAtIndex(i) == "使用我的收藏") choice = i;
    if (choice < 0 || !ui_->answer(choice)) return fail("destination sheet: no 使用我的收藏");
    if (!transitionDone("Cell_Favorite_All", "favourites")) return false;
    auto* favourites = dynamic_cast<Cell_Favorite_All*>(top());
    SectionTableCell* today = favourites->tableOfPage(0)->showingCellAt(0, -1);
    if (!today || !tapView(*today->backButton(), "favourites: 今天")) return fail("favourites: no group 今天");
    ui_->advance(1100);
    if (!ok(ui_->findByText(placeName_) != nullptr, "The destination driven to is among today's", placeName_) ||
        !picture("favorites-destinations"))
        return false;

    auto* segments = dynamic_cast<pellox::ui::SegmentedControl*>(need("m_segmentControl", "favourites"));
    if (!segments) return false;
    const pellox::ui::Rect marks = segments->convertRect_toView(segments->rectForSegmentAtIndex(1), nullptr);
    ui_->tap(pellox::ui::Point{marks.origin.x + marks.size.width / 2, marks.origin.y + marks.size.height / 2});
    ui_->advance(1100);
    if (!ok(favourites->pageNum() == 1, "Marks page shown") || !picture("favorites-marks")) return false;
    return tapNamed("returnBtn", "favourites") && transitionDone("Cell_Map_FU_Normal", "favourites left");
}
