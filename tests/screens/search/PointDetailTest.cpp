// The point-detail view and its screens: rows, line names, the searches that complete a
// point, the text message, keeping a mark, setting the start, and an intersection's detail.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ResultMapCase.h"
#include "ServerEnv.h"
#include "../map/UnreadMessages.h"
#include "platform/phone/Recorders.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PlatformServices.h"
#include "guide/server/RGServer.h"
#include "overlay/search/BMKSrcOverlay.h"
#include "screens/framework/UISrchMethod.h"
#include "screens/framework/UIWebPage.h"
#include "screens/search/Cell_OpenMap_Srch.h"
#include "screens/search/Cell_Src_BusRouteSrch_Result.h"
#include "screens/search/PointDetailScreens.h"
#include "search/hub/SrchServerIF.h"
#include "search/pickup/PickUpSrch.h"
#include "userdata/store/UserDataMarkManger.h"

namespace pellox::test {
namespace {

// A detail screen showing the record it is given.
class RecordCell : public Cell_Src_ParticularInfoBase {
  public:
    // Filled in before the screen is shown, since the screen gets its detail through the call
    // below.
    tagParticularInfo_t record;
    void setParticularInfo(tagParticularInfo_t* info) override { *info = record; }
};

// The editors of the favourites screens, as far as the view hands them a record.
class EditorCell : public PlainCell<50>, public CollectEditorTargetCell {
  public:
    // Both arguments are copied, so a case can look at them after the call is over.
    void setCollectInfo_operation(const UserDataCollectInf& m, int op) override {
        mark = m;
        operation = op;
    }
    UserDataCollectInf mark;
    // -1 tells that no record was ever handed over.
    int operation = -1;
};

// A case shows a detail screen through show, reaches its view with viewOf and compares the row
// titles; taps then go through the harness. The server, the route points and the user's marks are
// shared with other cases, so the cases count requests from a starting number and clear what they
// depend on.
class PointDetailTest : public ResultMapCase {
  protected:
    template <typename T>
    T& show(std::shared_ptr<T> screen) {
        // The navigation stack keeps the screen alive once the parameter is gone, so the reference
        // is good for as long as the screen stays on the stack.
        startWith(screen);
        return *screen;
    }
    Actor_ParticularInfo_New& viewOf(Cell_Src_ParticularInfoBase& screen) { return *screen.m_actorParticular(); }
    // The detail of a point picked where a place of the name search lies (the place in *place),
    // with its name only.
    Cell_Src_Map_Pickup_ParticularInfo& showPicked(SearchRslt* place) {
        // The search only borrows a place the server knows, so that asking for more at its
        // position has something to find.
        UISrchMethod::Instance().sreachName_name(110000, "书香阁");
        settleSearches();
        *place = SrchServerIF::getPOISearchResult(kSrchName)->front();
        // Only the title and the position are handed on. The address and the number stay in
        // *place, for the caller to compare with what the view fills in later.
        BMKOverlayBase picked;
        picked.setStrTitle(place->poiName);
        picked.setCoor(GeoLocation(place->location.iLongitude, place->location.iLatitude));
        return show(Cell_Src_Map_Pickup_ParticularInfo::initWithComponentInfo(picked));
    }
    std::vector<std::string> titles(Actor_ParticularInfo_New& v) {
        std::vector<std::string> out;
        // Only the rows in use are read; m_iLabelNum says how many there are.
        for (int row = 0; row < v.m_iLabelNum(); ++row) out.push_back(v.titleLabel(row)->textValue());
        return out;
    }
};

TEST_F(PointDetailTest, RowsArePackedFromTheTopByKind) {
    struct Case {
        const char* what;
        tagParticularInfo_t record;
        std::vector<std::string> titles;
        bool phoneButton;
    };
    tagParticularInfo_t mark;
    mark.particularInfoType = kParticularMark;
    mark.labelInfoName = "家";
    mark.labelInfoAdress = "长安街1号";
    mark.labelInfoPhone = "010-1";
    mark.labelInfoStoreTime = "2026-01-02 03:04:05";
    mark.labelInfoAppraise = "好";
    // The kind is left at its default. Without an address the phone must move up into row 1 and
    // leave no gap.
    tagParticularInfo_t noAddress;
    noAddress.labelInfoName = "书店";
    noAddress.labelInfoPhone = "010-2";
    // A copy of the mark with nothing but its kind changed: address, phone, time and description
    // are still there, so it is the kind that keeps them from the view.
    tagParticularInfo_t crossing = mark;
    crossing.particularInfoType = kParticularIntersection;
    const Case cases[] = {
        {"mark", mark, {"名   称:", "地   址:", "电   话:", "收藏时间:", "描   述:"}, true},
        {"no address", noAddress, {"名   称:", "电   话:"}, true},
        {"intersection", crossing, {"名   称:"}, false},
        {"nothing", tagParticularInfo_t(), {}, false},
    };
    for (const Case& c : cases) {
        // Every round gets a new screen, so rows laid out for one record cannot linger into the
        // next.
        auto screen = CellBase::create<RecordCell>();
        screen->record = c.record;
        show(screen);
        Actor_ParticularInfo_New& v = viewOf(*screen);
        EXPECT_EQ(titles(v), c.titles) << c.what;
        EXPECT_EQ(!v.phoneBtn()->isHidden(), c.phoneButton) << c.what;
        if (c.phoneButton) {
            // The phone's row depends on what stands above it: 2 for the mark, 1 where the address
            // is missing.
            const int row = v.m_iPhoneBtnIndex();
            EXPECT_EQ(v.infoLabel(row)->textValue(), c.record.labelInfoPhone) << c.what;
            // The number gives up 50 of its 235 to the button beside it, which leaves 185; the
            // name in row 0 keeps the full width.
            EXPECT_EQ(v.infoLabel(row)->frame().size.width, 235 - 50) << c.what;
            EXPECT_EQ(v.infoLabel(0)->frame().size.width, 235) << c.what;
            const ui::Rect phone = v.phoneBtn()->frame();
            // The button is centred on the title of its row, to within half a point. A button at y
            // 60, 30 high, and a title at y 65, 20 high, both have their centre at 75.
            EXPECT_NEAR(phone.origin.y + phone.size.height / 2,
                        v.titleLabel(row)->frame().origin.y + v.titleLabel(row)->frame().size.height / 2, 0.5);
        }
        // With no rows at all, the view of the rows still keeps a height of 20.
        if (c.titles.empty()) {
            EXPECT_EQ(v.infoKindView()->frame().size.height, 20) << c.what;
        }
        expectNoConflicts();
    }
}

// The desktop places no call: the number's dialable characters are handed to the phone
// services, and the user is told, with the number as the point shows it, that nothing was
// dialled; a number with nothing to dial is told all the same.
TEST_F(PointDetailTest, CallingANumberSaysTheDesktopCannotCall) {
    struct Case {
        const char* shown;
        const char* dialled;  // null: nothing to dial
    };
    // The first number loses its hyphen on the way to the phone services; the second has no
    // character that can be dialled.
    for (const Case& c : {Case{"010-62258888", "01062258888"}, Case{"暂无", nullptr}}) {
        SCOPED_TRACE(c.shown);
        auto screen = CellBase::create<RecordCell>();
        screen->record.labelInfoName = "书店";
        screen->record.labelInfoPhone = c.shown;
        show(screen);
        ui::PlatformServices& services = ui::PlatformServices::shared();
        // Reset after the screen is up and before the tap, so that only calls the tap makes are
        // counted.
        services.reset();
        ASSERT_TRUE(h->tap(*viewOf(*screen).phoneBtn()));
        std::vector<std::string> calls;
        for (const auto& call : services.calls()) calls.push_back(call.number);
        // The whole list is compared, so a second call fails as well, and with nothing to dial the
        // list must be empty.
        EXPECT_EQ(calls, c.dialled ? std::vector<std::string>{c.dialled} : std::vector<std::string>{});
        // The toast keeps the hyphen that the dialled number has lost.
        EXPECT_EQ(toastText(), std::string(UIWebPage::kCannotCallText) + "\n" + c.shown);
    }
}

TEST_F(PointDetailTest, AStationShowsItsLinesAndSearchesTheOneTapped) {
    // The last brackets hold the lines and are taken off the name, while the earlier (南) stays
    // part of it. The lines are split at the commas and the closing 等 is dropped, which leaves 1路,
    // 2路 and 36路.
    auto& station = show(Cell_Src_BusStation_ParticualrInfo::initCellWithCompentInfo_geo_hasBusRoute(
        "中关村(南)站(1路,2路,36路等)", kStation, true));
    Actor_ParticularInfo_New& v = viewOf(station);
    EXPECT_EQ(titles(v), (std::vector<std::string>{"公交站点:", "公交名称:"}));
    EXPECT_EQ(v.infoLabel(0)->textValue(), "中关村(南)站");
    // This stops the case unless there are three buttons, because the third is tapped below.
    ASSERT_EQ(v.m_arrStationBtn().size(), 3u);
    std::vector<std::string> names;
    for (const auto& b : v.m_arrStationBtn()) names.push_back(b->titleForState(0));
    EXPECT_EQ(names, (std::vector<std::string>{"1路", "2路", "36路"}));
    EXPECT_EQ(v.m_arrStationBtn()[0]->className(), "Actor_UnderLineBtn");
    expectNoConflicts();

    // The server's record goes on growing, so the request is recognised by the count rising by
    // one.
    const size_t before = screenserver::received("10060001").size();
    // With the answer held, the waiting dialog is still up when it is checked after the tap.
    ASSERT_TRUE(screenserver::server().hold(true));
    ASSERT_TRUE(h->tap(*v.m_arrStationBtn()[2]));
    EXPECT_TRUE(station.isVisable()) << "the waiting dialog";
    EXPECT_EQ(station.routeName(), "36路");
    ASSERT_TRUE(screenserver::server().hold(false));
    settleSearches();
    const auto sent = screenserver::received("10060001");
    // One tap sends exactly one request, and sent.back() is therefore the one it made.
    ASSERT_EQ(sent.size(), before + 1);
    EXPECT_EQ(screenserver::field(sent.back(), "linename"), "36%E8%B7%AF") << "36路, as sent";
    EXPECT_EQ(screenserver::field(sent.back(), "lon"), std::to_string(kStation.longitude));
    EXPECT_EQ(screenserver::field(sent.back(), "lat"), std::to_string(kStation.latitude));
    EXPECT_FALSE(station.isVisable());
    // The text message of a station names the stop alone.
    ASSERT_TRUE(h->tap(*h->findByName("m_shareBtn")));
    // The body is read with back(), so there has to be one.
    ASSERT_FALSE(phone::MessageComposer::presentedBodies().empty());
    EXPECT_EQ(phone::MessageComposer::presentedBodies().back(), "名称:中关村(南)站\n");
}

TEST_F(PointDetailTest, AStopOfALineShowsNoLines) {
    // With false as the last argument the text is taken whole: (北) stays in the name and is not
    // read as a list of lines.
    auto& stop = show(Cell_Src_BusStation_ParticualrInfo::initCellWithCompentInfo_geo_hasBusRoute("西门(北)", kStation,
                                                                                                  false));
    EXPECT_EQ(titles(viewOf(stop)), std::vector<std::string>{"公交站点:"});
    EXPECT_EQ(viewOf(stop).infoLabel(0)->textValue(), "西门(北)");
    EXPECT_TRUE(viewOf(stop).m_arrStationBtn().empty());
}

TEST_F(PointDetailTest, TheLineListReplacesTheScreensAboveTheBusSearch) {
    // The factory now makes plain cells under these two names, so the screens can be told apart by
    // type and the line list sends no requests of its own.
    cells_.add<PlainCell<40>>("Cell_Src_BusSearch");
    cells_.add<PlainCell<41>>("Cell_Src_BusRouteSrch_Result");
    startWith(CellBase::create<PlainCell<40>>());
    auto station = Cell_Src_BusStation_ParticualrInfo::initCellWithCompentInfo_geo_hasBusRoute("东站(4路)", kStation,
                                                                                              true);
    // The stack is now the bottom screen, PlainCell<40>, PlainCell<42> and the station. The last
    // two are the ones that must go.
    navi_->pushViewController_animated(CellBase::create<PlainCell<42>>(), false);
    navi_->pushViewController_animated(station, false);
    wait();
    // The search comes first because the station opens the list only for a search of its own; the
    // success call is then made by hand, without waiting for the answer.
    station->srchBusRoute("4路");
    station->srchBusAccurateSucessProtocol(0);
    wait();
    // The first two names are read from the stack itself, so this line fixes the depth of three
    // and the screen on top. The casts below settle that PlainCell<40> is the one that stayed.
    EXPECT_EQ(stack(), (std::vector<std::string>{CellFactory::classNameOf(*navi_->viewControllers()[0]),
                                                 CellFactory::classNameOf(*navi_->viewControllers()[1]),
                                                 "PlainCell<41>"}));
    EXPECT_NE(dynamic_cast<PlainCell<40>*>(navi_->viewControllers()[1].get()), nullptr);
    EXPECT_NE(dynamic_cast<PlainCell<41>*>(navi_->viewControllers()[2].get()), nullptr);
    // The request sent above may still be under way; it is let finish here and not in the next
    // case.
    settleSearches();
}

// The list opened from a stop is handed the line tapped: its title names it, and its
// further pages ask for that line at the stop.
TEST_F(PointDetailTest, TheLineListFromAStationNamesTheLineTapped) {
    auto& station = show(Cell_Src_BusStation_ParticualrInfo::initCellWithCompentInfo_geo_hasBusRoute(
        "中关村(南)站(1路,2路,36路等)", kStation, true));
    ASSERT_TRUE(h->tap(*viewOf(station).m_arrStationBtn()[0]));
    // First the answer has to come in, and only then can the screen it opens finish appearing.
    settleSearches();
    wait();
    auto* list = topAs<Cell_Src_BusRouteSrch_Result>();
    ASSERT_NE(list, nullptr) << top();
    EXPECT_EQ(list->busName(), "1路");
    // The list is told that it came from a stop, besides the name of the line.
    EXPECT_TRUE(list->fromStop());
    EXPECT_EQ(list->title(), "线路搜索结果:1路");
    EXPECT_NE(h->findByText("线路搜索结果:1路"), nullptr);
    ASSERT_TRUE(h->tap(*h->findByName("returnBtn")));
    wait();
    // The addresses are compared, so going back must show the very same station and not another
    // one like it.
    EXPECT_EQ(topAs<Cell_Src_BusStation_ParticualrInfo>(), &station);
}

// The line list above the station asks for lines of the same kind as it pages on; those
// answers are not the station's and open no second list.
TEST_F(PointDetailTest, AStationOpensTheLineListOnlyForItsOwnSearch) {
    // A plain list asks for no pages by itself, which leaves the requests below as the only ones.
    cells_.add<PlainCell<41>>("Cell_Src_BusRouteSrch_Result");
    auto& station = show(Cell_Src_BusStation_ParticualrInfo::initCellWithCompentInfo_geo_hasBusRoute(
        "中关村(南)站(1路,2路,36路等)", kStation, true));
    // The whole stack is counted, since a second list could lie under the top one. Each match adds
    // 1.
    const auto lists = [&] {
        int n = 0;
        for (const auto& screen : navi_->viewControllers()) n += dynamic_cast<PlainCell<41>*>(screen.get()) != nullptr;
        return n;
    };
    ASSERT_TRUE(h->tap(*viewOf(station).m_arrStationBtn()[0]));
    settleSearches();
    wait();
    // The station's own search must have opened one list; with none, the counts below would say
    // nothing.
    ASSERT_EQ(lists(), 1);
    const size_t before = screenserver::received("10060001").size();
    for (int page : {1, 2}) {
        // Place, kind and line are the same as in the station's search. Only the asker differs, so
        // the station cannot go by the contents of the answer.
        UISrchMethod::Instance().searchBusByGeom_page_srchType_srchName(kStation, page, kSrchBusAccurate, "1路");
        settleSearches();
        wait();
        EXPECT_EQ(lists(), 1) << "page " << page;
        EXPECT_NE(dynamic_cast<PlainCell<41>*>(navi_->viewControllers().back().get()), nullptr);
    }
    // Without this check the case would also pass if no request had gone out at all.
    EXPECT_GT(screenserver::received("10060001").size(), before) << "the list's requests were answered";
}

TEST_F(PointDetailTest, MoreInformationCompletesAPickedPointOnce) {
    SearchRslt place;
    auto& screen = showPicked(&place);
    Actor_ParticularInfo_New& v = viewOf(screen);
    // Only the name is known so far, and so the button that asks for more is on offer.
    EXPECT_EQ(titles(v), std::vector<std::string>{"名   称:"});
    ASSERT_FALSE(v.moreInfoBtn()->isHidden());
    expectNoConflicts();

    // Held: a quick answer would close the waiting dialog within the tap.
    ASSERT_TRUE(screenserver::server().hold(true));
    ASSERT_TRUE(h->tap(*v.moreInfoBtn()));
    // The request must have reached the server before the dialog is checked; otherwise the check
    // could come too early to mean anything.
    ASSERT_TRUE(screenserver::server().waitFor("rrp", "messages", 1, 5000, "10030003"));
    h->settle();
    EXPECT_TRUE(screen.isVisable());
    ASSERT_TRUE(screenserver::server().hold(false));
    settleSearches();
    EXPECT_FALSE(screen.isVisable());
    EXPECT_EQ(titles(v), (std::vector<std::string>{"名   称:", "地   址:", "电   话:"}));
    // The name comes from the picked point, the address and the number from the place that was
    // found.
    EXPECT_EQ(v.infoLabel(0)->textValue(), place.poiName) << "the name stays";
    EXPECT_EQ(v.infoLabel(1)->textValue(), place.addrName);
    EXPECT_EQ(v.infoLabel(2)->textValue(), place.telNum);
    // Nothing is left to complete, so the button goes.
    EXPECT_TRUE(v.moreInfoBtn()->isHidden());

    // Sent as a text message: one line each.
    ASSERT_TRUE(h->tap(*h->findByName("m_shareBtn")));
    // The expected text is put together from the place found, in the order of the rows, and each
    // line ends in a line break, the last one too.
    EXPECT_EQ(phone::MessageComposer::presentedBodies().back(),
              "名称:" + place.poiName + "\n地址:" + place.addrName + "\n电话:" + place.telNum + "\n");
}

// A cut connection is the network's failure; an answer with an error status, with its
// body or without one, the search's. The point stays as it was and can be asked again.
TEST_F(PointDetailTest, MoreInformationThatFailsSaysWhoFailed) {
    PickUpSrch::Instance()->reset();  // asked afresh, not answered from an earlier case's list
    SearchRslt place;
    auto& screen = showPicked(&place);
    Actor_ParticularInfo_New& v = viewOf(screen);
    struct Case {
        const char* what;
        nlohmann::json knob;
        const char* toast;
    };
    // The cut is set for two tries, since the second would otherwise succeed. The other two are
    // answers that do arrive, so the search is blamed and not the network.
    const Case cases[] = {
        {"cut connection (the channel tries twice)", {{"fault", "cut"}, {"at", 10}, {"count", 2}}, "网络错误"},
        {"error status with its body", {{"reply_status", 500}}, "搜索失败"},
        {"error status without a body", {{"fault", "status"}, {"status", 500}}, "搜索失败"},
    };
    for (const Case& c : cases) {
        // The fault is tied to this one service, so other requests are not touched.
        ASSERT_TRUE(screenserver::server().service("10030003", c.knob)) << c.what;
        ASSERT_TRUE(h->tap(*v.moreInfoBtn())) << c.what;
        settleSearches();
        EXPECT_EQ(toastText(), c.toast) << c.what;
        EXPECT_FALSE(screen.isVisable()) << c.what << ": the waiting dialog closed";
        // The next round taps the same button on the same screen, so each failure must leave the
        // rows and the button as they were.
        EXPECT_EQ(titles(v), std::vector<std::string>{"名   称:"}) << c.what;
        EXPECT_FALSE(v.moreInfoBtn()->isHidden()) << c.what;
        h->advance(5000);  // the toast goes
    }
}

TEST_F(PointDetailTest, KeepingAShownMarkKeepsItsGroup) {
    // The factory makes an EditorCell under this name, which only records what it is given.
    cells_.add<EditorCell>("Cell_Set_CollectionMarker");
    // Group and mark are stored first, because the view has to find them there when the mark is
    // kept again.
    UserDataGroup office;
    office.iGroupID = MarkGroupType::Office;
    office.GroupName = "公司";
    UserDataMarkManger::Instance().InsertGroupData(office);
    UserDataCollectInf stored;
    stored.iType = MarkGroupType::Office;
    stored.name = "单位";
    stored.stPos = kStation;
    stored.infoID = "0123456789abcdef0123456789abcdef";
    ASSERT_TRUE(UserDataMarkManger::Instance().insertUserData(stored));

    auto screen = CellBase::create<RecordCell>();
    screen->record.particularInfoType = kParticularMark;
    // The record carries the stored mark's ID but says nothing of a group, so the group the editor
    // receives can only come from what was stored.
    screen->record.InfoID = stored.infoID;
    screen->record.labelInfoName = "单位";
    screen->record.labelInfoStoreTime = "2026-01-02 03:04:05";
    screen->record.geo = kStation;
    show(screen);
    ASSERT_TRUE(h->tap(*h->findByName("m_storeBtn")));
    ASSERT_NE(viewOf(*screen).storeSheet(), nullptr);
    // 标记点 is the first button, so the answer 0 below picks it.
    EXPECT_EQ(buttonTitles(*viewOf(*screen).storeSheet()), (std::vector<std::string>{"标记点", "电子眼", "取消"}));
    ASSERT_TRUE(h->answer(0));
    wait();
    auto* editor = topAs<EditorCell>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->operation, 1) << "edit mode";
    EXPECT_EQ(editor->mark.infoID, stored.infoID);
    EXPECT_EQ(editor->mark.iType, MarkGroupType::Office) << "not moved to another group";
    // The name is optional; a missing one counts as empty and fails the comparison instead of
    // throwing.
    EXPECT_EQ(editor->mark.groupName.value_or(""), "公司");
    EXPECT_NE(editor->mark.time, "0.000000");
}

TEST_F(PointDetailTest, SetAsStartTakesThePointAndGoesOnWhereTheRouteIsMade) {
    struct Case {
        const char* what;
        bool destination;  // one is set already
        bool editorBelow;  // the route editor is on the stack
        std::vector<std::string> stack;  // above the bottom screen afterwards
        const char* toast;
    };
    // The toast and the next screen depend on two things. Without a destination the detail closes.
    // With one, the route editor, here PlainCell<30>, is put on top. If the editor already lies
    // below, the detail closes onto it and no toast is shown.
    const Case cases[] = {
        {"no destination", false, false, {}, "起点设置成功"},
        {"with a destination", true, false, {"RecordCell", "PlainCell<30>"}, "起点设置成功"},
        {"the editor below", true, true, {"PlainCell<30>"}, ""},
    };
    for (const Case& c : cases) {
        // The route points are shared and outlast the screen, so a destination from one round
        // would change the outcome of the next.
        clearRoutePoints();
        // The destination is at another position than kStation, so mixing up the two points would
        // show below.
        if (c.destination) UICalcMethod::Instance().setDestination_strName(GeoLocation(1072100000, 367800000), "终点");
        auto screen = CellBase::create<RecordCell>();
        screen->record.particularInfoType = kParticularPoi;
        screen->record.labelInfoName = "书香阁";
        screen->record.labelInfoAdress = "长安街1号";
        screen->record.geo = kStation;
        // The editor goes in first and the detail over it, which makes the stack bottom, editor,
        // detail. Going on must take away the detail alone.
        if (c.editorBelow) {
            startWith(CellBase::create<PlainCell<30>>());
            navi_->pushViewController_animated(screen, false);
            wait();
        } else {
            startWith(screen);
        }
        ASSERT_TRUE(h->tap(*h->findByName("m_startLocationBtn"))) << c.what;
        // The toast is read directly after the tap, before the waiting that lets the screens
        // change.
        EXPECT_EQ(toastText(), c.toast) << c.what;
        wait();
        const std::vector<std::string> all = stack();
        // The bottom screen is left out of the comparison, so an empty expectation means that the
        // detail has closed and nothing took its place.
        EXPECT_EQ(std::vector<std::string>(all.begin() + 1, all.end()), c.stack) << c.what;
        const UserDataInfo* start = UILib_UIDef::changeStartPostion();
        // The start is kept in two places, one for the screens and one for the route server, and
        // both must hold the new point.
        ASSERT_NE(start, nullptr) << c.what;
        EXPECT_EQ(start->strName(), "书香阁") << c.what;
        EXPECT_EQ(start->strAddrName(), "长安街1号") << c.what;
        EXPECT_EQ(start->stLocation(), kStation) << c.what;
        EXPECT_EQ(RGServer::getRouteStartPoint(), kStation) << c.what;
        // This works both ways: a destination that was set stays, and none appears where there was
        // none.
        EXPECT_EQ(UICalcMethod::Instance().getHasEndInfo(), c.destination) << c.what << ": the destination kept";
        h->advance(5000);  // the toast goes
    }
}

TEST_F(PointDetailTest, AnIntersectionShowsItsNameOnlyFromItsBubble) {
    startWith(Cell_OpenMap_Srch::init_MapType_ExternType(0, kSrchIntersectionTwoRoads, -1));
    auto* map = topAs<Cell_OpenMap_Srch>();
    ASSERT_NE(map, nullptr);
    // The bubble is filled in by hand and its call made directly, so no intersection search is
    // needed to get one onto the map.
    BMKSrcOverlay bubble;
    bubble.setStrTitle("中关村大街与海淀路交叉口");
    bubble.setCoor(kStation);
    bubble.setDetailName("海淀路");
    bubble.setDataIndex(3);
    map->srchIntersectionClickBubble_dataInfo(Cell_MapBase::kPlaceMiddle, &bubble);
    wait();
    auto* detail = topAs<Cell_Src_Intersection_ParticularInfo>();
    ASSERT_NE(detail, nullptr) << top();
    // The map remembers the index of the bubble, the 3 set above.
    EXPECT_EQ(map->m_iCurIndex, 3);
    Actor_ParticularInfo_New& v = viewOf(*detail);
    const tagParticularInfo_t& shown = v.particularInfo();
    EXPECT_EQ(shown.particularInfoType, kParticularIntersection);
    EXPECT_EQ(shown.labelInfoName, "中关村大街与海淀路交叉口");
    EXPECT_EQ(shown.geo, kStation);
    // The bubble's detail name, 海淀路, must not turn up as an address or a number.
    EXPECT_TRUE(shown.labelInfoAdress.empty() && shown.labelInfoPhone.empty());
    // With the flag off, the view has no reason to offer a search for the rest.
    EXPECT_FALSE(shown.bMoreInfo);
    EXPECT_EQ(titles(v), std::vector<std::string>{"名   称:"});
    EXPECT_TRUE(v.phoneBtn()->isHidden());
    expectNoConflicts();
    // Taken as destination from there, as any detail does.
    UICalcMethod::Instance().setStartOff_strName(GeoLocation(1072000000, 367777468), "起点");
    // A start has just been set, so choosing the destination completes the pair and leads on to
    // the editor.
    ASSERT_TRUE(h->tap(*h->findByName("m_destLocationBtn")));
    wait();
    EXPECT_EQ(top(), "PlainCell<30>");
    EXPECT_EQ(UILib_UIDef::changeEndPostion()->strName(), "中关村大街与海淀路交叉口");
}

TEST_F(PointDetailTest, TheMapsUnreadCountFollowsWhileADetailCoversIt) {
    // The unread count is taken from stored messages, so earlier ones have to go for the count to
    // be exactly 2.
    ASSERT_TRUE(PushServerMessageEDB::Instance().db_Alldel_data());
    // The detail pushed below shows entry 0 of this kind of search, so the results must be there
    // first.
    UISrchMethod::Instance().sreachName_name(110000, "书香阁");
    settleSearches();
    startWith(Cell_OpenMap_Srch::init_MapType_ExternType(0, kSrchName, -1));
    auto* map = topAs<Cell_OpenMap_Srch>();
    ASSERT_NE(map, nullptr);
    // The detail covers the map but leaves it on the stack, so the pointer to the map stays valid.
    navi_->pushViewController_animated(
        Cell_Src_POI_SrcResult_ParticularInfo::initWithCell_Search_Poi_ParticularInfo_srchType(0, kSrchName), false);
    wait();
    ASSERT_NO_FATAL_FAILURE(storeUnread(2));
    // The map's own view and label are read while the detail is on top: the count must reach the
    // map when the messages come, not when it appears again.
    EXPECT_FALSE(map->m_sysMessageView()->isHidden());
    EXPECT_EQ(map->m_sysMessageLable()->textValue(), "2") << "before the map shows again";
    // The messages are deleted and the screens told of it, so no unread count is left for the next
    // case.
    ASSERT_TRUE(PushServerMessageEDB::Instance().db_Alldel_data());
    PushServerMessageManger::Instance().doSendMessageToUI();
}

}  // namespace
}  // namespace pellox::test
