// Bubbles over real frames of the sample city in a window: a tap on an icon scrolls the
// map and opens the bubble where the icon comes to stand; overlapping hits give the list,
// a destination its own bubble; a long press drops the pin with its provisional bubble,
// which the lookup's result replaces unless the map moved; the own-position bubble
// follows the cursor and closes when the location goes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "OverlayTestEnv.h"
#include "PanelFixture.h"
#include "map/grid/ViewLibrary.h"
#include "overlay/bubble/Actor_ButtonBlebs.h"
#include "overlay/bubble/Actor_OtherBlebs.h"
#include "overlay/bubble/BMKAnimateMng.h"
#include "overlay/cursor/UserLocation.h"
#include "overlay/facade/MapInterface.h"
#include "overlay/manager/BMKOverlayType.h"

namespace {

using namespace overlaytest;
using pellox::ui::Point;
using Tap = std::tuple<int, BMKOverlayBase*, int>;

constexpr int32_t kKey = 5;

// The bubble's dark body, told apart from the map's light colours.
bool isBubbleBody(const pellox::ui::Color& c) { return c.r < 0.3f && c.g < 0.3f && c.b < 0.4f && c.b > c.r; }

class BubbleMapTest : public PanelFixture {
  protected:
    // An overlay of the bundle's red pin where the view pixel (x, y) from the centre is.
    std::shared_ptr<BMKOverlayBase> pinAt(float x, float y, const std::string& title) {
        auto o = overlayAt(kRedPin, title);
        o->setCoor(at(x, y));
        o->setPopupDelegate(&recorder_);
        return o;
    }
    // A little above the icon's anchor, on the pin's head.
    Point onIcon(const std::shared_ptr<BMKOverlayBase>& o) {
        const Point p = windowPointOf(o->coor());
        return {p.x, p.y - 6};
    }
    void tapAndWait(const Point& p) {
        harness_->tap(p);
        harness_->advance(pellox::ui::kTapIntervalMs + 10);
    }
    void save(const std::string& name) {
        if (const char* out = std::getenv("PELLOX_OVERLAY_OUTPUT")) {
            std::filesystem::create_directories(out);
            harness_->saveScreenshot((std::filesystem::path(out) / name).string());
        }
    }
};

TEST_F(BubbleMapTest, ATapOnAnIconScrollsItToTheCentreAndOpensItsBubbleThere) {
    auto shop = pinAt(120, 200, "王府井百货");
    fileGroup(kKey, {shop});
    ASSERT_TRUE(settleMap());
    tapAndWait(onIcon(shop));
    ASSERT_EQ(shop, BMKAnimateMng::Instance().animateData());
    EXPECT_EQ(kKey, BMKAnimateMng::Instance().overlayKey());

    // While the map scrolls no bubble shows.
    Actor_LongEnter_Cell& bubble = container().cellBleb();
    int movingFrames = 0;
    for (int i = 0; i < 200 && control_->getDrawViewState(); ++i) {
        drawFrame();
        harness_->advance(16);
        ++movingFrames;
        if (control_->getDrawViewState()) {
            EXPECT_TRUE(bubble.isHidden());
        }
    }
    EXPECT_GT(movingFrames, 1);
    ASSERT_TRUE(settleMap());
    harness_->advance(1000);  // the pop

    // The icon stands at the centre and the bubble above it, by a quarter of its height.
    const GeoPoint centred = control_->convertPointFromCoordinate(shop->coor());
    EXPECT_NEAR(0, centred.fX, 2);
    EXPECT_NEAR(0, centred.fY, 2);
    ASSERT_FALSE(bubble.isHidden());
    const double iconHeight = ViewLibrary::GetBitmap(kRedPin).pixelHeight();
    EXPECT_EQ(Point(160, std::trunc(230 - iconHeight / 8)), bubble.anchor());
    EXPECT_EQ("王府井百货", bubble.parts().m_labelUp->textValue());

    // The screenshot shows the bubble's body over the map above the icon.
    const pellox::ui::Rect f = bubble.frame();
    const Point body{f.origin.x + 12, f.origin.y + pellox::ui::kStatusBarHeight + 20};
    EXPECT_TRUE(isBubbleBody(harness_->pixel(body))) << harness_->pixel(body).r;
    EXPECT_FALSE(isBubbleBody(harness_->pixel(Point{body.x, body.y + 60})));
    save("bubble-tap.png");

    // Its middle goes to the overlay's delegate; a tap on the map closes it.
    ASSERT_TRUE(harness_->tap(*bubble.parts().ButtonMiddle));
    harness_->advance(400);
    EXPECT_EQ((std::vector<Tap>{{1, shop.get(), 0}}), recorder_.taps);
    tapAndWait(Point{60, 400});
    EXPECT_TRUE(bubble.isHidden());
    EXPECT_EQ(nullptr, BMKAnimateMng::Instance().animateData());
}

TEST_F(BubbleMapTest, OverlappingIconsOpenTheListAndADestinationItsOwnBubble) {
    auto first = pinAt(-100, 150, "东单");
    auto second = pinAt(-100, 150, "东单北");
    fileGroup(kKey, {first, second});
    ASSERT_TRUE(settleMap());
    tapAndWait(onIcon(first));
    ASSERT_TRUE(settleMap());
    harness_->advance(1000);
    Actor_TableViewPaoPao& list = container().listBleb();
    ASSERT_FALSE(list.isHidden());
    EXPECT_EQ(2, list.count());
    EXPECT_EQ(91, list.frame().size.height);
    EXPECT_EQ(kBubbleList, BMKAnimateMng::Instance().animateInfo()->overlayBubbleType());
    EXPECT_TRUE(container().cellBleb().isHidden());

    // One destination overlay (info class 3) of kind 0: the destination bubble, whose
    // taps go to the hosting screen with type 2.
    BMKOverlayMng::Instance().removeAnnotationsByType(kKey);
    auto dest = pinAt(80, -120, "终点");
    dest->setOverlayInfoClass(kInfoClassDest);
    fileGroup(kKey, {dest});
    ASSERT_TRUE(settleMap());
    tapAndWait(onIcon(dest));
    EXPECT_TRUE(list.isHidden());
    ASSERT_TRUE(settleMap());
    harness_->advance(1000);
    Actor_Dest_Bleb& destBleb = container().destBleb();
    ASSERT_FALSE(destBleb.isHidden());
    EXPECT_EQ("终点", destBleb.parts().m_labelUp->textValue());
    ASSERT_TRUE(harness_->tap(*destBleb.parts().m_rightImageButton));
    harness_->advance(400);
    EXPECT_EQ((std::vector<Tap>{{2, dest.get(), 2}}), recorder_.taps);
}

TEST_F(BubbleMapTest, ALongPressDropsThePinWithItsBubbleAndTheLookupReplacesTheTitle) {
    const Point pressed{100, 20 + 150};
    harness_->longPress(pressed);
    Actor_LongEnter_Image& pin = container().pinBleb();
    Actor_LongEnter_Cell& pinBubble = *pin.longBleb();
    ASSERT_FALSE(pin.isHidden());
    EXPECT_TRUE(pinBubble.isHidden());  // still falling
    EXPECT_EQ(kMapViewBrowse, MapInterface::getMapViewState() & kMapViewModeMask);
    // The pin lands 0.2 s after the press was recognised, its tip on the point.
    ASSERT_TRUE(harness_->advanceUntil([&] { return !pinBubble.isHidden(); }, 400));
    const pellox::ui::Rect landed = pin.frame();
    EXPECT_EQ(100, landed.origin.x + landed.size.width / 2);
    EXPECT_EQ(150, landed.origin.y + landed.size.height);
    EXPECT_EQ(150 - 22, pinBubble.frame().origin.y + pinBubble.frame().size.height);
    EXPECT_EQ("地图上位置", pinBubble.parts().m_labelUp->textValue());
    harness_->advance(1000);
    save("bubble-longpress.png");

    // The lookup's answer arrives while the map may still show it: its title.
    const GeoLocation point = BMKAnimateMng::Instance().animateData()->coor();
    auto found = std::make_shared<BMKOverlayBase>();
    found->setStrTitle("前门大街");
    found->setCoor(point);
    found->setOverlayBubbleType(kBubblePin);
    bool stillWanted = false;
    control_->hooks().longPressSearchStillWanted = [&] { return stillWanted; };
    control_->hooks().showLongPressResult = [&] { BMKAnimateMng::Instance().longPressOverlaySuccess(found); };
    // The map was moved before the reply: the provisional text stays.
    control_->showLongPressOverlay(kLongPressSearchSuccess);
    EXPECT_EQ("地图上位置", pinBubble.parts().m_labelUp->textValue());
    stillWanted = true;
    control_->showLongPressOverlay(kLongPressSearchSuccess);
    EXPECT_EQ("前门大街", pinBubble.parts().m_labelUp->textValue());

    // The map scrolls to the place; the pin moves with it and stands at the centre.
    ASSERT_TRUE(settleMap());
    const Point standing = BMKAnimateDataMng::screenPointOfCoordinate(point);
    EXPECT_NEAR(160, standing.x, 1);
    EXPECT_NEAR(230, standing.y, 1);
    EXPECT_NEAR(standing.x, pin.frame().origin.x + pin.frame().size.width / 2, 1);
    EXPECT_NEAR(standing.y, pin.frame().origin.y + pin.frame().size.height, 1);
    EXPECT_FALSE(pin.isHidden());
    control_->hooks().longPressSearchStillWanted = nullptr;
    control_->hooks().showLongPressResult = nullptr;
}

TEST_F(BubbleMapTest, ALookupAnsweredWhileThePinDropsKeepsItsNameWhenThePinLands) {
    // At the map's centre: the map need not scroll to the place, so nothing shows the bubble again.
    harness_->longPress({160, 20 + 230});
    Actor_LongEnter_Cell& pinBubble = *container().pinBleb().longBleb();
    ASSERT_TRUE(pinBubble.isHidden()) << "still falling";
    auto found = std::make_shared<BMKOverlayBase>();
    found->setStrTitle("前门大街");
    found->setCoor(BMKAnimateMng::Instance().animateData()->coor());
    found->setOverlayBubbleType(kBubblePin);
    control_->hooks().longPressSearchStillWanted = [] { return true; };
    control_->hooks().showLongPressResult = [&] { BMKAnimateMng::Instance().longPressOverlaySuccess(found); };
    control_->showLongPressOverlay(kLongPressSearchSuccess);
    ASSERT_TRUE(harness_->advanceUntil([&] { return !pinBubble.isHidden(); }, 400));
    EXPECT_EQ("前门大街", pinBubble.parts().m_labelUp->textValue());
    control_->hooks().longPressSearchStillWanted = nullptr;
    control_->hooks().showLongPressResult = nullptr;
}

TEST_F(BubbleMapTest, ALongPressNearAnEdgeMovesTheMapSoThePinAndItsBubbleShowWhole) {
    struct Row {
        const char* what;
        Point pressed;  // in the map panel
    };
    const Row rows[] = {
        {"the left edge", {8, 200}},
        {"the right edge", {312, 120}},
        {"the top", {160, 10}},
    };
    Actor_LongEnter_Image& pin = container().pinBleb();
    Actor_LongEnter_Cell& bubble = *pin.longBleb();
    for (const Row& row : rows) {
        // Apart from the last press by more than a double tap's interval.
        harness_->advance(pellox::ui::kTapIntervalMs + 10);
        ASSERT_TRUE(settleMap());
        harness_->longPress({row.pressed.x, row.pressed.y + 20});
        ASSERT_TRUE(harness_->advanceUntil([&] { return !bubble.isHidden(); }, 400)) << row.what;
        const pellox::ui::Size panel = container().bounds().size;
        for (const pellox::ui::Rect& f : {pin.frame(), bubble.frame()}) {
            EXPECT_GE(f.minX(), 0) << row.what;
            EXPECT_LE(f.maxX(), panel.width) << row.what;
            EXPECT_GE(f.minY(), 0) << row.what;
            EXPECT_LE(f.maxY(), panel.height) << row.what;
        }
        // The pin's tip still marks the pressed place.
        const Point tip = BMKAnimateDataMng::screenPointOfCoordinate(BMKAnimateMng::Instance().animateData()->coor());
        EXPECT_NEAR(tip.x, pin.frame().origin.x + pin.frame().size.width / 2, 1) << row.what;
        EXPECT_NEAR(tip.y, pin.frame().maxY(), 1) << row.what;
        save(std::string("bubble-edge-") + row.what + ".png");
        MapInterface::deleteAnimate();
    }
}

TEST_F(BubbleMapTest, TheOwnPositionBubbleFollowsTheCursorAndClosesWhenTheLocationGoes) {
    UserLocation& cursor = UserLocation::Instance();
    const GeoLocation start = at(0, 0);
    cursor.SetDAccuracy(12);
    cursor.onLocationChanged(matchedAt(start.longitude, start.latitude, 0));
    MapInterface::setUFOLocationState(true);
    ASSERT_TRUE(settleMap());
    MapInterface::setAnimateDataByOverlayGeoAndSroll_overlayGeo_animate_mapScale(kOverlayOwnPosition,
                                                                                cursor.drawGeoLocation(), false, 200);
    ASSERT_TRUE(settleMap());
    harness_->advance(1000);
    Actor_DoubleLine_Bleb& own = container().ownBleb();
    ASSERT_FALSE(own.isHidden());
    EXPECT_EQ("我的位置", own.parts().m_labelUp->textValue());
    EXPECT_EQ("( 精确定位 精度:12m)", own.labelDown().textValue());
    EXPECT_EQ(BMKAnimateDataMng::screenPointOfCoordinate(cursor.drawGeoLocation()), own.anchor());

    // The cursor moves 40 pixels right and 60 up; the map stays, the bubble follows.
    const GeoLocation next = at(40, 60);
    cursor.onLocationChanged(matchedAt(next.longitude, next.latitude, 0));
    ASSERT_TRUE(settleMap());
    const Point followed = BMKAnimateDataMng::screenPointOfCoordinate(next);
    EXPECT_NEAR(followed.x, own.anchor().x, 1);
    EXPECT_NEAR(followed.y, own.anchor().y, 1);
    EXPECT_NEAR(160 + 20, own.anchor().x, 1);

    MapInterface::setUFOLocationState(false);
    EXPECT_TRUE(own.isHidden());
    EXPECT_EQ(-1, BMKAnimateMng::Instance().overlayKey());
}

TEST_F(BubbleMapTest, ABubbleClosesWhenItsTypeIsNoLongerDrawnAtTheScale) {
    auto shop = pinAt(0, 0, "小店");
    shop->setIOverlayDispScale(1000);
    fileGroup(kKey, {shop});
    MapInterface::setAnimateDataByOverlayGeoAndSroll_overlayGeo_animate_mapScale(kKey, shop->coor(), false, 500);
    ASSERT_TRUE(settleMap());
    ASSERT_FALSE(container().cellBleb().isHidden());
    MapInterface::setMapScale_animated(2000, false);
    ASSERT_TRUE(settleMap());
    EXPECT_TRUE(container().cellBleb().isHidden());
    EXPECT_EQ(-1, BMKAnimateMng::Instance().overlayKey());
}

TEST_F(BubbleMapTest, ABubbleStandsAboveTheCentreByPartOfItsIconAsItsPositionSays) {
    const double h = ViewLibrary::GetBitmap(kRedPin).pixelHeight();
    ASSERT_GT(h, 0);
    auto o = overlayAt(kRedPin, "");
    const std::pair<int, double> cases[] = {{4, h / 4 / 2}, {2, 3 * h / 4 / 2}};
    for (const auto& [position, above] : cases) {
        o->setOverlayBubblePosition(position);
        EXPECT_EQ(Point(160, 230 - above), BMKAnimateDataMng::getBubbleCoordinate(*o)) << position;
    }
    // A 40-pixel icon on the scale-2 screen: 5 and 15 points.
    if (h == 40) {
        EXPECT_EQ(Point(160, 215), BMKAnimateDataMng::getBubbleCoordinate(*o));
    }
    o->setOverlayBubblePosition(1);
    EXPECT_EQ(Point(0, 0), BMKAnimateDataMng::getBubbleCoordinate(*o));
    EXPECT_EQ(Point(160, 230), BMKAnimateDataMng::getLongPressBubbleCoordinate(*o));
}

}  // namespace
