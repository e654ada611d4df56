/*
 * Finds a road path across the sample city and has the route overlays draw it. The world model's
 * nodes and links become a graph, the nodes nearest two opposite offsets from the centre become
 * its ends, and the shortest path between them is stored in one static route source. That source
 * is filled before it is handed to the drawing control, and hiding switches the overlay kinds off
 * before taking it away.
 */
#include "demo/DemoRoute.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <queue>
#include <vector>

#include "overlay/manager/BMKOverlayType.h"
#include "overlay/route/RGGraphicDataControl.h"
#include "overlay/route/RGRouteSource.h"

namespace {

// Start and destination are the road nodes nearest these offsets from the centre.
constexpr int32_t kStartOffset[2] = {-40000, -45000};
constexpr int32_t kDestOffset[2] = {40000, 45000};

// One drive route, as route calculation would hold it.
class DemoRouteSource : public RGRouteSource {
  public:
    GeoLocation getRouteStartPoint() const override { return start; }
    GeoLocation getRouteDestPoint() const override { return dest; }
    std::string getDriveRouteDestName() const override { return "终点"; }
    std::vector<int32_t> getDriveRouteAllKeys() const override { return {1}; }
    // The single route answers to its key 1 and also to -1; other indexes get no list.
    std::optional<RouteNoteLists> getDriveRouteNodeList(int32_t index) const override {
        if (index != 1 && index != -1) return std::nullopt;
        return shape;
    }
    std::vector<int32_t> getDriveScreenDrawRouteType() const override { return drawn; }
    // Adds to the list rather than replacing it, so a repeated index stays twice until the list is
    // cleared.
    void setDriveScreenDrawRouteType(int32_t index) override { drawn.push_back(index); }
    void clearDriveScreenDrawRouteType() override { drawn.clear(); }
    bool getDriveIsSimpleRoute() const override { return false; }
    void setDriveIsSimpleRoute(bool) override {}

    GeoLocation start;
    GeoLocation dest;
    RouteNoteLists shape;
    std::vector<int32_t> drawn;
};

// Static, so the address given to the drawing control stays valid after DemoRoute_Show returns.
DemoRouteSource& demoSource() {
    static DemoRouteSource source;
    return source;
}

struct Link {
    size_t from = 0;
    size_t to = 0;
    double length = 0;
    std::vector<GeoLocation> points;
};

// Compares straight-line distances in raw coordinate units, not metres, which is enough to rank
// nodes. On a tie the earlier node wins.
size_t nearestNode(const std::vector<GeoLocation>& nodes, const GeoLocation& at) {
    size_t best = 0;
    double bestDistance = std::numeric_limits<double>::max();
    for (size_t i = 0; i < nodes.size(); ++i) {
        const double d = std::hypot(double(nodes[i].longitude) - at.longitude, double(nodes[i].latitude) - at.latitude);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// The shortest road path between the two nodes as one node list per link, each in the
// direction driven; empty when none.
RouteNoteLists shortestPath(const std::vector<Link>& links, size_t nodeCount, size_t from, size_t to) {
    // Each link is listed at both of its ends, so the search may drive it either way.
    std::vector<std::vector<size_t>> out(nodeCount);
    for (size_t i = 0; i < links.size(); ++i) {
        out[links[i].from].push_back(i);
        out[links[i].to].push_back(i);
    }
    std::vector<double> distance(nodeCount, std::numeric_limits<double>::max());
    // An index of links.size() means that no link has reached the node yet.
    std::vector<size_t> via(nodeCount, links.size());
    using Entry = std::pair<double, size_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
    distance[from] = 0;
    queue.push({0, from});
    while (!queue.empty()) {
        const auto [d, node] = queue.top();
        queue.pop();
        // A node is queued again whenever a shorter way to it turns up, and the older entry stays
        // behind. If it was queued at 500 and then at 300, the 300 entry comes out first and the
        // 500 one is dropped here.
        if (d > distance[node]) continue;
        for (const size_t l : out[node]) {
            const size_t next = links[l].from == node ? links[l].to : links[l].from;
            if (d + links[l].length < distance[next]) {
                distance[next] = d + links[l].length;
                via[next] = l;
                queue.push({distance[next], next});
            }
        }
    }
    RouteNoteLists lists;
    if (from == to || via[to] == links.size()) return lists;
    // Walks back from the destination over the link that reached each node, putting each list in
    // front so that the result reads from the start onwards.
    for (size_t node = to; node != from;) {
        const Link& link = links[via[node]];
        RouteNoteList list;
        for (const GeoLocation& p : link.points) list.push_back(NoteInfo{p});
        // Here node is the end the drive arrives at. If that is the link's from end, the link was
        // driven backwards and its points are turned round.
        if (link.to != node) std::reverse(list.begin(), list.end());
        lists.insert(lists.begin(), std::move(list));
        node = link.to == node ? link.from : link.to;
    }
    return lists;
}

}  // namespace

// The summary is written on success and failure alike, so it must not be null.
bool DemoRoute_Show(const GeoLocation& centre, std::string* summary) {
    const char* city = std::getenv("PELLOX_SAMPLECITY");
    std::ifstream file(std::string(city ? city : "") + "/world.json");
    // With exceptions off, a missing or malformed file gives a discarded value, which the next
    // test turns into a plain failure.
    const nlohmann::json world = nlohmann::json::parse(file, nullptr, false);
    if (!city || world.is_discarded() || !world.contains("nodes") || !world.contains("links")) {
        *summary = "no world model of the sample city (PELLOX_SAMPLECITY)";
        return false;
    }
    std::vector<GeoLocation> nodes;
    for (const auto& node : world["nodes"]) nodes.emplace_back(node["pos"][0].get<int32_t>(), node["pos"][1].get<int32_t>());
    std::vector<Link> links;
    for (const auto& l : world["links"]) {
        Link link;
        // Node ids count from 1.
        link.from = l["from"].get<size_t>() - 1;
        // An id of 3 becomes index 2; an id of 0 wraps to a huge value, and the range test below
        // leaves that link out.
        link.to = l["to"].get<size_t>() - 1;
        link.length = l["length"].get<double>();
        for (const auto& p : l["points"]) link.points.emplace_back(p[0].get<int32_t>(), p[1].get<int32_t>());
        if (link.from < nodes.size() && link.to < nodes.size()) links.push_back(std::move(link));
    }
    const size_t from = nearestNode(
        nodes, GeoLocation(centre.longitude + kStartOffset[0], centre.latitude + kStartOffset[1]));
    const size_t to =
        nearestNode(nodes, GeoLocation(centre.longitude + kDestOffset[0], centre.latitude + kDestOffset[1]));
    DemoRouteSource& source = demoSource();
    source.shape = shortestPath(links, nodes.size(), from, to);
    if (source.shape.empty()) {
        *summary = "no road path across the centre";
        return false;
    }
    source.start = nodes[from];
    source.dest = nodes[to];
    RGGraphicDataControl& drawing = RGGraphicDataControl::Instance();
    drawing.setRouteSource(&source);
    for (const int32_t kind : {kOverlayDriveRoutes, kOverlayRouteStart, kOverlayRouteDest})
        drawing.setRouteDispState_state(kind, true);
    *summary = "along " + std::to_string(source.shape.size()) + " road links of the sample city (keys 6, 18, 19)";
    return true;
}

void DemoRoute_Hide() {
    RGGraphicDataControl& drawing = RGGraphicDataControl::Instance();
    for (const int32_t kind : {kOverlayDriveRoutes, kOverlayRouteStart, kOverlayRouteDest})
        drawing.setRouteDispState_state(kind, false);
    drawing.setRouteSource(nullptr);
}
