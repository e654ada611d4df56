// The tour's favourites: first the place driven to kept as a mark from its long-press
// details; then the favourites opened from the main map's destination sheet, today's group
// with the destination just driven to, the marks page with the new mark, the mark on its
// map and in its details, and back to the map.
#include <algorithm>

#include "demo/AppTour.h"
#include "demo/DemoSteps.h"
#include "overlay/bubble/Actor_ButtonBlebs.h"
#include "overlay/bubble/Actor_OtherBlebs.h"
#include "overlay/bubble/BMKAnimateMng.h"
#include "overlay/bubble/ViewContainMap.h"
#include "overlay/facade/MapInterface.h"
#include "overlay/panel/SDKMap.h"
#include "platform/ui/Label.h"
#include "platform/ui/ModalPanel.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "screens/favorites/Cell_Favorite_All.h"
#include "screens/favorites/Cell_Set_CollectionEye.h"
#include "screens/framework/Toast.h"
#include "screens/map/Cell_MapBase.h"
#include "userdata/store/UserDataMarkIF.h"

namespace {

// Every stage taps a view, waits for the named screen to arrive, then checks stored data or
// visible text, and the first failure returns false so that nothing after it runs. favorites()
// runs the sequence: keepPlaceAsMark() saves a mark, openFavourites() reaches the list, and
// markOnItsMap() follows the mark to its map and back. place_ and placeName_ tie them together,
// since the mark is made at the one and looked up by the other. Each stage relies on the screen
// its predecessor left on top, so their order is fixed.
constexpr int32_t kMarkScale = 200;

}  // namespace

// Starts and, when it succeeds, ends on the main map, which openFavourites() then requires. The
// store holds one more mark afterwards, and favorites() deletes it by name at its end. A failure
// half way leaves the screen of that moment open.
bool AppTour::keepPlaceAsMark() {
    // The place must be on screen before its coordinate is turned into a point to press, so the
    // map is centred on it without animation and drawn first.
    MapInterface::setCenterCoordinate_MapScale_mapAzimuth_animated(place_, kMarkScale, Cell_MapBase::kNorthUp, false);
    if (!mapDrawn("the place to keep")) return false;
    const std::shared_ptr<ViewContainMap> container = SDKMap::getSDKMapViewObject();
    if (!container) return fail("main map: no map container");
    ui_->longPress(container->convertPoint_toView(BMKAnimateDataMng::screenPointOfCoordinate(place_), nullptr));
    // The name is not there at once after the press, so it is polled for up to kRouteUiMs instead
    // of being looked up once.
    if (!until([&] { return ui_->findByText(placeName_) != nullptr; }, kRouteUiMs, "the long press's place name"))
        return false;
    // The bubble gets its time to grow before its middle button is tapped.
    ui_->advance(kBubbleGrowMs);
    Actor_LongEnter_Cell* bubble = container->pinBleb().longBleb();
    if (!bubble || !tapView(*bubble->parts().ButtonMiddle, "the long press's bubble") ||
        !transitionDone("Cell_Src_LongPress_ParticularInfo", "the long-pressed place's details"))
        return false;
    // The sheet is answered by index: 0 takes 标记点 here, and 1 takes 电子眼 further down.
    if (!tapNamed("m_storeBtn", "details (收藏)") || !ui_->answer(0)) return fail("details: no 标记点 in the keep sheet");
    if (!transitionDone("Cell_Set_CollectionMarker", "the mark editor")) return false;
    if (!ok(ui_->findByText("收藏标记点") != nullptr, "Mark editor opened to keep " + placeName_) ||
        !picture("mark-editor"))
        return false;
    // Counted before the save so that the check is relative and marks kept earlier do not matter:
    // 3 before must become 4. A read without a value counts as zero marks.
    const size_t before = UserDataMarkIF::getUserAllMarkData().value_or(std::vector<UserDataCollectInf>{}).size();
    if (!tapNamed("saveBtn", "mark editor") || !transitionDone("Cell_Src_LongPress_ParticularInfo", "mark saved"))
        return false;
    const size_t after = UserDataMarkIF::getUserAllMarkData().value_or(std::vector<UserDataCollectInf>{}).size();
    const Toast* toast = Toast::getToastObject();
    const std::string said = toast && toast->isOnScreen() ? toast->text() : std::string();
    // Exactly one more is asked for, so a save that stored nothing or two marks fails here. The
    // toast's text only goes into the report and decides nothing.
    if (!ok(after == before + 1, "Mark kept in the group 家", placeName_ + said)) return false;
    // The same place offered as a camera: its editor and the list of kinds, left unsaved.
    if (!tapNamed("m_storeBtn", "details (收藏)") || !ui_->answer(1)) return fail("details: no 电子眼 in the keep sheet");
    if (!transitionDone("Cell_Set_CollectionEye", "the camera editor") || !picture("camera-editor")) return false;
    auto* camera = dynamic_cast<Cell_Set_CollectionEye*>(top());
    if (!camera || !ui_->tapRow(*camera->m_tableView(), {0, 1}) ||
        !transitionDone("Cell_Set_Speedofeye", "the camera kinds") || !picture("camera-kinds"))
        return false;
    // Two returns unwind the kinds and then the editor. The editor's save button is never tapped
    // on this way.
    if (!tapNamed("returnBtn", "camera kinds") || !transitionDone("Cell_Set_CollectionEye", "back in the camera editor") ||
        !tapNamed("returnBtn", "camera editor") ||
        !transitionDone("Cell_Src_LongPress_ParticularInfo", "the camera left unsaved"))
        return false;
    return tapNamed("returnBtn", "details") && transitionDone("Cell_Map_FU_Normal", "details left");
}

// Expects the favourites on top with the marks page showing. It goes from there to the map and the
// details, and returns through the same screens, so that favorites() finds the favourites' own
// returnBtn again.
bool AppTour::markOnItsMap() {
    auto* shown = dynamic_cast<Cell_Favorite_All*>(top());
    if (!shown) return fail("marks page: not on top");
    Cell_Favorite_All& favourites = *shown;
    // The group 家 holds the new mark: opened, its row shows the mark on the map.
    SectionTableView* table = favourites.tableOfPage(1);
    const auto& groups = favourites.markGroups();
    // The group is found by its number, and its place in markGroups() then serves as its section
    // in the table: the third group gives an offset of 2 and so section 2.
    const auto home = std::find_if(groups.begin(), groups.end(), [](const UserDataGroup& g) { return g.iGroupID == 512; });
    if (home == groups.end()) return fail("marks page: no group 家");
    // Row -1 asks for the group's own cell rather than one of its marks, and tapping that cell's
    // button opens the group.
    SectionTableCell* group = table->showingCellAt(static_cast<int>(home - groups.begin()), -1);
    if (!group || !tapView(*group->backButton(), "marks: 家")) return fail("marks page: group 家 not shown");
    ui_->advance(1100);
    // Read only after the time given for opening. A negative value means no open group, in which
    // case the loop below never runs and the check on row fails.
    const int open = table->openedSection();
    SectionTableCell* row = nullptr;
    for (int r = 0; open >= 0 && !row && r < table->table()->numberOfRowsInSection(open); ++r) {
        SectionTableCell* cell = table->showingCellAt(open, r);
        // The name is read from the label with tag 3. A missing cell or one without such a label
        // is passed over, and the search ends at the first match.
        auto* name = cell ? dynamic_cast<pellox::ui::Label*>(cell->viewWithTag(3)) : nullptr;
        if (name && name->textValue() == placeName_) row = cell;
    }
    if (!ok(row != nullptr, "The kept mark is listed under 家", placeName_) || !picture("favorites-marks")) return false;
    if (!tapView(*row, "the mark's row") || !transitionDone("Cell_OpenMap_UserData", "the mark on the map")) return false;
    if (!mapDrawn("the mark's map")) return false;
    ui_->advance(kBubbleGrowMs);
    if (!ok(ui_->findByText(placeName_) != nullptr, "The mark's bubble names " + placeName_) || !picture("mark-map"))
        return false;
    if (!tapNamed("ButtonMiddle", "the mark's bubble") ||
        !transitionDone("Cell_Src_UserData_ParticularInfo", "the mark's details"))
        return false;
    if (!ok(ui_->findByText(placeName_) != nullptr, "Details of the mark") || !picture("mark-details")) return false;
    return tapNamed("returnBtn", "the mark's details") && transitionDone("Cell_OpenMap_UserData", "details left") &&
           tapNamed("returnBtn", "the mark's map") && transitionDone("Cell_Favorite_All", "the mark's map left");
}

// when prefixes the failure messages, so a caller can tell which visit failed. The main map must
// be on top, and the favourites are on top after success.
bool AppTour::openFavourites(const std::string& when) {
    pellox::ui::View* item = ui_->findByText("目的地");
    if (!onTop("Cell_Map_FU_Normal", when) || !item || !tapView(*item, "目的地"))
        return fail(when + ": no 目的地 on the main map's toolbar");
    pellox::ui::ModalPanel* sheet = ui_->topPanel();
    int choice = -1;
    // The button is chosen by its title, so its position in the sheet does not matter. Without a
    // sheet, or without that title, choice stays -1 and the step fails before anything is
    // answered.
    for (int i = 0; sheet && i < sheet->numberOfButtons(); ++i)
        if (sheet->buttonTitleAtIndex(i) == "使用我的收藏") choice = i;
    if (choice < 0 || !ui_->answer(choice)) return fail(when + ": the destination sheet has no 使用我的收藏");
    return transitionDone("Cell_Favorite_All", when);
}

// Needs the main map on top and a placeName_ that an earlier drive has already put among the
// destinations. It ends on the main map.
bool AppTour::favorites() {
    step_ = 6;
    demo::say("Step 6: a place kept as a mark, then the favourites from the main map's 目的地 sheet");
    if (!onTop("Cell_Map_FU_Normal", "favourites")) return false;
    if (!keepPlaceAsMark()) return false;
    if (!openFavourites("favourites")) return false;
    auto* favourites = dynamic_cast<Cell_Favorite_All*>(top());
    // On page 0 the first section is taken to be today's group, and row -1 again means the group's
    // own cell.
    SectionTableCell* today = favourites->tableOfPage(0)->showingCellAt(0, -1);
    if (!today || !tapView(*today->backButton(), "favourites: 今天")) return fail("favourites: no group 今天");
    ui_->advance(1100);
    if (!ok(ui_->findByText(placeName_) != nullptr, "The destination driven to is among today's", placeName_) ||
        !picture("favorites-destinations"))
        return false;

    auto* segments = dynamic_cast<pellox::ui::SegmentedControl*>(need("m_segmentControl", "favourites"));
    if (!segments) return false;
    // A null target view converts the segment's rectangle to screen coordinates, which tap()
    // takes. The tap goes to the middle: a segment at x 160 that is 100 wide is hit at x 210.
    const pellox::ui::Rect marks = segments->convertRect_toView(segments->rectForSegmentAtIndex(1), nullptr);
    ui_->tap(pellox::ui::Point{marks.origin.x + marks.size.width / 2, marks.origin.y + marks.size.height / 2});
    ui_->advance(1100);
    // Page 1 is confirmed first, because markOnItsMap() works on that page's table and needs its
    // cells showing.
    if (!ok(favourites->pageNum() == 1, "Marks page shown") || !markOnItsMap()) return false;
    // The run leaves the marks as it found them.
    for (const UserDataCollectInf& m : UserDataMarkIF::getUserAllMarkData().value_or(std::vector<UserDataCollectInf>{}))
        if (m.name == placeName_) UserDataMarkIF::DeleteUserData_deleteForever(m, true);
    return tapNamed("returnBtn", "favourites") && transitionDone("Cell_Map_FU_Normal", "favourites left");
}
