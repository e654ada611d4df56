// The calls and links of the app as its shell wires them (the phone services that
// App_RegisterScreens hands to the screens), on the app's first start against the reference
// server with the sample city, as a user taps them: the recommended application's 立即下载,
// 拨打 on a found place's details and 常见问题 in 帮助. Each address reaches the phone services
// and a browser that shows it; where none does, and for every call (the desktop dials none),
// a toast says so with the address or the number.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "MapPanelClear.h"
#include "RefServerControl.h"
#include "ToastChecks.h"
#include "demo/HeadlessApp.h"
#include "edbfixture/TempFolder.h"
#include "engine/config/Config.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PlatformServices.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/View.h"
#include "platform/ui/controls/NavigationBar.h"
#include "platform/ui/Window.h"
#include "platform/ui/table/TableView.h"
#include "screens/framework/Actor_Version_Update_Dialog.h"
#include "screens/framework/Cell.h"
#include "screens/framework/CellFactory.h"
#include "screens/framework/Toast.h"
#include "screens/framework/UIWebPage.h"
#include "screens/map/Cell_MapBase.h"
#include "screens/search/Cell_Src_SearchResult.h"
#include "screens/settings/Cell_Set_Help.h"
#include "screens/settings/Cell_Set_MoreSett.h"
#include "search/version/VersionUpdata.h"

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

namespace {

constexpr int kEngineStartMs = 60000;
constexpr int64_t kHandOverUiMs = 20000;
constexpr int kThreadsMs = 30000;  // real time for the app's threads
constexpr int64_t kFrameMs = 50;
constexpr int kSliceMs = 20;
constexpr int64_t kTransitionUiMs = 2400;
constexpr int64_t kSearchUiMs = 20000;
// A place of the sample city with a phone number, as its details show it.
constexpr const char* kPlace = "同心茶餐厅";
constexpr const char* kPlacePhone = "010-68339078";

class AppLinks : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server_.ready());
        fs::path bundle;
        ASSERT_TRUE(demo::prepareOnServer(server_, std::getenv("PELLOX_BUNDLE"), folder_.path() / "run", &bundle));
        app_ = std::make_unique<demo::HeadlessApp>(tall());
        ASSERT_TRUE(app_->launch()) << app_->stack();
        std::string why;
        ASSERT_TRUE(app_->reachMainMap(kEngineStartMs, kHandOverUiMs, &why)) << why;
        pellox::ui::PlatformServices::shared().reset();
    }
    void TearDown() override {
        if (app_) app_->close();
        pellox::ui::PlatformServices::shared().reset();
    }

    virtual bool tall() const { return false; }
    pellox::ui::UiDriver& ui() { return app_->ui(); }

    // UI time goes on while the app's threads work, each bounded.
    bool until(const std::function<bool()>& condition, int64_t uiMs) {
        const auto realEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(kThreadsMs);
        ui().settle();
        for (int64_t spent = 0; !condition(); spent += kFrameMs) {
            if (spent >= uiMs || std::chrono::steady_clock::now() > realEnd) return false;
            ui().advance(kFrameMs);
            pellox::foundation::waitOnMainUntil(condition, kSliceMs);
        }
        return true;
    }
    bool onTop(const std::string& screenClass) {
        return until(
            [&] {
                Cell* screen = app_->top();
                return !app_->navigation()->isInTransition() && screen &&
                       CellFactory::Instance().isKindOf(*screen, screenClass);
            },
            kTransitionUiMs);
    }
    // The view, once on screen where a finger reaches it.
    pellox::ui::View* inSight(pellox::ui::View* view) {
        if (!view) return nullptr;
        pellox::ui::View* hit = ui().window().hitTest(ui().centerOf(*view));
        return hit && hit->isDescendantOfView(view) ? view : nullptr;
    }
    bool tapWhenInSight(const std::function<pellox::ui::View*()>& find) {
        pellox::ui::View* view = nullptr;
        const auto reached = [&] {
            ui().window().layoutPending();
            return (view = inSight(find())) != nullptr;
        };
        return until(reached, kTransitionUiMs) && ui().tap(*view);
    }
    bool tapNamed(const std::string& name) {
        return tapWhenInSight([&] { return ui().findByName(name); });
    }
    bool tapText(const std::string& text) {
        return tapWhenInSight([&] { return ui().findByText(text); });
    }
    static std::string toastText() {
        const Toast* toast = Toast::getToastObject();
        return toast && toast->isOnScreen() ? toast->text() : std::string();
    }
    static Strings calls() {
        Strings numbers;
        for (const auto& call : pellox::ui::PlatformServices::shared().calls()) numbers.push_back(call.number);
        return numbers;
    }
    static void clearToast() {
        if (Toast* toast = Toast::getToastObject()) toast->removeToast();
    }

    // The first start's tutorial closed, from its last page.
    bool closeTutorial() {
        if (!CellFactory::Instance().isKindOf(*app_->top(), "Cell_Spectaular_Study")) return true;
        for (int page = 0; page < 8 && !inSight(ui().findByName("closeButton")); ++page) {
            ui().swipe({280, 240}, {40, 240});
            ui().advance(kTransitionUiMs / 4);
        }
        return tapNamed("closeButton") && onTop("Cell_Map_FU_Normal");
    }

    // The first start's recommendation, closed by its 立即下载; the store page it opens.
    std::string downloadTheRecommended() {
        VersionUpdata::Instance()->waitForChecks();
        EXPECT_TRUE(until([&] { return dynamic_cast<Actor_Version_Update_Dialog*>(ui().topPanel()) != nullptr; },
                          kTransitionUiMs));
        auto* dialog = dynamic_cast<Actor_Version_Update_Dialog*>(ui().topPanel());
        if (!dialog) return {};
        EXPECT_EQ(dialog->title(), "停车助手");
        std::string store = UPF_Config_GetAppStoreURL();
        if (!store.empty() && store.back() != '/') store += '/';
        EXPECT_TRUE(tapText("立即下载"));
        ui().settle();
        return store + "apps/1003";
    }
    // 帮助 from the main map's 更多; its list.
    pellox::ui::TableView* openHelp() {
        if (!tapText("更多") || !onTop("Cell_Set_MoreSett")) return nullptr;
        if (!ui().tapRow(*dynamic_cast<Cell_Set_MoreSett*>(app_->top())->tableView(), {2, 1})) return nullptr;
        if (!onTop("Cell_Set_Help")) return nullptr;
        return dynamic_cast<Cell_Set_Help*>(app_->top())->tableView();
    }
    void shot(const std::string& name) {
        const char* dir = std::getenv("PELLOX_UI_OUTPUT");
        if (!dir) return;
        fs::create_directories(dir);
        EXPECT_TRUE(ui().saveScreenshot(std::string(dir) + "/" + name + (tall() ? "-tall" : "") + ".png"));
    }

    const RefServerControl server_ = RefServerControl::fromEnvironment();
    const edbfixture::TempFolder folder_;
    std::unique_ptr<demo::HeadlessApp> app_;
};

TEST_F(AppLinks, CallsAndLinksReachThePhoneServicesOrSayTheyCannot) {
    pellox::ui::PlatformServices& services = pellox::ui::PlatformServices::shared();
    ASSERT_TRUE(closeTutorial()) << app_->stack();

    // The first start's recommendation: 立即下载 opens the application's store page.
    const std::string storePage = downloadTheRecommended();
    ASSERT_FALSE(storePage.empty());
    EXPECT_EQ(services.openedURLs(), Strings{storePage});
    EXPECT_EQ(toastText(), std::string(UIWebPage::kCannotOpenText) + "\n" + storePage);
    EXPECT_EQ(ui().topPanel(), nullptr);
    clearToast();

    // 拨打 on the details of a place found by name.
    ASSERT_TRUE(tapText("搜索"));
    ASSERT_TRUE(onTop("Cell_Src_Main"));
    ASSERT_TRUE(tapNamed("nameSrchBtn"));
    ASSERT_TRUE(onTop("Cell_Src_NameSearch"));
    ASSERT_TRUE(ui().compose(kPlace, kPlace) && ui().pressReturn());
    ASSERT_TRUE(until([&] { return dynamic_cast<Cell_Src_SearchResult*>(app_->top()) != nullptr; }, kSearchUiMs));
    ASSERT_TRUE(onTop("Cell_Src_SearchResult"));
    ASSERT_TRUE(ui().tapRow(*dynamic_cast<Cell_Src_SearchResult*>(app_->top())->m_tableView(), {0, 0}));
    ASSERT_TRUE(onTop("Cell_OpenMap_Srch"));
    ASSERT_TRUE(tapNamed("ButtonMiddle"));
    ASSERT_TRUE(onTop("Cell_Src_POI_SrcResult_ParticularInfo"));
    ASSERT_NE(ui().findByText(kPlacePhone), nullptr);
    ASSERT_TRUE(tapNamed("m_phoneBtn"));
    ui().settle();
    EXPECT_EQ(calls(), Strings{"01068339078"});
    EXPECT_EQ(toastText(), std::string(UIWebPage::kCannotCallText) + "\n" + kPlacePhone);
    clearToast();
    app_->top()->MaxReturnCell(false);
    ASSERT_TRUE(onTop("Cell_Map_FU_Normal"));

    // 常见问题 in 帮助, offscreen and with a browser that shows the page.
    pellox::ui::TableView* helpList = openHelp();
    ASSERT_NE(helpList, nullptr);
    pellox::ui::TableView& help = *helpList;
    const std::string faq = "http://app.pellox.example/faq_iosnavi";
    services.reset();
    ASSERT_TRUE(ui().tapRow(help, {0, 0}));
    ui().settle();
    EXPECT_EQ(services.openedURLs(), Strings{faq});
    EXPECT_EQ(toastText(), std::string(UIWebPage::kCannotOpenText) + "\n" + faq);
    clearToast();
    Strings shown;
    services.reset();
    services.setBrowser([&](const std::string& address) {
        shown.push_back(address);
        return true;
    });
    ASSERT_TRUE(ui().tapRow(help, {0, 0}));
    ui().settle();
    EXPECT_EQ(shown, Strings{faq});
    EXPECT_EQ(toastText(), "") << "the browser shows the page";
    EXPECT_TRUE(CellFactory::Instance().isKindOf(*app_->top(), "Cell_Set_Help"));
}

// A link that cannot open says so with its whole address, on the screen that opened it and
// clear of its bars and the map's controls, the text as far from the box's left edge as from
// its right, on both heights.
class AppLinksOnBothHeights : public AppLinks, public ::testing::WithParamInterface<bool> {
  protected:
    bool tall() const override { return GetParam(); }
};

TEST_P(AppLinksOnBothHeights, ALinkThatCannotOpenShowsItsWholeAddressEvenlyInsetClearOfTheScreensBars) {
    ASSERT_TRUE(closeTutorial()) << app_->stack();
    const std::string storePage = downloadTheRecommended();
    ASSERT_EQ(toastText(), std::string(UIWebPage::kCannotOpenText) + "\n" + storePage);
    auto* map = dynamic_cast<Cell_MapBase*>(app_->top());
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->mapPanel(), nullptr);
    std::vector<const pellox::ui::View*> mapControls = pellox::test::mapPanelControls(*map->mapPanel());
    mapControls.push_back(ui().findByName("toolbar"));
    EXPECT_TRUE(pellox::test::toastClearOf(mapControls)) << pellox::test::mapPanelControlPlaces(*map);
    EXPECT_TRUE(pellox::test::toastTextEvenlyInset());
    shot("toast-link-store");
    clearToast();

    pellox::ui::TableView* help = openHelp();
    ASSERT_NE(help, nullptr);
    pellox::ui::PlatformServices::shared().reset();
    ASSERT_TRUE(ui().tapRow(*help, {0, 0}));
    ui().settle();
    ASSERT_EQ(toastText(), std::string(UIWebPage::kCannotOpenText) + "\n" + "http://app.pellox.example/faq_iosnavi");
    EXPECT_TRUE(pellox::test::toastClearOf({app_->navigation()->navigationBar()}));
    EXPECT_TRUE(pellox::test::toastTextEvenlyInset());
    shot("toast-link-help");
}

INSTANTIATE_TEST_SUITE_P(BothHeights, AppLinksOnBothHeights, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Tall" : "Points480");
                         });

}  // namespace
