// The user-data layers: the mask's order, redraw requests, the overlays made from the
// stores, and a screen stepping through a list of bubbles.
#include <gtest/gtest.h>

#include "RecorderSupport.h"
#include "map/labels/PointGraphicData.h"
#include "overlay/manager/BMKOverlayMng.h"
#include "overlay/manager/BMKOverlayType.h"
#include "overlay/userdata/BMKUserDataOverlay.h"
#include "overlay/userdata/MapLayerManager.h"
#include "overlay/userdata/UserDataOpenMap.h"
#include "overlay/userdata/UserDataTextureManager.h"
#include "platform/foundation/RunLoop.h"
#include "userdata/layers/UserDataMapSource.h"
#include "userdata/store/UserDataEeyeCache.h"
#include "userdata/store/UserDataHistoryDestManger.h"
#include "userdata/store/UserDataMarkIF.h"

namespace userdatatest {
namespace {

// A manager that notes what it shows and hides instead of drawing.
class LoggingLayers : public MapLayerManager {
  public:
    // Calls in the order they came, + for show and - for hide; the tests compare order as well as
    // content.
    std::vector<std::string> log;
    void showUserMarkLayer() override { log.push_back("+marks"); }
    void hideUserMarkLayer() override { log.push_back("-marks"); }
    void showUserEeyeLayer() override { log.push_back("+cameras"); }
    void hideUserEeyeLayer() override { log.push_back("-cameras"); }
    void showUserHistoryLayer() override { log.push_back("+history"); }
    void hideUserHistoryLayer() override { log.push_back("-history"); }
    void showUserTrackLayer() override { log.push_back("+track"); }
    void hideUserTrackLayer() override { log.push_back("-track"); }
};

// Runs the layers against real stores. The map source is attached after the base fixture is up and
// detached before it comes down, so it is never attached without that set-up.
class LayersTest : public RecorderCase {
  protected:
    void SetUp() override {
        RecorderCase::SetUp();
        UserDataMapSource::attach();
    }
    void TearDown() override {
        UserDataMapSource::detach();
        RecorderCase::TearDown();
    }
    // dx moves both the longitude and the time, so marks with different dx have different places
    // and a larger dx is newer. A failed ASSERT leaves only this helper; the calling test goes on.
    static void addMark(const std::string& name, int32_t dx, int32_t group = 512) {
        UserDataCollectInf m;
        m.name = name;
        m.iType = group;
        m.stPos = GeoLocation(kBaseLon + dx, kBaseLat);
        m.time = std::to_string(1700000000 + dx);
        m.state = UserDataSyncState::New;
        ASSERT_TRUE(UserDataMarkIF::InsertUserData(m));
    }
};

TEST(LayerMaskTest, MasksSwitchCamerasMarksHistoryTrackInThatOrder) {
    struct Step {
        int32_t mask;
        std::vector<std::string> log;
    };
    // Each mask is applied to what the step before left shown, and only differences are logged, so
    // the repeated 24 logs nothing. The bits are 2 marks, 4 cameras, 8 track and 16 history. The
    // order of calls is fixed and does not follow bit values: for 6, cameras (4) come before marks
    // (2).
    const Step steps[] = {
        {6, {"+cameras", "+marks"}},
        {24, {"-cameras", "-marks", "+history", "+track"}},
        {24, {}},
        {1, {"-history", "-track"}},  // bit 1 has no layer
    };
    LoggingLayers layers;
    for (const Step& step : steps) {
        layers.log.clear();
        layers.setUserDataShowInf(step.mask);
        EXPECT_EQ(layers.log, step.log) << step.mask;
    }
    // The unknown bit is not kept in the state either: after mask 1 it reads 0.
    EXPECT_EQ(layers.iShowState(), 0);
}

TEST(LayerMaskTest, AHistoryRedrawRebuildsTheMarksToo) {
    struct Case {
        int32_t shown;
        int32_t kind;
        std::vector<std::string> log;
    };
    // A redraw hides and shows a layer again only if it is shown. With mask 2 a history redraw
    // skips the hidden history but still rebuilds the marks, and with mask 16 a marks redraw does
    // nothing. In the last case all four layers are shown, yet a request for the track (8) redraws
    // nothing.
    const Case cases[] = {
        {2 | 16, 16, {"-history", "+history", "-marks", "+marks"}},
        {2, 16, {"-marks", "+marks"}},
        {16, 2, {}},
        {4 | 2, 4, {"-cameras", "+cameras"}},
        {30, 8, {}},
    };
    for (const Case& c : cases) {
        LoggingLayers layers;
        layers.setUserDataShowInf(c.shown);
        // Drops the calls that showed the layers in the first place, leaving only those of the
        // redraw.
        layers.log.clear();
        layers.updateUserLayerData(c.kind);
        EXPECT_EQ(layers.log, c.log) << c.shown << " redraw " << c.kind;
    }
}

TEST_F(LayersTest, ShownLayersHoldOneBubblePerStoredItem) {
    addMark("家门口", 0);
    // A different group from the first mark, yet both belong to the one marks layer, hence the
    // count of 2 below.
    addMark("公司楼下", 2000, 768);
    UserDataHistoryDestInfo dest;
    dest.name = "机场";
    dest.stPos = GeoLocation(kBaseLon, kBaseLat + 4000);
    dest.state = UserDataSyncState::New;
    ASSERT_TRUE(UserDataHistoryDestIF::InsertUserData(dest));
    userEeyeInfo camera;
    camera.code = 4;
    camera.speed = 60;
    camera.category = "eeye";
    camera.stPos = GeoLocation(kBaseLon + 4000, kBaseLat);
    camera.state = UserDataSyncState::New;
    ASSERT_TRUE(UserDataEeyeIF::InsertUserData(camera));

    MapLayerManager layers;
    // Bits for marks, cameras and history; unlike LoggingLayers, this manager puts real overlays
    // into the shared BMKOverlayMng.
    layers.setUserDataShowInf(2 | 4 | 16);
    BMKOverlayMng& manager = BMKOverlayMng::Instance();
    struct Expect {
        int32_t type;
        size_t count;
        uint32_t icon;
    };
    for (const Expect e : {Expect{kOverlayUserMarkLayer, 2, kUserMarkIconKind},
                           Expect{kOverlayUserEeyeLayer, 1, kUserEeyeIconKind},
                           Expect{kOverlayUserHistoryLayer, 1, kUserHistoryIconKind}}) {
        const OverlayList* group = manager.getBubbleOverlayData(e.type);
        ASSERT_NE(group, nullptr) << e.type;
        ASSERT_EQ(group->size(), e.count);
        const auto& first = *group->front();
        EXPECT_EQ(first.ulIconKind(), e.icon);
        EXPECT_EQ(first.overlayInfoClass(), 1);
        EXPECT_EQ(first.bCanSelect(), 1);
        // Each layer's bubbles report their clicks to the manager that made them, so they hold a
        // pointer to this test's local object.
        EXPECT_EQ(first.popupDelegate(), &layers);
        const BubbleGraphicList* graphics = manager.getBubbleGraphicData(e.type);
        ASSERT_NE(graphics, nullptr);
        // A layer's labels share one graphic record with a text entry per item, so its list has
        // size 1 whatever the number of bubbles.
        ASSERT_EQ(graphics->size(), 1u);
        EXPECT_EQ(graphics->front()->arTxtData.size(), e.count);
    }
    const auto* cam = dynamic_cast<const BMKUserDataEyeeOverlay*>(manager.getBubbleOverlayData(kOverlayUserEeyeLayer)->front().get());
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->eyeeCode(), 4);
    EXPECT_EQ(cam->speed(), 60);
    // Insertion wrote the new id into camera; the bubble carries the same id, which ties it to its
    // stored record.
    EXPECT_EQ(cam->infoID(), camera.infoID);

    // Hiding removes the groups altogether, so the lookup gives null and not an empty list. It
    // also leaves no bubble in the shared manager pointing at layers once that goes out of scope.
    layers.setUserDataShowInf(0);
    for (const int32_t type : {kOverlayUserMarkLayer, kOverlayUserEeyeLayer, kOverlayUserHistoryLayer})
        EXPECT_EQ(manager.getBubbleOverlayData(type), nullptr);
}

TEST_F(LayersTest, SteppingThroughAGroupOpensItemsAndRebuildsOnlyPastWhatIsShown) {
    UserDataOpenMap& open = UserDataOpenMap::Instance();
    EXPECT_EQ(open.openPaoPao_subCode_dataIndex_admin(0, 512, 0, false), kOpenedOnly) << "an empty list";
    // Kept in a group of its own, so that it does not count among the marks of group 512 stepped
    // through below.
    addMark("one", 0, 1024);
    EXPECT_EQ(open.openPaoPao_subCode_dataIndex_admin(0, 1024, 0, false), kOpenedOnly) << "the only item";
    for (int i = 1; i <= 3; ++i) addMark("m" + std::to_string(i), i * 1000);
    struct Case {
        int index;
        int code;
    };
    // The index is clamped to the list of three: 3 opens the last item again and -1 the first. The
    // code returned tells a screen which end of the list it has reached.
    for (const Case c : {Case{0, kOpenedFirst}, Case{1, kOpenedMiddle}, Case{2, kOpenedLast}, Case{3, kOpenedLast},
                         Case{-1, kOpenedFirst}})
        EXPECT_EQ(open.openPaoPao_subCode_dataIndex_admin(0, 512, c.index, false), c.code) << c.index;
    EXPECT_EQ(open.openPaoPao_subCode_dataIndex_admin(5, 0, 0, false), kOpenedOnly);

    BMKOverlayMng& manager = BMKOverlayMng::Instance();
    // A copy of the list, not a reference: it keeps the first overlays alive, so the pointer
    // comparison below cannot be fooled by a new overlay at a reused address.
    const auto shown = *manager.getBubbleOverlayData(kOverlayUserMark);
    ASSERT_EQ(shown.size(), 3u);
    const auto* second = dynamic_cast<const BMKUserDataOverlay*>(shown[1].get());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->dataIndex(), 1);
    EXPECT_EQ(second->ulIconKind(), kUserOpenedIconKind);
    // Opened bubbles are of class 0 with an icon kind of their own, where those of the layers are
    // of class 1.
    EXPECT_EQ(second->overlayInfoClass(), 0);
    open.openPaoPao_subCode_dataIndex_admin(0, 512, 0, false);
    // The same overlay object still in front means that stepping back to a shown item reused the
    // group.
    EXPECT_EQ(manager.getBubbleOverlayData(kOverlayUserMark)->front(), shown.front()) << "nothing rebuilt";

    addMark("m4", 4000);
    // Index 3 was clamped before; with a fourth mark it is a real item beyond the three shown, so
    // the group has to be made again.
    EXPECT_EQ(open.openPaoPao_subCode_dataIndex_admin(0, 512, 3, false), kOpenedLast);
    ASSERT_EQ(manager.getBubbleOverlayData(kOverlayUserMark)->size(), 4u) << "rebuilt past what was shown";

    // Clearing goes by kind: 5 leaves the marks' bubbles alone, and 0 removes them.
    open.clearUserDataOverlay(5);
    EXPECT_NE(manager.getBubbleOverlayData(kOverlayUserMark), nullptr);
    open.clearUserDataOverlay(0);
    EXPECT_EQ(manager.getBubbleOverlayData(kOverlayUserMark), nullptr);
}

class ButtonLog : public UserDataBubbleDelegate {
  public:
    std::vector<int> positions;
    void userDataClickPaoPao_position(BMKOverlayBase*, int position) override { positions.push_back(position); }
};

TEST(LayerButtonsTest, BubbleButtonsReachTheScreenThatListens) {
    MapLayerManager layers;
    BMKUserDataOverlay overlay;
    // Must come before setUserDataDele: it checks that a click without a delegate is harmless.
    layers.clickPaoPaoButton_Info_type(1, &overlay, 0);  // nobody listens: nothing
    ButtonLog screen;
    layers.setUserDataDele(&screen);
    // Buttons 0 to 2 are passed on as positions unchanged; 3 and -1 lie outside that range and are
    // dropped.
    for (const int button : {0, 1, 2, 3, -1}) layers.clickPaoPaoButton_Info_type(button, &overlay, 0);
    EXPECT_EQ(screen.positions, (std::vector<int>{0, 1, 2}));
}

}  // namespace
}  // namespace userdatatest
