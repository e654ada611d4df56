// Real frames of the sample city through the map control: areas in their fill colour,
// roads with face and border, placeholder tiles over a withheld block until it arrives,
// heading-up follow mode, the fling consumed frame by frame, and labels laid out only
// when the view asks for it.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "ControlTestEnv.h"
#include "map/block/MapViewDataParse.h"
#include "map/data/BMKMapDataMng.h"
#include "map/data/MapDataHooks.h"
#include "map/grid/BlockGrid.h"
#include "map/layers/BlockGeometry.h"
#include "map/grid/ViewLibrary.h"
#include "map/labels/MapLabelHooks.h"
#include "map/layers/PolygonGraphicData.h"
#include "map/layers/PolylineGraphicData.h"
#include "map/style/DrawParaInterface.h"
#include "platform/foundation/UiClock.h"

namespace {

using controltest::Rgb;

struct Segment {
    GeoPoint a, b;  // view pixels
    int32_t code = 0;
};

double distanceToSegment(const GeoPoint& p, const Segment& s) {
    const double dx = s.b.fX - s.a.fX, dy = s.b.fY - s.a.fY;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.fX - s.a.fX) * dx + (p.fY - s.a.fY) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.fX - (s.a.fX + t * dx), p.fY - (s.a.fY + t * dy));
}

bool onScreen(const GeoPoint& p, float margin) {
    return std::abs(p.fX) < 320 - margin && std::abs(p.fY) < 480 - margin;
}

// The colour of the placeholder tile's fill over the clear colour, as the 4-bit texture
// stores it.
Rgb placeholderOver(const Rgb& clear) {
    const int alpha4 = 64 >> 4;
    const int colour = ((128 * 64 / 255) >> 4) * 17;
    const double a = alpha4 * 17 / 255.0;
    auto mix = [&](int c) { return static_cast<int>(std::lround(colour + c * (1.0 - a))); };
    return {mix(clear.r), mix(clear.g), mix(clear.b)};
}

class MapFrameTest : public controltest::MapFrameFixture {
  protected:
    GeoLocation absolute(int32_t originLon, int32_t originLat, const float* v) const {
        return GeoLocation(static_cast<int32_t>(std::lround(originLon + double(v[0]))),
                           static_cast<int32_t>(std::lround(originLat + double(v[1]))));
    }
    GeoPoint toView(const GeoLocation& at) { return control_->convertPointFromCoordinate(at); }

    // A map with its labels over the bundle's store, its renderer not yet on a layer (the
    // app's start before the GL is up); the renderer's first-screen hook.
    std::function<bool()> attachBeforeTheGL() {
        addReadOnlyStore();
        control_ = std::make_unique<BMKMapControl>();
        renderer_ = std::make_unique<MapGLRender>();
        MapLabels_Attach(control_->hooks());
        control_->setRenderer(renderer_.get());
        return renderer_->hooks().firstScreenIn;
    }
    // The frame that setting up the GL draws shows every one of the blocks with its labels.
    void expectWholeFirstFrame(const std::vector<BlockID>& blocks) {
        ASSERT_TRUE(renderer_->setLayer(layer_)) << renderer_->lastError();
        EXPECT_EQ(layer_->presentCount(), 1u);
        const std::vector<BlockID>& drawn = control_->getScreenBlockID();
        ASSERT_EQ(drawn.size(), blocks.size());
        EXPECT_TRUE(std::equal(drawn.begin(), drawn.end(), blocks.begin(),
                               [](const BlockID& a, const BlockID& b) { return a.isEqual(b); }));
        EXPECT_EQ(control_->getBlockDatas().size(), blocks.size());
        EXPECT_EQ(control_->getBlockPointDatas().size(), blocks.size());
    }

    // Every line segment of the loaded blocks, in view pixels.
    std::vector<Segment> allSegments() {
        std::vector<Segment> out;
        for (const auto& block : control_->getBlockDatas()) {
            for (const auto& layer : block->elementDataArray) {
                for (const auto& e : layer.elementDataArray) {
                    if (e->kind() != GraphicData::Kind::Polyline) continue;
                    const auto& line = static_cast<const PolylineGraphicData&>(*e);
                    const pellox::map::BlockOrigin o = pellox::map::blockOrigin(line.blockid);
                    size_t start = 0;
                    for (int32_t n : line.arLinePointCnt) {
                        for (size_t k = start; k + 1 < start + n; ++k) {
                            auto at = [&](size_t i) {
                                return toView(GeoLocation(
                                    static_cast<int32_t>(std::lround(pellox::map::stepToLon(o, line.pPointx[i]))),
                                    static_cast<int32_t>(std::lround(pellox::map::stepToLat(o, line.pPointy[i])))));
                            };
                            out.push_back({at(k), at(k + 1), line.iLayerCode});
                        }
                        start += static_cast<size_t>(n);
                    }
                }
            }
        }
        return out;
    }

    // The fill colour of the last drawn area holding the point, or none.
    std::optional<uint32_t> topAreaColourAt(const GeoPoint& p) {
        std::optional<uint32_t> colour;
        for (const auto& area : control_->getPolygonDatas()) {
            const auto& v = area->pfVertexData;
            for (size_t t = 0; t + 2 < area->psVertexIndex.size(); t += 3) {
                GeoPoint c[3];
                for (int k = 0; k < 3; ++k)
                    c[k] = toView(absolute(area->iOriginLon, area->iOriginLat, &v[3 * area->psVertexIndex[t + k]]));
                auto side = [&](const GeoPoint& a, const GeoPoint& b) {
                    return (b.fX - a.fX) * (p.fY - a.fY) - (b.fY - a.fY) * (p.fX - a.fX);
                };
                const double s0 = side(c[0], c[1]), s1 = side(c[1], c[2]), s2 = side(c[2], c[0]);
                if ((s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0)) {
                    PolylineDrawInfo style;
                    DrawParaInterface::getPolygonPara_mapScale_drawPara(area->iLayerCode, control_->getIMapScale(),
                                                                        &style);
                    colour = style.stDrawInfo[1].iColor;
                }
            }
        }
        return colour;
    }

    // Probes a grid of points away from every line: the fill colour of the last area drawn
    // there, else the clear colour. Answers how many probes fell on an area.
    int probeAreas() {
        const std::vector<Segment> lines = allSegments();
        int onAreas = 0;
        for (float x = -280; x <= 280; x += 40) {
            for (float y = -440; y <= 440; y += 40) {
                const GeoPoint at{x, y};
                const bool nearLine = std::any_of(lines.begin(), lines.end(),
                                                  [&](const Segment& s) { return distanceToSegment(at, s) < 25; });
                if (nearLine) continue;
                const std::optional<uint32_t> area = topAreaColourAt(at);
                const Rgb want = area ? Rgb::of(*area) : clearColour();
                EXPECT_TRUE(pixelAt(at).near(want)) << "at (" << x << ", " << y << "): " << pixelAt(at) << " not "
                                                     << want << (area ? " (area)" : " (no area)");
                if (area) ++onAreas;
            }
        }
        return onAreas;
    }

    // Probes straight, axis-parallel stretches of solid roads: the face colour on the line,
    // the border colour in the ring beside it.
    int probeRoads() {
        const std::vector<Segment> lines = allSegments();
        int probed = 0;
        for (const Segment& s : lines) {
            if (probed == 8) break;
            if (!DrawParaInterface::bPolylineIsSolid(s.code)) continue;
            const double dx = s.b.fX - s.a.fX, dy = s.b.fY - s.a.fY;
            const double length = std::hypot(dx, dy);
            const bool axisParallel = std::abs(dx) < 0.01 * length || std::abs(dy) < 0.01 * length;
            if (length < 80 || !axisParallel) continue;
            const GeoPoint mid{(s.a.fX + s.b.fX) / 2, (s.a.fY + s.b.fY) / 2};
            if (!onScreen(mid, 30)) continue;
            // Nothing else within reach of the probes.
            const bool crowded = std::any_of(lines.begin(), lines.end(), [&](const Segment& o) {
                return &o != &s && !(o.a.fX == s.a.fX && o.a.fY == s.a.fY && o.b.fX == s.b.fX && o.b.fY == s.b.fY) &&
                       distanceToSegment(mid, o) < 30;
            });
            if (crowded) continue;
            PolylineDrawInfo style;
            DrawParaInterface::getPolylinePara_mapScale_drawPara(s.code, control_->getIMapScale(), &style);
            const PolylineDrawEntry& border = style.stDrawInfo[0];
            const PolylineDrawEntry& face = style.stDrawInfo[1];
            if (!face.iDrawFlag || !border.iDrawFlag || face.fWidth < 4.0f || border.fWidth - face.fWidth < 1.0f) continue;
            // Unit normal of the segment. The border shows in the ring between both
            // half-widths, within half a pixel of rounding.
            const float nx = static_cast<float>(-dy / length), ny = static_cast<float>(dx / length);
            EXPECT_TRUE(pixelAt(mid).near(Rgb::of(face.iColor)))
                << "road " << s.code << " face: " << pixelAt(mid) << " not " << Rgb::of(face.iColor);
            for (float side : {-1.0f, 1.0f}) {
                bool border_seen = false;
                for (float d = face.fWidth / 2 - 0.5f; d <= border.fWidth / 2 + 0.5f; d += 0.25f) {
                    const GeoPoint at{mid.fX + side * d * nx, mid.fY + side * d * ny};
                    border_seen = border_seen || pixelAt(at).near(Rgb::of(border.iColor), 12);
                }
                EXPECT_TRUE(border_seen) << "road " << s.code << ": no border beside (" << mid.fX << ", " << mid.fY
                                         << ")";
                const GeoPoint inner{mid.fX + side * (face.fWidth / 2 - 1.5f) * nx,
                                     mid.fY + side * (face.fWidth / 2 - 1.5f) * ny};
                EXPECT_TRUE(pixelAt(inner).near(Rgb::of(face.iColor))) << "road " << s.code << " inside the face";
            }
            ++probed;
        }
        return probed;
    }

    // Straight, axis-parallel stretches of a street layer whose middle shows, with no other
    // line within reach.
    std::vector<Segment> clearStretches(const std::vector<Segment>& lines, int32_t code, double minLength,
                                        float reach) {
        std::vector<Segment> out;
        for (const Segment& s : lines) {
            if (s.code != code) continue;
            const double dx = s.b.fX - s.a.fX, dy = s.b.fY - s.a.fY;
            const double length = std::hypot(dx, dy);
            if (length < minLength || (std::abs(dx) > 0.01 * length && std::abs(dy) > 0.01 * length)) continue;
            const GeoPoint mid{(s.a.fX + s.b.fX) / 2, (s.a.fY + s.b.fY) / 2};
            if (!onScreen(mid, reach)) continue;
            const bool crowded = std::any_of(lines.begin(), lines.end(), [&](const Segment& o) {
                return o.code != s.code && distanceToSegment(mid, o) < reach;
            });
            if (!crowded) out.push_back(s);
        }
        return out;
    }
    PolylineDrawEntry faceOf(int32_t code) {
        PolylineDrawInfo style;
        DrawParaInterface::getPolylinePara_mapScale_drawPara(code, control_->getIMapScale(), &style);
        return style.stDrawInfo[1];
    }

    std::filesystem::path readOnlyStore() const { return resources_ / "mapview"; }
};

TEST_F(MapFrameTest, AreasAndRoadsShowTheirStyleColoursByDayAndNight) {
    addReadOnlyStore();
    startMap();
    struct Case {
        int mode;
        int32_t scale;
    };
    for (const Case c : {Case{0, 200}, Case{1, 200}, Case{0, 25}, Case{0, 1000}}) {
        SCOPED_TRACE("draw mode " + std::to_string(c.mode) + ", scale " + std::to_string(c.scale));
        DrawParaInterface::setMapViewDrawMode(c.mode);
        control_->setMapViewScale(c.scale);
        ASSERT_TRUE(drawUntilLoaded());
        EXPECT_GE(probeAreas(), 3);
        EXPECT_GE(probeRoads(), 1);
    }
}

// Asked for before the GL comes up, the first screen's blocks load meanwhile: once they
// are in, the frame that setting up the GL draws shows every one of them with its labels.
TEST_F(MapFrameTest, TheFirstScreenAskedForAheadIsWholeInTheFirstFrame) {
    const std::function<bool()> firstScreenIn = attachBeforeTheGL();
    ASSERT_TRUE(firstScreenIn);
    EXPECT_TRUE(firstScreenIn());  // nothing asked for
    control_->requestFirstScreen(640, 960);
    GeoRect area;
    const std::vector<BlockID> blocks = control_->blocksOnScreen(control_->blockSearchSize(640, 960), &area);
    ASSERT_FALSE(blocks.empty());
    BMKMapDataMng* data = BMKMapDataMng::Instance();
    // Asking again queues nothing new: the requests are out already.
    ASSERT_TRUE(pellox::test::waitFor([&] {
        return data->getData(blocks).size() == blocks.size() && data->getTextData(blocks).size() == blocks.size();
    }));
    EXPECT_TRUE(firstScreenIn());
    expectWholeFirstFrame(blocks);
}

// The first frame waits for the labels too where they are made from the blocks, so that
// it is a whole one; where none are made, the view data are the whole screen.
TEST_F(MapFrameTest, TheFirstScreenWaitsForItsTextDataOnlyWhereTextIsMade) {
    addReadOnlyStore();
    control_ = std::make_unique<BMKMapControl>();
    renderer_ = std::make_unique<MapGLRender>();
    control_->setRenderer(renderer_.get());
    // A pass that makes nothing: view data come, text data never.
    MapData_SetPointPass([](const MapViewDataParse&) { return std::shared_ptr<MapViewDataParse>(); });
    control_->requestFirstScreen(640, 960);
    GeoRect area;
    const std::vector<BlockID> blocks = control_->blocksOnScreen(control_->blockSearchSize(640, 960), &area);
    ASSERT_FALSE(blocks.empty());
    BMKMapDataMng* data = BMKMapDataMng::Instance();
    ASSERT_TRUE(pellox::test::waitFor([&] { return data->getData(blocks).size() == blocks.size(); }));
    EXPECT_FALSE(renderer_->hooks().firstScreenIn());
    MapData_SetPointPass(nullptr);
    EXPECT_TRUE(renderer_->hooks().firstScreenIn());
}

// The view moves before the GL is up (the main map goes to the own position as it comes
// up): the first frame waits for the blocks of the view it draws, not for those asked for
// before, and is whole there.
TEST_F(MapFrameTest, TheFirstScreenFollowsAViewThatMovedBeforeTheFirstFrame) {
    const std::function<bool()> firstScreenIn = attachBeforeTheGL();
    ASSERT_TRUE(firstScreenIn);
    control_->requestFirstScreen(640, 960);
    ASSERT_TRUE(pellox::test::waitFor(firstScreenIn));
    GeoRect area;
    const std::vector<BlockID> asked = control_->blocksOnScreen(control_->blockSearchSize(640, 960), &area);
    ASSERT_FALSE(asked.empty());
    // Three blocks east: none of the first screen's blocks is on the new one.
    const pellox::map::BlockOrigin o = pellox::map::blockOrigin(asked.front());
    control_->setMapCenterPoint(
        GeoLocation(static_cast<int32_t>(supplytest::kCentreLon + 3 * o.width), supplytest::kCentreLat));
    const std::vector<BlockID> moved = control_->blocksOnScreen(control_->blockSearchSize(640, 960), &area);
    ASSERT_FALSE(moved.empty());
    for (const BlockID& id : moved) {
        ASSERT_TRUE(std::none_of(asked.begin(), asked.end(), [&](const BlockID& a) { return a.isEqual(id); }));
        ASSERT_TRUE(supplytest::cityPayload(id)) << id.iNo_x() << "." << id.iNo_y() << " is not in the store";
    }
    EXPECT_FALSE(firstScreenIn());
    ASSERT_TRUE(pellox::test::waitFor(firstScreenIn));
    expectWholeFirstFrame(moved);
}

TEST_F(MapFrameTest, AWithheldBlockShowsThePlaceholderUntilItArrives) {
    // The block under the centre is in neither store, and the server holds its download.
    addReadOnlyStore();
    const BlockID withheld = ViewLibrary::GetBlockID_Scale(supplytest::kCentreLon, supplytest::kCentreLat, 200);
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_open(readOnlyStore().c_str(), &db));
        const std::string key = std::to_string(withheld.iNo_x()) + "." + std::to_string(withheld.iNo_y()) + "." +
                                std::to_string(withheld.iLevel());
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "delete from tmap where key = ?;", -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        EXPECT_EQ(SQLITE_DONE, sqlite3_step(stmt));
        sqlite3_finalize(stmt);
        EXPECT_EQ(1, sqlite3_changes(db));
        sqlite3_close(db);
    }
    ASSERT_TRUE(server_.hold(true));
    startMap();
    // Everything else in the store arrives (blocks the city lacks wait for the server too).
    drawFrame();
    size_t inStore = 0;
    for (const BlockID& id : control_->getScreenBlockID())
        if (!id.isEqual(withheld) && supplytest::cityPayload(id)) ++inStore;
    ASSERT_TRUE(pellox::test::waitFor([&] {
        drawFrame();
        return control_->getBlockDatas().size() == inStore;
    })) << control_->getBlockDatas().size() << " of " << inStore << " in the store, "
        << control_->getScreenBlockID().size() << " on screen";
    const Rgb placeholder = placeholderOver(clearColour());
    // The middle of the tile's grid cell under the centre (the tile has 8 x 8 cells), and
    // a point in a loaded neighbour.
    const pellox::map::BlockOrigin o = pellox::map::blockOrigin(withheld);
    const double cellW = o.width / 8, cellH = o.height / 8;
    const double column = std::floor((supplytest::kCentreLon - o.west) / cellW);
    const double row = std::floor((supplytest::kCentreLat - o.south) / cellH);
    const GeoPoint inside = toView(GeoLocation(static_cast<int32_t>(o.west + (column + 0.5) * cellW),
                                               static_cast<int32_t>(o.south + (row + 0.5) * cellH)));
    const GeoPoint outside = toView(GeoLocation(static_cast<int32_t>(o.west + o.width * 1.5),
                                                static_cast<int32_t>(o.south + o.height * 0.5)));
    ASSERT_TRUE(onScreen(inside, 1));
    EXPECT_TRUE(pixelAt(inside).near(placeholder, 8)) << pixelAt(inside) << " not " << placeholder;
    if (onScreen(outside, 1)) {
        EXPECT_FALSE(pixelAt(outside).near(placeholder, 2)) << pixelAt(outside);
    }

    // A first screen with the block is not in: a new layer's first frame would wait for it.
    control_->requestFirstScreen(640, 960);
    EXPECT_FALSE(renderer_->hooks().firstScreenIn());

    ASSERT_TRUE(server_.hold(false));
    ASSERT_TRUE(drawUntilLoaded());
    EXPECT_FALSE(pixelAt(inside).near(placeholder, 2)) << pixelAt(inside);
    EXPECT_TRUE(renderer_->hooks().firstScreenIn());
}

TEST_F(MapFrameTest, HeadingUpFollowTurnsTheMapAndLoadsEveryBlockUnderTheScreen) {
    addReadOnlyStore();
    startMap();
    const GeoLocation car(supplytest::kCentreLon + 20000, supplytest::kCentreLat - 15000);
    const double heading = -0.6;  // the cursor's angle: minus the compass heading
    control_->hooks().cursorPosition = [&] { return car; };
    control_->hooks().cursorAngle = [&] { return heading; };
    control_->DrawMapByUFO_state_animated(200, kMapAzimuthHeadingUp, false);
    ASSERT_TRUE(drawUntilLoaded());
    EXPECT_TRUE(control_->isHeadUpMapMode());
    EXPECT_DOUBLE_EQ(0.6, control_->getDRotateAngle());
    EXPECT_EQ(car, control_->getMapCenterPoint());
    const pellox::gfx::Size search = control_->blockSearchSize(640, 960);
    EXPECT_NEAR(853.33, search.width, 0.01);
    EXPECT_NEAR(1280.0, search.height, 0.01);

    // Every corner of the turned screen lies on a loaded block and shows no placeholder.
    const MapViewDrawPar view = control_->getMapViewDrawPar();
    EXPECT_FLOAT_EQ(160.0f, view.fHeadUpViewHeight);
    const Rgb placeholder = placeholderOver(clearColour());
    for (const GeoPoint corner : {GeoPoint{-318, -478}, GeoPoint{318, -478}, GeoPoint{-318, 478}, GeoPoint{318, 478}}) {
        // The centre is drawn 160 pixels below the middle of the frame.
        const GeoLocation at =
            ViewLibrary::convertCoordinateFromPoint_withDrawPar(GeoPoint{corner.fX, corner.fY + 160}, view);
        const BlockID block = ViewLibrary::GetBlockID_Scale(at.longitude, at.latitude, 200);
        const auto& loaded = control_->getBlockDatas();
        EXPECT_TRUE(std::any_of(loaded.begin(), loaded.end(), [&](const auto& b) { return b->pcBlockId.isEqual(block); }))
            << "corner (" << corner.fX << ", " << corner.fY << ")";
        EXPECT_FALSE(pixelAt(corner).near(placeholder, 2)) << pixelAt(corner);
    }
}

TEST_F(MapFrameTest, AFlingIsTakenOnePositionPerFrameWhileTheLoopKeepsDrawing) {
    addReadOnlyStore();
    startMap();
    ASSERT_TRUE(drawUntilLoaded());
    BMKMapViewScroll& scroll = control_->scroller();
    scroll.fling(600, -300, control_->getMapViewDrawPar());
    ASSERT_EQ(11u, scroll.count());
    const std::deque<BMKGeoCoor> queued = scroll.positions();
    control_->setBIsAnimated(true);

    auto& clock = pellox::foundation::UiClock::shared();
    const uint64_t before = layer_->presentCount();
    // The display link ticks every 16 ms; a frame is drawn at most every 35 ms.
    auto nextFrame = [&] {
        const uint64_t was = layer_->presentCount();
        for (int k = 0; k < 8 && layer_->presentCount() == was; ++k) clock.advance(16);
    };
    for (size_t i = 0; i < queued.size(); ++i) {
        nextFrame();
        ASSERT_EQ(before + i + 1, layer_->presentCount()) << "frame " << i;
        EXPECT_EQ(GeoLocation(int32_t(queued[i].ulLongitude), int32_t(queued[i].ulLatitude)),
                  control_->getMapCenterPoint());
        EXPECT_EQ(control_->getMapCenterPoint(), control_->getDestMapCenterPoint());
        // Still moving after every frame but the one that takes the last position.
        if (i + 1 < queued.size()) {
            EXPECT_EQ(0, renderer_->busyCount());
        }
    }
    EXPECT_TRUE(scroll.bIsFinishScroll());
    EXPECT_FALSE(control_->getDrawViewState());
    // That frame and two more are still; then the loop idles.
    for (int i = 0; i < 6; ++i) nextFrame();
    EXPECT_TRUE(renderer_->isBusy());
    EXPECT_EQ(before + queued.size() + 2, layer_->presentCount());
    EXPECT_FALSE(control_->getBIsAnimated());  // cleared by the layout at the end
}

TEST_F(MapFrameTest, LabelsAreLaidOutOnlyWhenTheViewHasMovedFarEnoughOrAZoomEnded) {
    addReadOnlyStore();
    startMap();
    ASSERT_TRUE(drawUntilLoaded());
    const int start = control_->typeSetCount();
    const size_t blocks = control_->getScreenBlockID().size();

    // A drag of a few metres: the same blocks, no layout (not while dragging, nor after).
    control_->dragVec(4, 3);
    drawFrame();
    control_->dragVecEnd();
    drawFrame();
    EXPECT_EQ(start, control_->typeSetCount());
    EXPECT_EQ(blocks, control_->getScreenBlockID().size());

    // Further than the scale in metres: one layout.
    GeoLocation far = control_->getMapCenterPoint();
    far.longitude += 30000;  // about 280 m here
    control_->setCenterCoordinate_MapScale_mapAzimuth_animated(far, -1, -1, false);
    drawFrame();
    EXPECT_EQ(start + 1, control_->typeSetCount());

    // A zoom animation: exactly one layout, once it has settled.
    const int beforeZoom = control_->typeSetCount();
    control_->zoomIn();
    int frames = 0;
    while (control_->getDrawViewState() && frames < 40) {
        drawFrame();
        ++frames;
        if (control_->getDrawViewState()) {
            EXPECT_EQ(beforeZoom, control_->typeSetCount());
        }
    }
    ASSERT_FALSE(control_->getDrawViewState());
    drawFrame();
    drawFrame();
    EXPECT_EQ(beforeZoom + 1, control_->typeSetCount());
    EXPECT_FALSE(control_->getBIsAnimated());
    EXPECT_EQ(100, control_->getIMapScale());
}


// Zoomed in closest a street is wide, not a hairline; at the middle scales a minor street
// is filled along all of it that shows.
TEST_F(MapFrameTest, StreetsAreWideWhenClosestAndFilledAlongTheirLengthAtMidScales) {
    addReadOnlyStore();
    startMap();
    constexpr int32_t kAlley = 0x30, kLocal = 0x32;
    // Closest: the longest alley of the loaded blocks brought to the middle of the screen.
    const GeoLocation centre = control_->getMapCenterPoint();
    control_->setMapViewScale(25);
    ASSERT_TRUE(drawUntilLoaded());
    std::optional<Segment> alley;
    auto lengthOf = [](const Segment& s) { return std::hypot(s.b.fX - s.a.fX, s.b.fY - s.a.fY); };
    for (const Segment& s : allSegments())
        if (s.code == kAlley && (!alley || lengthOf(s) > lengthOf(*alley))) alley = s;
    ASSERT_TRUE(alley);
    const GeoLocation street =
        control_->convertCoordinateFromPoint({(alley->a.fX + alley->b.fX) / 2, (alley->a.fY + alley->b.fY) / 2});
    control_->setMapCenterPoint(street);
    control_->setDestMapCenterPoint(street);
    control_->setMapViewScale(10);
    ASSERT_TRUE(drawUntilLoaded());
    int measured = 0;
    for (const int32_t code : {kAlley, kLocal}) {
        for (const Segment& s : clearStretches(allSegments(), code, 20, 20)) {
            const Rgb face = Rgb::of(faceOf(code).iColor);
            const double length = std::hypot(s.b.fX - s.a.fX, s.b.fY - s.a.fY);
            const float nx = static_cast<float>(-(s.b.fY - s.a.fY) / length);
            const float ny = static_cast<float>((s.b.fX - s.a.fX) / length);
            const GeoPoint mid{(s.a.fX + s.b.fX) / 2, (s.a.fY + s.b.fY) / 2};
            int across = 0;
            for (float d = -40; d <= 40; d += 1) across += pixelAt({mid.fX + d * nx, mid.fY + d * ny}).near(face) ? 1 : 0;
            EXPECT_GE(across, 10) << "street " << code << " at (" << mid.fX << ", " << mid.fY << ")";
            ++measured;
        }
    }
    EXPECT_GE(measured, 1) << "no minor street on screen at the closest scale";

    control_->setMapCenterPoint(centre);
    control_->setDestMapCenterPoint(centre);
    control_->setMapViewScale(200);
    ASSERT_TRUE(drawUntilLoaded());
    const std::vector<Segment> lines = allSegments();
    int stretches = 0;
    for (const Segment& s : clearStretches(lines, kLocal, 120, 30)) {
        const Rgb face = Rgb::of(faceOf(kLocal).iColor);
        const double length = std::hypot(s.b.fX - s.a.fX, s.b.fY - s.a.fY);
        int gaps = 0, probed = 0;
        for (double t = 0; t <= length; t += 3) {
            const GeoPoint at{static_cast<float>(s.a.fX + (s.b.fX - s.a.fX) * t / length),
                              static_cast<float>(s.a.fY + (s.b.fY - s.a.fY) * t / length)};
            if (!onScreen(at, 4)) continue;
            // Crossings and joins are the other line's colour.
            const bool crossing = std::any_of(lines.begin(), lines.end(), [&](const Segment& o) {
                return o.code != kLocal && distanceToSegment(at, o) < 20;
            });
            if (crossing || distanceToSegment(at, {s.a, s.a, 0}) < 12 || distanceToSegment(at, {s.b, s.b, 0}) < 12)
                continue;
            ++probed;
            gaps += pixelAt(at).near(face) ? 0 : 1;
        }
        EXPECT_EQ(gaps, 0) << "of " << probed << " points along the street from (" << s.a.fX << ", " << s.a.fY << ")";
        stretches += probed > 20 ? 1 : 0;
    }
    EXPECT_GE(stretches, 1) << "no local street on screen at the middle scale";
}

}  // namespace
