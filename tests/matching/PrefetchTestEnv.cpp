/*
 * Supplies the inputs and the probe for prefetch tests. The network builders describe roads in raw
 * block units, encode them through BodyBuilder and hand back the body bytes with the block ids,
 * road ids and a starting position. The bytes still have to be loaded into a pool before roadOf
 * can find a road there. Positions from the builders can feed carAt and northRoute, while Recorder
 * keeps what the prefetch reports, under one mutex shared by its writers and readers.
 */
#include "PrefetchTestEnv.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "matching/network/Road.h"
#include "matching/network/makeBlockData.h"
#include "matching/records/GEOHelper.h"
#include "matching/store/MemoryData.h"
#include "roadnet/BodyBuilder.h"

namespace prefetchtest {
namespace {

using roadnettest::BodyBuilder;
using roadnettest::NodeEntry;

// Scales y before the conversion, because body points are given in raw units while the model keeps
// a smaller y. Raw y 30 becomes about 25.4, with x unchanged.
GeoLocation rawPoint(const BlockDataID& block, int x, int y) {
    return makeBlockData::getGeoPoint_lat_blockID(
        GeoPoint{static_cast<float>(x), static_cast<float>(y) * roadnet::kYScale}, block);
}

// Construct type 2 is what makes the model report a tunnel, so the flag is written through that
// value and not as a bit of its own.
uint32_t attrOf(const RoadSpec& spec) {
    return BodyBuilder::attr(spec.fow, spec.oneWay, spec.tunnel ? 2 : 0);
}

}  // namespace

void Recorder::routeChange(uint8_t hasRoute) {
    std::lock_guard<std::mutex> guard(lock_);
    routeChanges_.push_back(hasRoute);
}

// Stores the whole list of one call as one element, so a test can count calls as well as
// rectangles.
void Recorder::receiveRect(const std::vector<GeoRect>& rects) {
    std::lock_guard<std::mutex> guard(lock_);
    rects_.push_back(rects);
}

// Returns a copy made under the lock, so the caller can go through it while further callbacks
// arrive.
std::vector<uint8_t> Recorder::routeChanges() {
    std::lock_guard<std::mutex> guard(lock_);
    return routeChanges_;
}

std::vector<std::vector<GeoRect>> Recorder::rects() {
    std::lock_guard<std::mutex> guard(lock_);
    return rects_;
}

void Recorder::clear() {
    std::lock_guard<std::mutex> guard(lock_);
    routeChanges_.clear();
    rects_.clear();
}

LocationInt fixAt(const GeoLocation& at) {
    LocationInt fix;
    fix.longitude = at.longitude;
    fix.latitude = at.latitude;
    fix.provider = PositionProvider::kGpsFine;
    return fix;
}

CarInfo carAt(const GeoLocation& at, bool onRoute, int reliability) {
    CarInfo car;
    car.location = fixAt(at);
    car.onRoute = onRoute ? 1 : 0;
    car.reliability = reliability;
    return car;
}

// The last point is clamped to the full length, so the final step may be shorter: 1200 metres at
// 500 gives points at 0, 500, 1000 and 1200. A length of zero gives just the start. The spacing
// must be positive, or a route of positive length would never end.
std::shared_ptr<RoutePoints> northRoute(const GeoLocation& start, double metres, double spacing) {
    auto route = std::make_shared<RoutePoints>();
    for (double d = 0.0;; d += spacing) {
        const GeoLocation p = offset(start, std::min(d, metres), 0.0);
        route->emplace_back(p.longitude, p.latitude);
        // Tested after the append, so the end point is included, and an exact multiple of the
        // spacing does not add it twice.
        if (d >= metres) break;
    }
    return route;
}

double toCentre(const GeoLocation& from, const GeoRect& rect) {
    int32_t centre[2];
    rect.getCenPos(centre);
    return GEOHelper::calcDistanceOnEarth(from.longitude, from.latitude, centre[0], centre[1]);
}

std::shared_ptr<Road> roadOf(MemoryData& pool, const BlockDataID& block, int32_t roadId) {
    const auto entry = pool.getDataByBlockID(block);
    // A block that is absent and one that holds no parsed data both give null, the same answer as
    // an unknown road id.
    if (!entry || !entry->m_data) return nullptr;
    for (const auto& road : entry->m_data->m_roads) {
        if (road->m_iRoadID == roadId) return road;
    }
    return nullptr;
}

JunctionNetwork junctionNetwork(const std::vector<JunctionExit>& exits, const RoadSpec& incoming) {
    JunctionNetwork net;
    net.block = makeBlockData::getBlockIDbyGeoPoint_lat(kCentreLon, kCentreLat);
    constexpr int kJx = 128, kJy = 128, kReach = 80;
    BodyBuilder body;
    body.firstRoadId(1000);
    // A node entry is a neighbour code, 0 for the block itself, and a road's index in that block.
    // The indexes are written before the roads exist, so the link calls must follow the same
    // order: the incoming road is 0 and exit i is i + 1. The ids count up from 1000 in step with
    // them.
    std::vector<NodeEntry> junction{{0, 0}};
    for (size_t i = 0; i < exits.size(); ++i) junction.push_back({0, static_cast<int>(i) + 1});
    const int j = body.node(junction);
    const int south = body.node({{0, 0}});
    body.link({{kJx, 20}, {kJx, kJy}}, south, j, attrOf(incoming), BodyBuilder::nrc(incoming.nrc));
    net.incomingId = 1000;
    for (size_t i = 0; i < exits.size(); ++i) {
        const double a = exits[i].turn * std::numbers::pi / 180.0;
        // The incoming road heads north, so sine gives the eastward part and cosine the northward
        // one. Dividing y by the scale keeps exits about equally long in model units: a turn of 90
        // ends at (208, 128), a turn of 0 near (128, 223). The reach of 80 keeps the ends inside 0
        // to 255 for any angle.
        const std::pair<int, int> far{
            kJx + static_cast<int>(std::lround(kReach * std::sin(a))),
            kJy + static_cast<int>(std::lround(kReach * std::cos(a) / roadnet::kYScale))};
        const int end = body.node({{0, static_cast<int>(i) + 1}});
        const RoadSpec& spec = exits[i].spec;
        // Points and nodes are swapped together, so that the first point still belongs to the
        // start node. One-way roads run in drawing order, so a one-way exit drawn this way leads
        // into the junction and cannot be taken out of it.
        if (exits[i].drawnTowardJunction)
            body.link({far, {kJx, kJy}}, end, j, attrOf(spec), BodyBuilder::nrc(spec.nrc));
        else
            body.link({{kJx, kJy}, far}, j, end, attrOf(spec), BodyBuilder::nrc(spec.nrc));
        net.exitIds.push_back(1001 + static_cast<int32_t>(i));
    }
    net.nearStart = rawPoint(net.block, kJx, 30);
    net.body = body.body();
    return net;
}

StripNetwork stripNetwork(int count, const std::vector<int>& tunnels, int fow8) {
    StripNetwork net;
    const BlockDataID first = makeBlockData::getBlockIDbyGeoPoint_lat(kCentreLon, kCentreLat);
    // Neighbour codes for the blocks to the east and west. One y for the whole strip makes the
    // road ends meet exactly at the borders, so no connector is needed between them.
    constexpr int kEast = 3, kWest = 7, kY = 108;
    for (int i = 0; i < count; ++i) {
        const BlockDataID block(first.m_iIndexX + i, first.m_iIndexY);
        const auto id = static_cast<uint32_t>(2000 + 10 * i);
        BodyBuilder body;
        body.firstRoadId(id);
        std::vector<NodeEntry> west{{0, 0}}, east{{0, 0}};
        // A border node also lists road 0 of the neighbour, the single road there. The outer ends
        // of the strip get no such entry and stay dead ends.
        if (i > 0) west.push_back({kWest, 0});
        if (i + 1 < count) east.push_back({kEast, 0});
        const int w = body.node(west);
        const int e = body.node(east);
        RoadSpec spec;
        spec.tunnel = std::find(tunnels.begin(), tunnels.end(), i) != tunnels.end();
        if (i == fow8) spec.fow = 8;
        body.link({{0, kY}, {255, kY}}, w, e, attrOf(spec), BodyBuilder::nrc(spec.nrc));
        net.blocks.push_back(block);
        net.bodies.push_back(body.body());
        net.roadIds.push_back(static_cast<int32_t>(id));
    }
    net.start = rawPoint(first, 10, kY);
    return net;
}

LoopNetwork loopNetwork() {
    LoopNetwork net;
    net.block = makeBlockData::getBlockIDbyGeoPoint_lat(kCentreLon, kCentreLat);
    BodyBuilder body;
    body.firstRoadId(3000);
    // Each node lists the two roads that meet there by link order: 0 and 2 at A, 0 and 1 at B, 1
    // and 2 at C. Reordering the links below would break both these indexes and the returned ids.
    const int a = body.node({{0, 0}, {0, 2}});
    const int b = body.node({{0, 0}, {0, 1}});
    const int c = body.node({{0, 1}, {0, 2}});
    const uint32_t attr = attrOf(RoadSpec{});
    body.link({{50, 50}, {200, 50}}, a, b, attr, BodyBuilder::nrc(4));
    body.link({{200, 50}, {128, 200}}, b, c, attr, BodyBuilder::nrc(4));
    body.link({{128, 200}, {50, 50}}, c, a, attr, BodyBuilder::nrc(4));
    net.roadIds = {3000, 3001, 3002};
    net.nearStart = rawPoint(net.block, 60, 50);
    net.body = body.body();
    return net;
}

}  // namespace prefetchtest
