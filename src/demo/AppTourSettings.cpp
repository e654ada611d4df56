// The settings step of the tour, all from the toolbar's 更多: the dark map switched on in
// the settings screen (and seen on the main map after leaving), the toolbox's distance
// measure with three taps and the compass on the dark map, then the dark map off; then
// the more menu itself, a share to a microblog through the sharing package's edit screen,
// the app boutique, help with the contact details and a link that no browser opens
// offscreen, the introduction pages, the tutorials' pages and the about screen.
#include "demo/AppTour.h"
#include "overlay/facade/MapInterface.h"
#include "platform/share/ShareEditViewController.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/table/TableView.h"
#include "screens/framework/Cell.h"
#include "screens/framework/Toast.h"
#include "screens/framework/UIWebPage.h"
#include "screens/settings/Cell_QJNice.h"
#include "screens/settings/Cell_Set_DistanceMeasure.h"
#include "screens/settings/Cell_Set_Help.h"
#include "screens/settings/Cell_Set_MoreSett.h"
#include "screens/settings/Cell_Set_ToolBox.h"

namespace {

constexpr int64_t kSettingsFrameMs = 50;
constexpr int64_t kMeasureTapMs = 400;  // a single tap waits out the double tap
constexpr int64_t kListRestMs = 1000;   // a dragged list comes to rest
const pellox::ui::Point kMeasureTaps[] = {{90, 200}, {230, 170}, {200, 330}};

}  // namespace

bool AppTour::openMoreMenu(const std::string& when) {
    pellox::ui::View* more = ui_->findByText("更多");
    if (!more) return fail(when + ": no 更多 on the toolbar");
    return tapView(*more, when + " (更多)") && transitionDone("Cell_Set_MoreSett", when + ": more menu");
}

bool AppTour::openFromMore(int section, int row, const std::string& screenClass, const std::string& when) {
    if (!openMoreMenu(when)) return false;
    auto* menu = dynamic_cast<Cell_Set_MoreSett*>(top());
    if (!menu || !ui_->tapRow(*menu->tableView(), {section, row})) return fail(when + ": no row in the more menu");
    return transitionDone(screenClass, when);
}

bool AppTour::leaveMoreMenu(const std::string& when) {
    return tapNamed("returnBtn", when) && transitionDone("Cell_Map_FU_Normal", when + ", back on the main map");
}

bool AppTour::switchDarkMapInSettings(bool on) {
    const std::string when = on ? "settings: dark map on" : "settings: dark map off";
    if (!openFromMore(0, 0, "Cell_Set_Page", when)) return false;
    if (on && !picture("settings")) return false;
    if (!tapNamed("m_bTVCState_DayNight", when) || !tapNamed("returnBtn", when)) return false;
    if (!transitionDone("Cell_Set_MoreSett", when + ", back in the more menu") || !leaveMoreMenu(when)) return false;
    ui_->advance(kSettingsFrameMs * 4);
    return ok(MapInterface::getMapDrawMode() == (on ? 1 : 0), on ? "Dark map on from the settings" : "Dark map off");
}

bool AppTour::settingsAndTools() {
    if (!switchDarkMapInSettings(true) || !mapDrawn("dark map after the settings") || !picture("settings-dark-map"))
        return false;
    // The tools on the dark map, where their lines and dials must still show.
    if (!openFromMore(0, 1, "Cell_Set_ToolBox", "toolbox")) return false;
    auto* box = dynamic_cast<Cell_Set_ToolBox*>(top());
    if (!box || !ui_->tapRow(*box->tableView(), {0, 1})) return fail("toolbox: no 测距离 row");
    if (!transitionDone("Cell_Set_DistanceMeasure", "distance measure")) return false;
    auto* measure = dynamic_cast<Cell_Set_DistanceMeasure*>(top());
    for (const pellox::ui::Point& p : kMeasureTaps) {
        ui_->tap(p);
        ui_->advance(kMeasureTapMs);
    }
    if (!ok(measure && measure->iMeasureNoteCnt == 3, "Three nodes measured",
            measure ? measure->totalDistance()->text() + " in all, " + measure->lastDistance()->text() + " the last"
                    : std::string()))
        return false;
    if (!mapDrawn("distance measure") || !picture("distance-measure")) return false;
    if (!tapNamed("returnBtn", "distance measure") || !transitionDone("Cell_Set_ToolBox", "back to the toolbox"))
        return false;
    box = dynamic_cast<Cell_Set_ToolBox*>(top());
    if (!box || !ui_->tapRow(*box->tableView(), {0, 2})) return fail("toolbox: no 指南针 row");
    if (!transitionDone("Cell_Set_Compass", "compass") || !mapDrawn("compass") || !picture("compass")) return false;
    if (!tapNamed("returnBtn", "compass") || !transitionDone("Cell_Set_ToolBox", "back to the toolbox")) return false;
    if (!tapNamed("returnBtn", "toolbox") || !transitionDone("Cell_Set_MoreSett", "back in the more menu") ||
        !leaveMoreMenu("toolbox left"))
        return false;
    if (!switchDarkMapInSettings(false) || !openMoreMenu("more menu")) return false;
    return moreHelpAndAbout();
}

bool AppTour::moreHelpAndAbout() {
    auto* more = dynamic_cast<Cell_Set_MoreSett*>(top());
    if (!more || !picture("more-menu")) return fail("no more menu");
    // 分享软件 → 新浪微博: the edit screen slides up with the text, 发送 posts it to the
    // reference server's share service and its answer is told.
    if (!ui_->tapRow(*more->tableView(), {1, 0}) || !ui_->answer(Cell_Set_MoreSett::kShareSina))
        return fail("more menu: no share choice");
    auto* edit = dynamic_cast<pellox::share::ShareEditViewController*>(ui_->presentedController());
    if (!ok(edit != nullptr, "新浪微博 opens the sharing package's edit screen")) return false;
    ui_->advance(pellox::ui::kModalTransitionMs + kSettingsFrameMs);
    if (!ok(edit->text() == Cell_Set_MoreSett::shareText(Cell_Set_MoreSett::kShareSina), "The edit screen holds the share text") ||
        !picture("share-edit"))
        return false;
    pellox::ui::View* send = ui_->findByText("发送");
    if (!send || !tapView(*send, "the edit screen (发送)")) return fail("the edit screen: no 发送");
    const auto told = [] {
        const Toast* toast = Toast::getToastObject();
        return toast && toast->isOnScreen() && !toast->text().empty();
    };
    if (!until(told, 20000, "the share's answer") ||
        !ok(Toast::getToastObject()->text() == "微博发送成功", "The share service answers the post",
            Toast::getToastObject()->text()) ||
        !until([&] { return ui_->presentedController() == nullptr; }, pellox::ui::kModalTransitionMs * 4,
               "the edit screen closed"))
        return false;
    ui_->advance(kToastDefaultDurationMs + kListRestMs);
    if (!boutique()) return false;
    auto* menu = dynamic_cast<Cell_Set_MoreSett*>(top());
    if (!menu || !ui_->tapRow(*menu->tableView(), {2, 1}) || !transitionDone("Cell_Set_Help", "help")) return false;
    auto* help = dynamic_cast<Cell_Set_Help*>(top());
    if (!ok(help && !help->m_section2Contexts.empty() && ui_->findByText(help->m_section2Contexts[3]) != nullptr,
            "Help shows the contact details", help ? help->m_section2Contexts[3] : std::string()) ||
        !picture("help"))
        return false;
    // A link row: offscreen no browser shows the page, and the user is told so.
    if (!ui_->tapRow(*help->tableView(), {0, 0})) return fail("help: no 常见问题 row");
    ui_->settle();
    const Toast* said = Toast::getToastObject();
    if (!ok(said && said->isOnScreen() && said->text().rfind(UIWebPage::kCannotOpenText, 0) == 0,
            "常见问题 says that its page cannot be opened here", said ? said->text() : std::string()) ||
        !picture("help-faq"))
        return false;
    ui_->advance(UIWebPage::kNoticeDurationMs + kListRestMs);
    if (!ui_->tapRow(*help->tableView(), {0, 1}) || !transitionDone("Cell_Spectaular_Recipe", "introduction") ||
        !picture("introduction") || !closePager("introduction", "introduction-last") ||
        !transitionDone("Cell_Set_Help", "back in help"))
        return false;
    if (!ui_->tapRow(*help->tableView(), {0, 2}) || !transitionDone("Cell_Set_UseGuide", "tutorials' pages") ||
        !picture("use-guide") || !tapNamed("returnBtn", "tutorials' pages") ||
        !transitionDone("Cell_Set_Help", "back in help"))
        return false;
    // About is the last row, below the screen: the list is pushed up first.
    ui_->drag({160, 400}, {160, 150});
    ui_->advance(kListRestMs);
    if (!ui_->tapRow(*help->tableView(), {2, 1}) || !transitionDone("Cell_SysSetting_Abount", "about") ||
        !picture("about"))
        return false;
    if (!tapNamed("returnBtn", "about") || !transitionDone("Cell_Set_Help", "back in help")) return false;
    if (!tapNamed("returnBtn", "help") || !transitionDone("Cell_Set_MoreSett", "back in the more menu")) return false;
    return leaveMoreMenu("more menu");
}

bool AppTour::boutique() {
    auto* menu = dynamic_cast<Cell_Set_MoreSett*>(top());
    if (!menu || !ui_->tapRow(*menu->tableView(), {1, 2}) || !transitionDone("Cell_QJNice", "boutique")) return false;
    auto* screen = dynamic_cast<Cell_QJNice*>(top());
    if (!screen) return fail("boutique: not on top");
    if (!until([&] { return !screen->entries().empty() && screen->iconsPending() == 0; }, 10000,
               "the boutique's apps and their icons"))
        return false;
    ui_->settle();
    if (!ok(true, "The boutique lists the recommended apps", std::to_string(screen->entries().size()) + " apps") ||
        !picture("boutique"))
        return false;
    return tapNamed("returnBtn", "boutique") && transitionDone("Cell_Set_MoreSett", "back in the more menu");
}
