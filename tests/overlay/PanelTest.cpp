// The map panel in a window: north up forced from scale 10000 and restored below with
// the back button's state table, the zoom buttons at the table's ends, the scale and
// distance labels, labels clear of the controls and of the cursor, the location event's
// refresh by accuracy class, the back button without a fix and while following, and two
// stacked screens handing the one map over.
#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>
#include <string>

#include "OverlayTestEnv.h"
#include "PanelFixture.h"
#include "engine/events/EventIds.h"
#include "engine/geo/Geodesy.h"
#include "map/grid/LabelGrid.h"
#include "map/labels/PointGraphicData.h"
#include "overlay/bubble/Actor_ButtonBlebs.h"
#include "overlay/bubble/BMKAnimateMng.h"
#include "overlay/cursor/UserLocation.h"
#include "overlay/facade/MapInterface.h"
#include "overlay/manager/BMKOverlayType.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "wait/WaitFor.h"

namespace {

using namespace overlaytest;

class PanelTest : public PanelFixture {
  protected:
    uint32_t azimuthBits() const { return static_cast<uint32_t>(MapInterface::getMapViewState()) & kMapAzimuthMask; }
    void setScale(int32_t scale) {
        // The drawn scale at once; the next frame takes it as the map's scale.
        MapInterface::setMapScale_animated(scale, false);
        ASSERT_TRUE(settleMap());
    }
    // Draws until the labels of every block on screen came: they come on threads of their own.
    void drawUntilLabelled() {
        ASSERT_TRUE(pellox::test::waitFor(
            [&] {
                drawFrame();
                return control_->getBlockPointDatas().size() == control_->getScreenBlockID().size();
            },
            std::chrono::milliseconds(20000)));
        drawFrame();
    }
    std::shared_ptr<TxtGraphicData> labelNamed(const std::string& name) const {
        for (const auto& entry : control_->getPointDatas()) {
            const PointGraphicData* layer = PointGraphicData::cast(entry.get());
            if (!layer) continue;
            for (const auto& item : layer->arTxtData)
                if (item->strFullTxt == name) return item;
        }
        return nullptr;
    }
    // A map point whose distance from the cursor the geodesy gives as exactly `metres`.
    GeoLocation pointAtDistance(const GeoLocation& from, uint32_t metres) {
        for (int32_t step = 0; step < 200000; step += 5) {
            const GeoLocation p(from.longitude, from.latitude + step);
            uint32_t d = 0;
            if (CalcDistanceMeters(&d, from, p) == 0 && d == metres) return p;
        }
        ADD_FAILURE() << "no point at " << metres << " m";
        return from;
    }
};

TEST_F(PanelTest, FromScale10000TheMapTurnsNorthUpAndTheBackButtonGreysUntilTheScaleReturns) {
    MapInterface::returnUserLocation_state_animated(5000, kMapAzimuthHeadingUp, false);
    setScale(5000);
    EXPECT_EQ(kMapAzimuthHeadingUp, azimuthBits());
    EXPECT_EQ("back_headup.png", panel().ufoBackImageName());
    EXPECT_TRUE(panel().ufoBack().isEnabled());

    setScale(10000);
    EXPECT_EQ(kMapAzimuthNorthUp, azimuthBits());
    EXPECT_EQ("back_northup_grey.png", panel().ufoBackImageName());
    EXPECT_FALSE(panel().ufoBack().isEnabled());
    EXPECT_EQ("10km", panel().scaleLabel().textValue());

    setScale(5000);
    EXPECT_EQ(kMapAzimuthHeadingUp, azimuthBits());
    EXPECT_EQ("back_headup.png", panel().ufoBackImageName());
    EXPECT_TRUE(panel().ufoBack().isEnabled());
    EXPECT_EQ(5000, recorder_.scales.back());

    // While following, the back button toggles the azimuth instead of moving the map.
    const GeoLocation centre = MapInterface::getMapCenterPoint();
    ASSERT_TRUE(harness_->tap(panel().ufoBack()));
    EXPECT_EQ(kMapAzimuthNorthUp, azimuthBits());
    EXPECT_EQ("back_northup.png", panel().ufoBackImageName());
    ASSERT_TRUE(harness_->tap(panel().ufoBack()));
    EXPECT_EQ(kMapAzimuthHeadingUp, azimuthBits());
    EXPECT_EQ(centre, MapInterface::getMapCenterPoint());
}

TEST_F(PanelTest, TheBackButtonShowsTheLocationStateAndBrowsing) {
    struct Case {
        SDKMapLocation location;
        const char* image;
        bool known;
    };
    const Case cases[] = {
        {{true, 1, 0}, "back_my_position_no.png", false},
        {{false, 1, 30}, "back_my_position_no.png", false},
        {{true, 2, 30}, "back_progressbar.png", false},
        {{true, 1, 150}, "back_my_position_gps.png", true},
    };
    setScale(1000);
    MapInterface::setMapViewNormalState();
    for (const Case& c : cases) {
        location_ = c.location;
        setScale(500);
        setScale(1000);
        EXPECT_EQ(c.image, panel().ufoBackImageName()) << c.image;
        EXPECT_EQ(c.known, MapInterface::getUFOLocationState()) << c.image;
        EXPECT_TRUE(panel().ufoBack().isEnabled());
    }
    EXPECT_TRUE(panel().mapSrollState());
    EXPECT_FALSE(panel().centerPanel().isHidden());
    EXPECT_EQ(kMapViewBrowse, recorder_.states.back() & kMapViewModeMask);
}

TEST_F(PanelTest, ScaleLabelsAndZoomButtonsAtTheEndsOfTheTable) {
    const std::pair<int32_t, const char*> labels[] = {{500, "500m"}, {1000, "1km"}, {25000, "25km"}, {10, "10m"}};
    for (const auto& [scale, text] : labels) {
        setScale(scale);
        EXPECT_EQ(text, panel().scaleLabel().textValue());
    }
    EXPECT_FALSE(panel().scaleIn().isEnabled());  // 10 is the smallest step
    EXPECT_TRUE(panel().scaleOut().isEnabled());
    setScale(1000000);
    EXPECT_TRUE(panel().scaleIn().isEnabled());
    EXPECT_FALSE(panel().scaleOut().isEnabled());
    setScale(1000);
    ASSERT_TRUE(harness_->tap(panel().scaleIn()));
    EXPECT_EQ(500, control_->getIDestZoomScale());
}

// Labels keep out from under the panel's controls and the screen's own bars: the label
// grid under them is taken before a label is placed, and no label shown lies under one.
TEST_F(PanelTest, LabelsKeepOutFromUnderTheControlsAndTheScreensBars) {
    const pellox::ui::Rect bar(0, 0, 320, 64);  // a screen's banner over the map's top
    panel().setReservedAreas([bar] { return std::vector<pellox::ui::Rect>{bar}; });
    harness_->settle();
    for (const int32_t scale : {200, 2000, 5000}) {
        SCOPED_TRACE(scale);
        setScale(scale);
        drawUntilLabelled();
        const double w = map_->bounds().size.width, h = map_->bounds().size.height, s = 2;
        std::vector<pellox::ui::Rect> covering{bar};
        for (const char* name : {"m_mapScale_out", "m_mapScale_in", "m_mapUFOBack", "m_mapAzimuth", "m_mapScale_num"}) {
            const pellox::ui::View* control = harness_->findByName(name);
            ASSERT_NE(control, nullptr) << name;
            covering.push_back(control->convertRect_toView(control->bounds(), map_.get()));
        }
        for (const pellox::ui::Rect& c : covering) {
            const pellox::ui::Point middle = pellox::ui::rectCenter(c);
            EXPECT_TRUE(LabelGrid_IsTaken(static_cast<int>(middle.x * s), static_cast<int>((h - middle.y) * s)))
                << c.origin.x << ", " << c.origin.y;
        }
        const MapViewDrawPar view = control_->getMapViewDrawPar();
        int shown = 0;
        for (const auto& entry : control_->getPointDatas()) {
            const PointGraphicData* layer = PointGraphicData::cast(entry.get());
            if (!layer) continue;
            for (const auto& item : layer->arTxtData) {
                if (!item->bIsDispText && !item->bIsDispIcon) continue;
                ++shown;
                for (const RectF& r : PointGraphicData::getSubRects_WithViewPar_rationX_rationY(*item, view, 1, 1)) {
                    // Back to the view's points, from its top left.
                    const pellox::ui::Rect at(r.left / s + w / 2, h / 2 - r.top / s, (r.right - r.left) / s,
                                              (r.top - r.bottom) / s);
                    for (const pellox::ui::Rect& c : covering) {
                        const bool apart = at.maxX() <= c.minX() || c.maxX() <= at.minX() || at.maxY() <= c.minY() ||
                                           c.maxY() <= at.minY();
                        EXPECT_TRUE(apart) << item->strFullTxt << " under " << c.origin.x << ", " << c.origin.y;
                    }
                }
            }
        }
        EXPECT_GT(shown, 0) << "labels elsewhere still show";
    }
}

// From 10km to 1000km the own position in the city's middle stands on the city's name: on
// both heights the name is drawn clear of the cursor's picture, while the map follows the
// cursor, after a pan that moves both, and when the cursor comes onto it on a map that
// stands; with the cursor elsewhere it is back on its place.
class PanelHeightTest : public PanelTest, public ::testing::WithParamInterface<bool> {
  protected:
    PanelHeightTest() { tall_ = GetParam(); }

    // The name shows whole on the screen, apart from every blue pixel of the cursor, and
    // its text is drawn where it stands.
    void expectClearOfTheCursor(const std::string& name) {
        const GeoPoint at = control_->convertPointFromCoordinate(UserLocation::Instance().drawGeoLocation());
        RectF blue{at.fX, at.fY, at.fX, at.fY};
        int bluePixels = 0;
        for (float dy = -40; dy <= 40; ++dy) {
            for (float dx = -40; dx <= 40; ++dx) {
                if (!isCursorBlue(pixelAt(at.fX + dx, at.fY + dy))) continue;
                ++bluePixels;
                blue = {std::min(blue.left, at.fX + dx), std::min(blue.bottom, at.fY + dy),
                        std::max(blue.right, at.fX + dx + 1), std::max(blue.top, at.fY + dy + 1)};
            }
        }
        ASSERT_GT(bluePixels, 200) << "the cursor shows";
        const std::shared_ptr<TxtGraphicData> item = labelNamed(name);
        ASSERT_NE(item, nullptr) << name;
        ASSERT_TRUE(item->bIsDispText) << name << " shows";
        const float halfWidth = renderer_->frameWidth() / 2.0f, halfHeight = renderer_->frameHeight() / 2.0f;
        int dark = 0;
        for (const RectF& r :
             PointGraphicData::getSubRects_WithViewPar_rationX_rationY(*item, control_->getMapViewDrawPar(), 1, 1)) {
            EXPECT_TRUE(r.right <= blue.left || blue.right <= r.left || r.top <= blue.bottom || blue.top <= r.bottom)
                << name << " from " << r.left << ", " << r.bottom << " to " << r.right << ", " << r.top
                << " on the cursor from " << blue.left << ", " << blue.bottom << " to " << blue.right << ", "
                << blue.top;
            EXPECT_TRUE(r.left >= -halfWidth && r.right <= halfWidth && r.bottom >= -halfHeight && r.top <= halfHeight)
                << name << " on the screen";
            for (float y = r.bottom; y < r.top; ++y)
                for (float x = r.left; x < r.right; ++x) {
                    const controltest::Rgb c = pixelAt(x, y);
                    dark += c.r + c.g + c.b < 240 ? 1 : 0;
                }
        }
        EXPECT_GT(dark, 30) << name << " is drawn where it stands";
    }
};

TEST_P(PanelHeightTest, FarOutTheCitysNameStandsClearOfTheOwnPosition) {
    for (const int32_t scale : {10000, 25000, 50000, 100000, 200000, 500000, 1000000}) {
        SCOPED_TRACE(scale);
        setScale(scale);
        drawUntilLabelled();
        const std::shared_ptr<TxtGraphicData> city = labelNamed("北平市");
        ASSERT_NE(city, nullptr);
        // Map matching puts the own position on the name's place; the map follows it.
        const GeoLocation place = city->getPOIGeoPoint();
        UserLocation::Instance().onLocationChanged(matchedAt(place.longitude, place.latitude, 0));
        MapInterface::returnUserLocation_state_animated(scale, kMapAzimuthNorthUp, false);
        ASSERT_TRUE(settleMap());
        drawUntilLabelled();
        ASSERT_TRUE(MapInterface::getUFOLocationState());
        ASSERT_EQ(kMapViewFollow, MapInterface::getMapViewState() & kMapViewModeMask);
        expectClearOfTheCursor("北平市");
        if (scale == 25000) savePictureToOutput(std::string("city-name-by-cursor-") + (tall_ ? "568" : "480") + ".png");

        harness_->drag({160, 250}, {215, 290});
        ASSERT_TRUE(settleMap());
        drawUntilLabelled();
        ASSERT_EQ(kMapViewBrowse, MapInterface::getMapViewState() & kMapViewModeMask);
        expectClearOfTheCursor("北平市");

        // The own position moves off the name while the map stands: the name is back on its
        // place; and when it comes back, the name moves clear of it again.
        const GeoPoint onScreen = control_->convertPointFromCoordinate(place);
        const GeoLocation away = control_->convertCoordinateFromPoint({onScreen.fX - 150, onScreen.fY + 120});
        UserLocation::Instance().onLocationChanged(matchedAt(away.longitude, away.latitude, 0));
        ASSERT_TRUE(settleMap());
        const std::shared_ptr<TxtGraphicData> alone = labelNamed("北平市");
        ASSERT_TRUE(alone && alone->bIsDispText);
        const MapViewDrawPar view = control_->getMapViewDrawPar();
        const RectF own = PointGraphicData::getSubRects_WithViewPar_rationX_rationY(*alone, view, 1, 1).back();
        EXPECT_NEAR((own.left + own.right) / 2, onScreen.fX, 1);
        EXPECT_TRUE(own.bottom <= onScreen.fY && onScreen.fY <= own.top);
        UserLocation::Instance().onLocationChanged(matchedAt(place.longitude, place.latitude, 0));
        ASSERT_TRUE(settleMap());
        expectClearOfTheCursor("北平市");
    }
}

INSTANTIATE_TEST_SUITE_P(BothHeights, PanelHeightTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "h568" : "h480"; });

TEST_F(PanelTest, TheCentreLabelShowsTheDistanceFromTheCursorAndTurnsTheArrow) {
    BMKMapView& view = *container().mapView();
    const GeoLocation from = MapInterface::getUFOLocation();
    const std::pair<uint32_t, const char*> cases[] = {{999, "999m"}, {1000, "1km"}, {1999, "1km"}, {25, "25m"}};
    for (const auto& [metres, text] : cases) {
        panel().mapView_ChangeCenter_Angle(view, pointAtDistance(from, metres), 0.0);
        EXPECT_EQ(text, panel().centerDistance().textValue()) << metres;
    }
    // Far over the earth the great circle, never the fallback for a failed computation.
    constexpr int32_t kDegree = GEO_UNITS_PER_DEGREE;
    const GeoLocation south(from.longitude, from.latitude - 90 * kDegree);
    const GeoLocation antipode(from.longitude - 180 * kDegree, -from.latitude);
    const std::pair<GeoLocation, const char*> far[] = {{south, "10007km"}, {antipode, "20015km"}};
    for (const auto& [centre, text] : far) {
        panel().mapView_ChangeCenter_Angle(view, centre, 0.0);
        EXPECT_EQ(text, panel().centerDistance().textValue()) << text;
    }
    // Due north of the cursor on a north-up map: 180 degrees from south, the arrow turned
    // by a half turn; the compass turned back by the map's rotation.
    panel().mapView_ChangeCenter_Angle(view, pointAtDistance(from, 25), 0.5);
    EXPECT_NEAR(-(180 - 28) * std::numbers::pi / 180, panel().centerArrow().rotation(), 1e-9);
    // The same distance again leaves the label alone.
    panel().centerDistance().setText("kept");
    panel().mapView_ChangeCenter_Angle(view, pointAtDistance(from, 25), 0.0);
    EXPECT_EQ("kept", panel().centerDistance().textValue());
}

TEST_F(PanelTest, TheLocationEventRefreshesOnlyWhenTheAccuracyClassOrStateChanges) {
    auto post = [&](int accuracy) {
        location_.accuracy = accuracy;
        const size_t before = recorder_.scales.size();
        pellox::foundation::NotificationCenter::defaultCenter().post(
            EventNotificationName(EVENT_ID_LOCATION_STATE_CHANGED));
        return recorder_.scales.size() > before;
    };
    EXPECT_TRUE(post(30));  // the first event differs from nothing seen
    EXPECT_FALSE(post(80));
    EXPECT_TRUE(post(120));
    EXPECT_FALSE(post(150));
    location_.status = 2;
    EXPECT_TRUE(post(150));
    EXPECT_EQ("back_progressbar.png", panel().ufoBackImageName());
}

TEST_F(PanelTest, BackWithoutAFixShowsTheAlertAndBackWhileBrowsingFollowsTheCursor) {
    MapInterface::setMapViewNormalState();
    location_ = {true, 1, 0};
    const GeoLocation centre = MapInterface::getMapCenterPoint();
    ASSERT_TRUE(harness_->tap(panel().ufoBack()));
    pellox::ui::ModalPanel* alert = harness_->topPanel();
    ASSERT_NE(nullptr, alert);
    EXPECT_EQ("定位服务没有打开", alert->title());
    EXPECT_EQ("打开“定位服务”来允许“峦汐导航”确定您的位置", panel().noGpsAlert().message());
    ASSERT_EQ(1, alert->numberOfButtons());
    EXPECT_EQ("我知道了", alert->buttonTitleAtIndex(0));
    EXPECT_TRUE(harness_->answer(0));
    EXPECT_EQ(centre, MapInterface::getMapCenterPoint());
    EXPECT_EQ(kMapViewBrowse, MapInterface::getMapViewState() & kMapViewModeMask);

    location_ = {true, 1, 20};
    ASSERT_TRUE(harness_->tap(panel().ufoBack()));
    EXPECT_EQ(nullptr, harness_->topPanel());
    EXPECT_EQ(kMapViewFollow, MapInterface::getMapViewState() & kMapViewModeMask);
    EXPECT_EQ(MapInterface::getUFOUserLocation(), MapInterface::getDestMapCenterPoint());
}

TEST_F(PanelTest, InTheMeasuringModeATapOnTheMapReachesTheScreen) {
    MapInterface::setTapGestureMeasureActionState(1);
    const GeoLocation middle = MapInterface::getMapCenterPoint();
    harness_->tap(pellox::ui::Point{160, 20 + 230});
    harness_->advance(pellox::ui::kTapIntervalMs + 10);
    ASSERT_EQ(1u, recorder_.measured.size());
    EXPECT_NEAR(middle.longitude, recorder_.measured[0].longitude, 400);
    EXPECT_NEAR(middle.latitude, recorder_.measured[0].latitude, 400);
    MapInterface::setTapGestureMeasureActionState(0);
}

TEST_F(PanelTest, AStackedScreenTakesTheMapAndTheLowerTakesItBackWhenItGoes) {
    auto nav = std::make_shared<pellox::ui::NavigationController>();
    ScreenRecorder upperRecorder;
    auto lower = std::make_shared<PanelScreen>(&recorder_);
    auto upper = std::make_shared<PanelScreen>(&upperRecorder);
    nav->setViewControllers_animated({lower}, false);
    harness_->start(nav);
    ASSERT_EQ(&lower->panel(), container().superview());
    EXPECT_EQ(&lower->panel(), container().mapView()->stateChangeDelegate());

    nav->pushViewController_animated(upper, false);
    harness_->advance(500);
    ASSERT_EQ(&upper->panel(), container().superview());
    EXPECT_EQ(&upper->panel(), container().mapView()->stateChangeDelegate());
    EXPECT_EQ(&upperRecorder, container().paoDelegte_());
    EXPECT_FALSE(upperRecorder.scales.empty());  // the map's state reached the new panel

    // A bubble on the upper screen.
    auto shop = std::make_shared<BMKOverlayBase>();
    shop->setUlIconKind(kRedPin);
    shop->setStrTitle("前门");
    shop->setCoor(MapInterface::getMapCenterPoint());
    fileGroup(5, {shop});
    MapInterface::setAnimateDataByOverlayGeoAndSroll_overlayGeo_animate_mapScale(5, shop->coor(), false, 200);
    ASSERT_TRUE(settleMap());
    ASSERT_FALSE(container().cellBleb().isHidden());

    nav->popViewControllerAnimated(false);
    harness_->advance(500);
    EXPECT_TRUE(container().cellBleb().isHidden());
    EXPECT_EQ(-1, BMKAnimateMng::Instance().overlayKey());
    ASSERT_EQ(&lower->panel(), container().superview());
    EXPECT_EQ(&lower->panel(), container().mapView()->stateChangeDelegate());
    EXPECT_EQ(&recorder_, container().paoDelegte_());
    EXPECT_TRUE(container().mapView()->mapGestureEffect());
}

}  // namespace
