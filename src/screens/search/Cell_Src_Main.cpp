/*
 * Builds a menu of five buttons from a table, where a tap runs the member function stored with the
 * entry. Four of these push a screen by its class name, while the area search constructs its
 * screen directly because it has to pass a kind and a code. The screen draws its own title bar
 * when the view loads and hides the navigation bar each time it appears.
 */
#include "screens/search/Cell_Src_Main.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "screens/framework/CellFactory.h"
#include "screens/framework/UILib_Common.h"
#include "screens/search/Cell_Src_City_Change.h"
#include "screens/search/SearchScreenParts.h"

using namespace pellox::ui;

namespace {

// The area search's caller kind and the code it opens with.
constexpr int kAreaSearchKind = 4;
constexpr int kAreaSearchCode = 10010;

}  // namespace

void Cell_Src_Main::viewDidLoad() {
    Cell_Src_Base::viewDidLoad();
    View& root = *view();
    root.setBackgroundColor(Color::rgb(0xF2F2F2));
    searchui::addTitleBar(root, "搜索", [this] { returnBtn(); });
    struct Entry {
        const char* name;
        const char* title;
        const char* picture;
        void (Cell_Src_Main::*action)();
    };
    // The order here is the order on screen and also sets the tags, so a new entry in the middle
    // shifts the tags of those below it.
    static constexpr Entry kEntries[] = {
        {"nameSrchBtn", "名称搜索", "src_menu_name.png", &Cell_Src_Main::dealNameSrch},
        {"busSrchBtn", "公交搜索", "src_menu_bus.png", &Cell_Src_Main::dealBusSrch},
        {"aroundSrchBtn", "周边搜索", "src_menu_around.png", &Cell_Src_Main::dealAroundSrch},
        {"xRouteSrchBtn", "道路搜索", "src_menu_road.png", &Cell_Src_Main::dealXRouteSrch},
        {"areaSrchBtn", "省市区搜索", "src_menu_area.png", &Cell_Src_Main::dealAreaSrch},
    };
    const double width = root.bounds().size.width;
    double top = searchui::kBarHeight + 16;
    int tag = 1;
    for (const Entry& e : kEntries) {
        // The closure copies the member function pointer, so it does not depend on the loop
        // variable when the tap comes.
        auto button = searchui::addButton(root, e.name, tag, e.title, Rect(20, top, width - 40, 52),
                                          [this, action = e.action] { (this->*action)(); });
        button->setBackgroundColor(whiteColor());
        button->setTitleColor_forState(blackColor(), kControlStateNormal);
        auto icon = std::make_shared<ImageView>(Rect(12, 8, 36, 36));
        icon->setName(std::string(e.name) + "Icon");
        // Icon tags run from 11 to 15 beside button tags 1 to 5, so a lookup by tag cannot confuse
        // an icon with a button.
        icon->setTag(10 + tag);
        icon->setImage(UILib_Common::Instance().getUIImageObject(e.picture));
        // Touches on the icon have to reach the button beneath it.
        icon->setUserInteractionEnabled(false);
        button->addSubview(icon);
        // Buttons are 52 high and step by 62, which leaves gaps of 10. The fifth starts 248 below
        // the first.
        top += 62;
        ++tag;
    }
}

void Cell_Src_Main::viewWillAppear(bool animated) {
    Cell_Src_Base::viewWillAppear(animated);
    if (navigationController()) navigationController()->setNavigationBarHidden(true);
}

void Cell_Src_Main::returnBtn() { returnLastCell(true); }

void Cell_Src_Main::dealNameSrch() { pushCellNamed_animated("Cell_Src_NameSearch", true); }

void Cell_Src_Main::dealBusSrch() { pushCellNamed_animated("Cell_Src_BusSearch", true); }

void Cell_Src_Main::dealAroundSrch() { pushCellNamed_animated("Cell_Src_AroundSearch", true); }

void Cell_Src_Main::dealXRouteSrch() { pushCellNamed_animated("Cell_Src_RoadSearch", true); }

void Cell_Src_Main::dealAreaSrch() {
    // The transition is chosen before the push, and the push itself is not animated.
    setAnimation_subType(5, 0);
    pushToViewController_animated(Cell_Src_City_Change::initWithCell_City_Change_cityCode(kAreaSearchKind,
                                                                                         kAreaSearchCode),
                                  false);
}
