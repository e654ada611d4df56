// A road network drawn in a few lines of text, so that a test of matching or guidance
// shows its geometry at a glance:
//
//     TextNetwork net(R"(
//         A-----------B-----------C
//                     |
//                     D
//     )", {"main: A B C class=2", "side: B D class=4 oneway"});
//
// Every letter of the picture is a point, metresPerColumn east and metresPerRow south of
// the picture's top-left per character. A road runs through the letters it names; its
// first and last letters are nodes where it meets every other road that ends there (a
// letter inside one road cannot end another). Other characters only draw. A road takes
// class=N (road class, default 4), fow=N (form of way, default that of its class),
// oneway (from its first letter to its last) and tunnel. The network is one road-network
// block round the map's default centre; points snap to the block's units (about 2.6 m).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/geo/GeoLocation.h"
#include "matching/network/BlockDataID.h"
#include "matching/records/LocationInt.h"

class MemoryData;

namespace roadnettest {

// How drive() makes its fixes: one a second at a steady speed along the letters, each
// shifted `lateral(k)` metres to the right of the way and turned `headingError(k)`
// degrees.
struct DriveOptions {
    explicit DriveOptions(double speed = 15.0, std::function<double(int)> lateral = nullptr)
        : speed(speed), lateral(std::move(lateral)) {}

    double speed;                // m/s
    double startAlong = 0.0;     // metres from the first letter of the first fix
    double startTime = 1.0e9;    // seconds since 1970 of the first fix
    int16_t accuracy = 5;
    std::function<double(int)> lateral;  // none: on the way
    std::function<double(int)> headingError;
};

class TextNetwork {
  public:
    // Throws std::invalid_argument for a road that names an unknown letter, a letter used
    // both inside a road and at an end, or a picture that does not fit one block.
    TextNetwork(std::string_view picture, const std::vector<std::string>& roads, double metresPerColumn = 10.0,
                double metresPerRow = 10.0);

    // Parses the network into the pool as its one block; false when the body is refused.
    bool load(MemoryData& pool) const;
    BlockDataID block() const { return block_; }
    // The road id of a named road (-1 when there is none).
    int32_t roadId(std::string_view name) const;

    // A point `right` metres right of the way through the letters, `along` metres from
    // the first; and the heading of the way there (whole degrees clockwise from north).
    GeoLocation pointAlong(std::string_view letters, double along, double right = 0.0) const;
    int16_t headingAlong(std::string_view letters, double along) const;
    // Metres of the way through the letters.
    double lengthOf(std::string_view letters) const;
    // Fixes driving the way through the letters to its end.
    std::vector<LocationInt> drive(std::string_view letters, const DriveOptions& options = DriveOptions()) const;

  private:
    struct Way;  // the letters' polyline in model units
    struct RoadSpec {
        std::string name;
        std::string letters;
        int roadClass = 4;
        int fow = -1;
        bool oneWay = false;
        bool tunnel = false;
    };
    Way wayOf(std::string_view letters) const;

    BlockDataID block_;
    std::map<char, std::pair<int, int>> raw_;  // letter -> raw unit point
    std::vector<RoadSpec> roads_;
    std::vector<uint8_t> body_;
    uint32_t firstRoadId_ = 1000;
};

}  // namespace roadnettest
