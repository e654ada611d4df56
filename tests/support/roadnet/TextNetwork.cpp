/*
 * Builds a one-block road network from a picture of letters and a list of roads through them, then
 * makes fixes along it. The constructor does the whole build: letters become unit points, road
 * texts become specs, and both go through BodyBuilder into a body that load() can parse into a
 * pool. The driving side works from the same points, rounded the way the model rounds them, so
 * that positions, lengths and headings agree with the parsed roads. drive() combines pointAlong()
 * and headingAlong() for each fix.
 */
#include "roadnet/TextNetwork.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>
#include <stdexcept>

#include "matching/network/Road.h"
#include "matching/network/TypeDef.h"
#include "matching/network/makeBlockData.h"
#include "roadnet/BodyBuilder.h"
#include "roadnet/CityNetwork.h"

namespace roadnettest {
namespace {

// The map's default centre picks the block; the picture's top-left sits near its
// north-west corner.
constexpr int32_t kCentreLon = 1072721447;
constexpr int32_t kCentreLat = 367777468;
// The first column and row with a letter land here, which leaves 247 units eastwards and 247
// southwards before a coordinate leaves the range 0-255.
constexpr int kLeft = 8;
constexpr int kTop = 247;

// Applied only while the spec's fow is still negative after its words are read, so that an
// explicit fow=0 is kept.
int defaultFow(int roadClass) {
    switch (roadClass) {
        case 0:
        case 1: return 1;
        case 2: return 2;
        case 6: return 6;
        default: return 3;
    }
}

}  // namespace

// Both lists have one entry for each letter, and at never decreases, which the segment searches
// rely on.
struct TextNetwork::Way {
    std::vector<GeoPoint> points;  // model units of the block
    std::vector<double> at;        // metres from the first point
};

// A road text is a name, a colon and words in any order, such as "main: A B C class=2 oneway"; the
// letters keep their order and give the road its direction. Bad input throws
// std::invalid_argument, and nothing is put into a pool here. A number too large for class= or
// fow= makes std::stoi throw std::out_of_range instead.
TextNetwork::TextNetwork(std::string_view picture, const std::vector<std::string>& roads, double metresPerColumn,
                         double metresPerRow)
    : block_(makeBlockData::getBlockIDbyGeoPoint_lat(kCentreLon, kCentreLat)) {
    // Letters of the picture, relative to the top-left of what is drawn.
    std::map<char, std::pair<int, int>> cells;
    int row = 0, firstRow = INT32_MAX, firstCol = INT32_MAX;
    std::istringstream lines{std::string(picture)};
    for (std::string line; std::getline(lines, line); ++row) {
        for (int col = 0; col < static_cast<int>(line.size()); ++col) {
            const char c = line[static_cast<size_t>(col)];
            // Anything but a letter is mere drawing and is skipped; upper and lower case are
            // different points.
            if (!std::isalpha(static_cast<unsigned char>(c))) continue;
            if (!cells.emplace(c, std::pair(col, row)).second)
                throw std::invalid_argument(std::string("letter drawn twice: ") + c);
            // Only letters move the origin, so indentation and blank lines round the picture do
            // not matter.
            firstRow = std::min(firstRow, row);
            firstCol = std::min(firstCol, col);
        }
    }
    const double metresPerUnit = typeDef::MetresPerUnit();
    for (const auto& [c, cell] : cells) {
        // Rows count downwards while y grows northwards, hence the minus for y. Raw y is divided
        // by kYScale as well because the model multiplies it back. If a column comes to 10 units
        // and a row to 12, a letter three columns right of and two rows below the origin lands on
        // x = 8 + 30 = 38, y = 247 - 24 = 223.
        const int x = kLeft + static_cast<int>(std::lround((cell.first - firstCol) * metresPerColumn / metresPerUnit));
        const int y = kTop - static_cast<int>(std::lround((cell.second - firstRow) * metresPerRow /
                                                          (metresPerUnit * roadnet::kYScale)));
        // The body stores each coordinate in one byte, so a larger value would wrap round to
        // another place.
        if (x < 0 || x > 255 || y < 0 || y > 255)
            throw std::invalid_argument(std::string("picture larger than a block at ") + c);
        raw_[c] = {x, y};
    }

    for (const std::string& text : roads) {
        RoadSpec spec;
        const size_t colon = text.find(':');
        if (colon == std::string::npos) throw std::invalid_argument("road without a name: " + text);
        spec.name = text.substr(0, colon);
        std::istringstream words(text.substr(colon + 1));
        for (std::string w; words >> w;) {
            // A single letter is a point and must be in the picture; longer words are options.
            if (w.size() == 1 && std::isalpha(static_cast<unsigned char>(w[0]))) {
                if (!raw_.count(w[0])) throw std::invalid_argument("road " + spec.name + " names no point " + w);
                spec.letters += w[0];
            } else if (w.rfind("class=", 0) == 0) {
                spec.roadClass = std::stoi(w.substr(6));
            } else if (w.rfind("fow=", 0) == 0) {
                spec.fow = std::stoi(w.substr(4));
            } else if (w == "oneway") {
                spec.oneWay = true;
            } else if (w == "tunnel") {
                spec.tunnel = true;
            } else {
                throw std::invalid_argument("road " + spec.name + ": unknown word " + w);
            }
        }
        if (spec.letters.size() < 2) throw std::invalid_argument("road " + spec.name + " needs two points");
        if (spec.fow < 0) spec.fow = defaultFow(spec.roadClass);
        roads_.push_back(std::move(spec));
    }

    // Nodes: the ends of roads, each listing every road that ends there.
    std::map<char, int> nodeOf;
    BodyBuilder body;
    body.firstRoadId(firstRoadId_);
    for (const RoadSpec& r : roads_) {
        for (const char end : {r.letters.front(), r.letters.back()}) {
            // An end shared by several roads gets one node. A road that starts and ends on the
            // same letter is listed in it once.
            if (nodeOf.count(end)) continue;
            std::vector<NodeEntry> entries;
            for (size_t i = 0; i < roads_.size(); ++i) {
                const std::string& l = roads_[i].letters;
                // Roads join only at their ends, so a letter that ends one road may not lie inside
                // another: with roads A B C and B D the first has to be split at B. A letter
                // inside two roads and ending none passes, and the roads then cross without a
                // junction.
                if (l.find(end, 1) != std::string::npos && l.find(end, 1) != l.size() - 1)
                    throw std::invalid_argument(std::string("letter inside road ") + roads_[i].name + " ends another: " + end);
                if (l.front() == end || l.back() == end) entries.push_back({0, static_cast<int>(i)});
            }
            nodeOf[end] = body.node(std::move(entries));
        }
    }
    // Links go in by the order of roads_, since the node entries above and roadId() both use a
    // road's place there as its index.
    for (const RoadSpec& r : roads_) {
        std::vector<std::pair<int, int>> points;
        for (const char c : r.letters) points.push_back(raw_.at(c));
        body.link(std::move(points), nodeOf.at(r.letters.front()), nodeOf.at(r.letters.back()),
                  BodyBuilder::attr(r.fow, r.oneWay, r.tunnel ? 2 : 0), BodyBuilder::nrc(r.roadClass));
    }
    body_ = body.body();
}

// Stops the pool's clock as well, through loadBlock().
bool TextNetwork::load(MemoryData& pool) const {
    return loadBlock(pool, block_.m_iIndexX, block_.m_iIndexY, body_);
}

// Ids run on from the first: if that is 100, the third road has 102. Names are compared exactly;
// an unknown one gives -1, and of two equal names the first wins.
int32_t TextNetwork::roadId(std::string_view name) const {
    for (size_t i = 0; i < roads_.size(); ++i) {
        if (roads_[i].name == name) return static_cast<int32_t>(firstRoadId_ + i);
    }
    return -1;
}

// The letters may be any path through the picture, not just one road, so a drive can turn from
// road to road. A letter that is not drawn makes at() throw std::out_of_range.
TextNetwork::Way TextNetwork::wayOf(std::string_view letters) const {
    Way way;
    const double metresPerUnit = typeDef::MetresPerUnit();
    for (const char c : letters) {
        const auto [x, y] = raw_.at(c);
        // As the model keeps it: y scaled and truncated.
        const auto modelY = static_cast<int16_t>(static_cast<float>(y) * roadnet::kYScale);
        const GeoPoint p{static_cast<float>(x), static_cast<float>(modelY)};
        // Uses the last point as the previous one, so it must run before p is added.
        way.at.push_back(way.points.empty() ? 0.0
                                            : way.at.back() + std::hypot(p.fX - way.points.back().fX,
                                                                         p.fY - way.points.back().fY) *
                                                                  metresPerUnit);
        way.points.push_back(p);
    }
    return way;
}

// Needs at least one letter; a single one gives 0.
double TextNetwork::lengthOf(std::string_view letters) const {
    return wayOf(letters).at.back();
}

// Needs at least two letters. Picks the segment that holds `along`: with at = {0, 100, 250} and
// along 130, k is 1 and t = 30 / 150 = 0.2. Before the first point or past the last, t leaves 0-1
// and the end segment is extended in a straight line.
GeoLocation TextNetwork::pointAlong(std::string_view letters, double along, double right) const {
    const Way way = wayOf(letters);
    size_t k = 0;
    while (k + 2 < way.points.size() && way.at[k + 1] < along) ++k;
    const GeoPoint a = way.points[k], b = way.points[k + 1];
    const double span = way.at[k + 1] - way.at[k];
    const double t = span > 0 ? (along - way.at[k]) / span : 0.0;
    const double dx = b.fX - a.fX, dy = b.fY - a.fY;
    const double len = std::hypot(dx, dy);
    const double shift = right / typeDef::MetresPerUnit();
    // (dy, -dx) is the direction turned a quarter to the right: northwards (0, 1) gives (1, 0),
    // east. A negative `right` shifts to the left.
    const GeoPoint p{static_cast<float>(a.fX + t * dx + (len > 0 ? dy / len * shift : 0)),
                     static_cast<float>(a.fY + t * dy - (len > 0 ? dx / len * shift : 0))};
    return makeBlockData::getGeoPoint_lat_blockID(p, block_);
}

// Exactly on a corner this already takes the segment that leaves it, while pointAlong() still uses
// the one that arrives. The last segment's heading holds to the end and beyond.
int16_t TextNetwork::headingAlong(std::string_view letters, double along) const {
    const Way way = wayOf(letters);
    size_t k = 0;
    while (k + 2 < way.points.size() && way.at[k + 1] <= along) ++k;
    return Road::headingOf(way.points[k + 1].fX - way.points[k].fX, way.points[k + 1].fY - way.points[k].fY);
}

// One fix for each step of `speed` metres, with the time going up by one: 100 metres at speed 20
// from the start give six fixes, at 0 to 100. A start past the end gives none, and the speed must
// be above zero for the loop to end.
std::vector<LocationInt> TextNetwork::drive(std::string_view letters, const DriveOptions& options) const {
    std::vector<LocationInt> fixes;
    const double total = lengthOf(letters);
    for (int k = 0;; ++k) {
        const double along = options.startAlong + k * options.speed;
        // The small margin keeps a fix that falls on the end itself despite rounding.
        if (along > total + 1e-9) break;
        LocationInt fix;
        const GeoLocation at = pointAlong(letters, along, options.lateral ? options.lateral(k) : 0.0);
        fix.longitude = at.longitude;
        fix.latitude = at.latitude;
        const double error = options.headingError ? options.headingError(k) : 0.0;
        // Brings the sum into 0-359 for errors of either sign: 350 + 20 gives 10, and 5 - 10 gives
        // 355.
        fix.bearing = static_cast<int16_t>(((headingAlong(letters, along) + static_cast<int>(std::lround(error))) % 360 + 360) % 360);
        fix.speed = static_cast<float>(options.speed);
        fix.accuracy = options.accuracy;
        fix.haccuracy = options.accuracy;
        fix.time = options.startTime + k;
        fix.frequency = 1;
        fix.decrypted = 1;
        fix.provider = PositionProvider::kGpsFine;
        fixes.push_back(fix);
    }
    return fixes;
}

}  // namespace roadnettest
