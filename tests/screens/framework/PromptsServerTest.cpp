// The prompts every screen shows, against the reference server: the update dialog of the
// version check, the recommended application of the notices and the rating request; and
// the confirmation before a new destination ends drive guidance on the sample city.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "RefServerControl.h"
#include "edbfixture/TempFolder.h"
#include "engine/config/Config.h"
#include "engine/net/NetMiddleware.h"
#include "engine/settings/EDBManger.h"
#include "engine/settings/EDBSettingSlot.h"
#include "guide/events/RGDelegate.h"
#include "guide/events/RGProtocol.h"
#include "guide/records/RouteRecords.h"
#include "guide/server/RGServer.h"
#include "platform/life/WayOut.h"
#include "platform/ui/Label.h"
#include "platform/ui/PlatformServices.h"
#include "screens/framework/Actor_Version_Update_Dialog.h"
#include "screens/framework/Cell.h"
#include "screens/framework/StackScreens.h"
#include "screens/framework/Toast.h"
#include "screens/framework/UICalcMethod.h"
#include "screens/framework/UIEventSendAndBind.h"
#include "screens/framework/UILib_UIDef.h"
#include "screens/framework/UINavi.h"
#include "screens/framework/UIWebPage.h"
#include "search/codetables/CodeTableEvents.h"
#include "search/version/VersionUpdata.h"
#include "ui/UiHarness.h"
#include "userdata/content/ContentService.h"
#include "userdata/content/QJCommendService.h"
#include "userdata/store/UserDataInfo.h"

namespace pellox::test {
namespace {

// The service codes that answerVersion and answerNotices put into their commands, so each sets the
// answer of its own service.
constexpr const char* kVersionCode = "80010001";
constexpr const char* kNoticesCode = "10100002";

// Built on the first call and then shared, so the environment and the tests command the same
// server.
RefServerControl& server() {
    static RefServerControl control = RefServerControl::fromEnvironment("PELLOX_SCREENS_REFSERVER_DIR");
    return control;
}

// The client configured for the server before anything opens the settings store.
class ServerEnv : public ::testing::Environment {
  public:
    // The order matters: the configuration is loaded before the settings store and the network are
    // first used, and the event bridges come last. A failed assertion leaves the later steps
    // undone.
    void SetUp() override {
        ASSERT_TRUE(server().ready()) << "no reference server in $PELLOX_SCREENS_REFSERVER_DIR";
        folder_ = std::make_unique<edbfixture::TempFolder>();
        const std::filesystem::path bundle = folder_->path() / "bundle";
        std::filesystem::create_directories(bundle);
        // The packaged version file the check compares the server's answer with.
        const char* packaged = std::getenv("PELLOX_BUNDLE");
        ASSERT_NE(packaged, nullptr);
        std::filesystem::copy_file(std::filesystem::path(packaged) / "version.txt", bundle / "version.txt");
        ASSERT_EQ(0, UPF_Config_Load(server().clientConfig().c_str(), bundle.c_str()));
        EDBManger::Instance();
        Net_Init();
        Net_Enable();
        // These two bridges pass event numbers from the code tables and the content service on to
        // the screens. Without them a finished check or fetch would show no dialog.
        CodeTableEvents::setBridge([](uint16_t id) { UIEventSendAndBind::EngfireEvent(id); });
        pellox::content::setEngineEventCallback([](uint16_t id, void*) { UIEventSendAndBind::EngfireEvent(id); });
    }
    void TearDown() override {
        // The app's way out: the checks and fetches end before the network goes.
        pellox::life::runWayOut();
        // Cleared only after the way out has run, so events raised while the work ends still find
        // their receiver.
        CodeTableEvents::setBridge(nullptr);
        pellox::content::setEngineEventCallback(nullptr);
    }

  private:
    // Owned by the environment object, so the bundle folder is still on disk while TearDown runs.
    std::unique_ptr<edbfixture::TempFolder> folder_;
};

// The initialiser registers the environment before main runs. Googletest owns the object from then
// on, so it must not be deleted here.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new ServerEnv);

// Each test starts with two screens on the stack, root below and screen on top. The usual path is
// to set the server's answer, run the check or fetch, and then look at the panel on top.
class PromptsServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server().clear());
        // Empties the list behind opened(), which would otherwise still hold the addresses opened
        // by an earlier test.
        ui::PlatformServices::shared().reset();
        root = CellBase::create<PlainCell<0>>();
        screen = CellBase::create<PlainCell<1>>();
        nav = std::make_shared<UINavi>(root);
        h.start(nav);
        root->pushToViewController_animated(screen, false);
        h.settle();
    }
    // The caller gives only the fields of the answer; the command fields are added to the local
    // copy. A failed assertion in this helper returns from the helper alone, so the test itself
    // goes on.
    void answerVersion(nlohmann::json options) {
        options["cmd"] = "service";
        options["code"] = kVersionCode;
        options["count"] = -1;
        ASSERT_TRUE(server().command(options).value("ok", false));
    }
    void answerNotices(nlohmann::json items) {
        ASSERT_TRUE(server()
                        .command({{"cmd", "service"}, {"code", kNoticesCode}, {"count", -1}, {"fault", "items"},
                                  {"items", std::move(items)}})
                        .value("ok", false));
    }
    // A manual check, its events delivered.
    void checkVersion() {
        VersionUpdata::Instance()->checkVersionFromServiceSync(false);
        // The check is waited for before the screen settles; settling first could miss an event
        // that had not been raised yet.
        VersionUpdata::Instance()->waitForChecks();
        h.settle();
    }
    void fetchNotices() {
        QJCommendService::Instance().requestCommendInfFromService();
        // Joined before settling for the same reason as in checkVersion.
        QJCommendService::Instance().joinFetches();
        h.settle();
    }
    // Gives null when there is no panel, when the top panel is of another class, or when it is not
    // visible. Tests can therefore use it both to find a dialog and to prove that none shows. The
    // update and the recommended application share this dialog class.
    Actor_Version_Update_Dialog* shownUpdate() {
        auto* dialog = dynamic_cast<Actor_Version_Update_Dialog*>(h.topPanel());
        return dialog && dialog->isVisible() ? dialog : nullptr;
    }
    static std::vector<std::string> opened() { return ui::PlatformServices::shared().openedURLs(); }

    UiHarness h;
    std::shared_ptr<Cell> root;
    std::shared_ptr<Cell> screen;
    std::shared_ptr<UINavi> nav;
};

TEST_F(PromptsServerTest, ARequiredUpdateComesBackUntilItIsMade) {
    answerVersion({{"level", 7}, {"description", "必须更新：新的地图数据"}, {"url", "https://example.com/pellox/7"}});
    checkVersion();
    Actor_Version_Update_Dialog* dialog = shownUpdate();
    ASSERT_NE(dialog, nullptr) << "the version check's event shows the update dialog";
    EXPECT_EQ(dialog, screen->updateAlert());
    // Level 7 offers one button and so no way to decline; level 2 in the next test offers two.
    EXPECT_EQ(buttonTitles(*dialog), std::vector<std::string>{"立即更新"});
    EXPECT_EQ(dialog->label()->text(), "必须更新：新的地图数据");

    ASSERT_TRUE(h.answer(0));
    // One answer has two effects: the address is opened, and a new dialog takes the place of the
    // answered one.
    EXPECT_EQ(opened(), std::vector<std::string>{"https://example.com/pellox/7"});
    Actor_Version_Update_Dialog* again = shownUpdate();
    ASSERT_NE(again, nullptr) << "the dialog comes back";
    EXPECT_NE(again, dialog);
    EXPECT_EQ(screen->dialogId(), 0);

    // An address from the server that is no web page never reaches the opener.
    screen->cancelDialog();
    h.settle();
    answerVersion({{"level", 7}, {"description", "必须更新"}, {"url", "file:///etc/passwd"}});
    checkVersion();
    ASSERT_NE(shownUpdate(), nullptr);
    ASSERT_TRUE(h.answer(0));
    // Still the single address from the first answer, so the file address added nothing, yet the
    // dialog comes back all the same.
    EXPECT_EQ(opened(), std::vector<std::string>{"https://example.com/pellox/7"});
    ASSERT_NE(shownUpdate(), nullptr);
    // An answer would only bring the dialog back, so the screen has to cancel it.
    screen->cancelDialog();
    h.settle();
}

TEST_F(PromptsServerTest, AnOptionalUpdateClosesWithNextTime) {
    answerVersion({{"level", 2}, {"description", "可选更新"}, {"url", "https://example.com/pellox/2"}});
    checkVersion();
    ASSERT_NE(shownUpdate(), nullptr);
    EXPECT_EQ(buttonTitles(*shownUpdate()), (std::vector<std::string>{"立即更新", "下次提示"}));
    // Button 1 closes the dialog for good: no address is opened and no new dialog follows.
    ASSERT_TRUE(h.answer(1));
    EXPECT_EQ(shownUpdate(), nullptr);
    EXPECT_TRUE(opened().empty());

    // Nothing new: a toast instead.
    answerVersion({{"level", 0}});
    checkVersion();
    EXPECT_EQ(shownUpdate(), nullptr);
    EXPECT_NE(h.findByText("您已是最新版本！"), nullptr);
}

TEST_F(PromptsServerTest, ARecommendedAppOpensItsStorePage) {
    // The settings store is shared by the tests, so the stored code is first set to a value other
    // than the notice's 5.
    EDBManger::Instance().edb_db_set_single_val_type(0, EDBSettingSlot::Int::LastRecommendCode);
    // The outer braces make an array with one notice, the inner pairs its fields.
    answerNotices({{{"title", "峦汐公交"},
                    {"description", "坐公交，查换乘"},
                    {"url", "https://example.com/bus"},
                    {"code", 5},
                    {"level", 28},
                    {"tip_frequency", 0}}});
    fetchNotices();
    // Polls, because the dialog may need longer than the settling inside fetchNotices.
    ASSERT_TRUE(h.waitUntil([&] { return shownUpdate() != nullptr; }));
    Actor_Version_Update_Dialog* dialog = shownUpdate();
    // The class is the same as for an update, so only the screen's accessor tells which of the two
    // prompts is showing.
    EXPECT_EQ(dialog, screen->m_RecommendAppAlert());
    EXPECT_EQ(dialog->title(), "峦汐公交");
    EXPECT_EQ(dialog->label()->text(), "坐公交，查换乘");
    EXPECT_EQ(buttonTitles(*dialog), (std::vector<std::string>{"立即下载", "取消"}));
    ASSERT_TRUE(h.answer(0));
    EXPECT_EQ(opened(), std::vector<std::string>{"https://example.com/bus"});
    EXPECT_EQ(shownUpdate(), nullptr);
    // Offscreen no browser shows the store page: the user is told, with its address.
    Toast* toast = Toast::getToastObject();
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(toast->isOnScreen());
    EXPECT_EQ(toast->text(), std::string(UIWebPage::kCannotOpenText) + "\nhttps://example.com/bus");
    // The toast is reached through a static call and not through this screen, so it is taken away
    // before the next test.
    toast->removeToast();
}

TEST_F(PromptsServerTest, TheRatingRequestIsAskedOnceAfterMoreThanTwoRuns) {
    EDBManger& settings = EDBManger::Instance();
    // Level 0 and an empty notice list bring both flags down first, so neither an update nor a
    // notice competes with the rating request.
    answerVersion({{"level", 0}});
    checkVersion();
    answerNotices(nlohmann::json::array());
    fetchNotices();
    ASSERT_EQ(VersionUpdata::Instance()->getVersionUpdataFlag(), 0);
    ASSERT_FALSE(QJCommendService::getCommendServiceFlag());

    settings.edb_db_set_single_val_type(0, EDBSettingSlot::Int::RatingPromptDone);
    // The limit lies between the two values: a count of 2 gives no request, a count of 3 does.
    settings.edb_db_set_single_val_type(2, EDBSettingSlot::Int::LaunchCount);
    EXPECT_FALSE(Cell::isPopUpAppraiseDailog()) << "two runs are not enough";
    settings.edb_db_set_single_val_type(3, EDBSettingSlot::Int::LaunchCount);
    EXPECT_TRUE(Cell::isPopUpAppraiseDailog());

    // Dropped because another dialog shows: still asked for the last time.
    screen->creatDialog_message_title_type(1, "", "另一个", kDialogYesNo);
    // The yes/no dialog already occupies the screen, so the event creates no rating dialog but
    // still stores 98. With 98 stored, the next event shows nothing even on a free screen.
    Cell::fireEvent(EVENT_ID_APPRAISE_PROMPT);
    EXPECT_EQ(settings.edb_db_get_single_val(EDBSettingSlot::Int::RatingPromptDone), 98);
    EXPECT_EQ(screen->m_AppraiseAlert(), nullptr);
    screen->cancelDialog();
    h.settle();
    Cell::fireEvent(EVENT_ID_APPRAISE_PROMPT);
    EXPECT_EQ(h.topPanel(), nullptr) << "never asked again";

    // Asked: the dialog; its third button opens the feedback screen.
    RegisteredCells names;
    // Gives the factory a plain screen under the name of the feedback screen, so the third button
    // has something to open. The guard removes the name when the test ends.
    names.add<PlainCell<9>>("Cell_Set_Opinion");
    // Storing 0 again makes the request possible once more after the 98 written above.
    settings.edb_db_set_single_val_type(0, EDBSettingSlot::Int::RatingPromptDone);
    Cell::fireEvent(EVENT_ID_APPRAISE_PROMPT);
    ASSERT_NE(screen->m_AppraiseAlert(), nullptr);
    EXPECT_EQ(h.topPanel(), screen->m_AppraiseAlert());
    EXPECT_EQ(screen->m_AppraiseAlert()->title(), "“对“峦汐导航”说出使用感受吧！”");
    EXPECT_EQ(settings.edb_db_get_single_val(EDBSettingSlot::Int::RatingPromptDone), 98);
    ASSERT_TRUE(h.answer(2));
    // The new screen arrives with a transition, so the stack is read only when that has ended.
    ASSERT_TRUE(h.advanceUntil([&] { return !nav->isInTransition(); }));
    EXPECT_NE(dynamic_cast<PlainCell<9>*>(nav->topViewController()), nullptr);
}

// Hears that a calculated route arrived.
class RouteArrival : public RGProtocol {
  public:
    // Registered for exactly the lifetime of the object, so it has to exist before the calculation
    // starts or the arrival could be missed.
    RouteArrival() { RGDelegate::Instance().setRGDelegate(this); }
    ~RouteArrival() override { RGDelegate::Instance().deallocRGDelegate(this); }
    int dealCalcRouteFinish() override {
        ++finished;
        return 1;
    }
    int finished = 0;
};

// A drive route of the sample city (the routes' request list), calculated by the server.
RouteCalcInfo sampleCityRoute() {
    // Comes back without the drive model when the file is absent, cannot be parsed or lacks the
    // entry. The caller detects this by checking iModel.
    RouteCalcInfo request;
    const char* routes = std::getenv("PELLOX_ROUTES");
    std::ifstream in(std::string(routes ? routes : "") + "/requests.json");
    // With exceptions switched off, bad or empty input gives a discarded value instead of a throw.
    const nlohmann::json values = nlohmann::json::parse(in, nullptr, false);
    if (values.is_discarded() || !values.contains("city_fastest")) return request;
    const nlohmann::json& city = values["city_fastest"];
    request.iModel = kRouteModelDrive;
    // Each pair in the file holds longitude first, then latitude.
    request.stStartPoint = GeoLocation(city["start"][0].get<int32_t>(), city["start"][1].get<int32_t>());
    request.stDestPoint = GeoLocation(city["dest"][0].get<int32_t>(), city["dest"][1].get<int32_t>());
    request.iRCType = city["condition"].get<int32_t>();
    request.DestPtName = "地图上的位置";
    return request;
}

TEST_F(PromptsServerTest, ConfirmingANewDestinationDuringDriveGuidanceStopsIt) {
    RegisteredCells names;
    names.add<PlainCell<30>>("Cell_Src_Route_Calc_Edit");
    const RouteCalcInfo request = sampleCityRoute();
    ASSERT_EQ(request.iModel, kRouteModelDrive) << "no route requests in $PELLOX_ROUTES";
    RouteArrival arrival;
    RGServer::RG_StartCalcRoute(request);
    // The server calculates the route and the result comes through the callback, so guidance can
    // start only after this wait.
    ASSERT_TRUE(h.waitUntil([&] { return arrival.finished > 0; }, 20000));
    ASSERT_EQ(RGServer::startGudie(), 1);
    // Guidance is recorded in two places, the route server and the interface state. Both are set
    // here, and both are checked after each answer.
    UILib_UIDef::setIsStartGuideState(1);
    ASSERT_TRUE(RGServer::getDriveIsStartGuide());

    UICalcMethod& calc = UICalcMethod::Instance();
    calc.setStartOff_strName(request.stStartPoint, "起点");
    // Moved 20000 units in longitude only, so the check at the end can tell the new destination
    // from the one of the running route.
    const GeoLocation newDest(request.stDestPoint.longitude - 20000, request.stDestPoint.latitude);
    calc.setTempDestination_strName(newDest, "新终点");
    screen->setSetDistHasRoutState(1);

    ASSERT_TRUE(screen->setDistIfHasRoute());
    EXPECT_EQ(dynamic_cast<ui::AlertView*>(h.topPanel())->title(), "该操作将会停止当前导航，确定继续?");
    ASSERT_TRUE(h.answer(1));  // "否"
    EXPECT_TRUE(RGServer::getDriveIsStartGuide());
    EXPECT_EQ(UILib_UIDef::getGuideState(), 1);
    EXPECT_EQ(nav->topViewController(), screen.get());

    // The refusal kept the temporary destination, so the same question can be asked again without
    // setting it anew.
    ASSERT_TRUE(screen->setDistIfHasRoute());
    ASSERT_TRUE(h.answer(0));  // "是"
    ASSERT_TRUE(h.advanceUntil([&] { return !nav->isInTransition(); }));
    EXPECT_FALSE(RGServer::getDriveIsStartGuide()) << "guidance stopped";
    EXPECT_EQ(UILib_UIDef::getGuideState(), 0);
    EXPECT_EQ(UILib_UIDef::changeEndPostion()->stLocation(), newDest) << "the new destination is taken";
    // The old top screen is gone: the stack holds the root and the route screen, not three
    // entries.
    ASSERT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(nav->viewControllers()[0], root);
    EXPECT_NE(dynamic_cast<PlainCell<30>*>(nav->topViewController()), nullptr);
    // This state is static and would otherwise reach later tests.
    UILib_UIDef::setAllStateNone();
    UILib_UIDef::changeEndPostion()->clear();
}

}  // namespace
}  // namespace pellox::test
