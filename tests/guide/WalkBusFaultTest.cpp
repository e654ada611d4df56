// Truncated and malformed walk and bus replies: each gives no route and leaves the
// request as it was, never a crash or a read past the reply.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <vector>

#include "WalkBusCases.h"
#include "guide/walkbus/BusDataParse.h"
#include "guide/walkbus/WalkDataParse.h"

namespace guidetest {
namespace {

bool isBus(const std::string& name) {
    return name.rfind("bus_", 0) == 0;
}

// The number of routes parsed from exactly these bytes; the request must stay untouched
// unless the reply is whole.
size_t parseCount(const std::vector<uint8_t>& bytes, bool bus, RouteCalcInfo& request, int* code) {
    std::vector<uint8_t> copy = bytes;
    return bus ? BusDataParse::parseBusData_dataBuffer_size_returnCode(request, copy.data(), copy.size(),
                                                                       code)
                     .size()
               : WalkDataParse::parseWalkData_dataBuffer_size_returnCode(request, copy.data(), copy.size(),
                                                                         code)
                     .size();
}

TEST(WalkBusFaults, EveryTruncationOfEveryReplyGivesNoRoute) {
    std::vector<std::string> names = WalkBusCaseNames("walk_");
    for (const std::string& name : WalkBusCaseNames("bus_")) names.push_back(name);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const WalkBusCase c = LoadWalkBusCase(name);
        // Every byte of the small replies; of the large, every 13th.
        const size_t step = c.bytes.size() < 1500 ? 1 : 13;
        for (size_t cut = 0; cut < c.bytes.size(); cut += step) {
            RouteCalcInfo request;
            request.DestAddr = "原地址";
            int code = 0;
            const std::vector<uint8_t> prefix(c.bytes.begin(),
                                              c.bytes.begin() + static_cast<std::ptrdiff_t>(cut));
            ASSERT_EQ(parseCount(prefix, isBus(name), request, &code), 0u) << "cut at " << cut;
            ASSERT_EQ(code, cut == 0 ? -1 : c.bytes[0]) << "cut at " << cut;
            ASSERT_EQ(request.DestAddr, "原地址") << "cut at " << cut;
        }
    }
}

TestStep step() {
    return {{100, 200}, 1, 2, "步行"};
}

TestWalkLink walkLink() {
    TestWalkLink link;
    link.steps = {step(), step()};
    link.length = 100;
    link.time = 60;
    link.shape = {{100, 200}, {300, 400}, {{1, 1}, {2, 2}}};
    link.name = "路";
    return link;
}

TestBusLink busLink() {
    TestBusLink link;
    link.id = "7";
    link.name = "7路(东-西)";
    link.stops = {{"1", "东站", {1, 2}}, {"2", "西站", {3, 4}}};
    link.steps = {step()};
    link.length = 900;
    link.time = 300;
    link.shape = {{1, 2}, {3, 4}, {{0, 1}}};
    return link;
}

// Sets the little-endian number of `width` bytes at `at`.
std::function<void(std::vector<uint8_t>&)> patch(size_t at, uint64_t value, int width) {
    return [=](std::vector<uint8_t>& b) {
        for (int k = 0; k < width; ++k)
            b.at(at + static_cast<size_t>(k)) = static_cast<uint8_t>(value >> (8 * k));
    };
}

// Offsets into EncodeReply("", "", {{link}}): code, two empty texts, the route and link
// counts, then the link's letter.
constexpr size_t kRouteCount = 5;
constexpr size_t kLinkCount = 6;
constexpr size_t kLinkBody = 8;
// Inside walkLink()'s body: steps, then length, time, start, end, delta count.
constexpr size_t kWalkStepSize = 12 + 6;  // "步行" is 6 bytes
constexpr size_t kWalkFirstText = kLinkBody + 2 + 10;
constexpr size_t kWalkShape = kLinkBody + 2 + 2 * kWalkStepSize + 8;
constexpr size_t kWalkDeltaCount = kWalkShape + 16;
constexpr size_t kWalkNameLength = kWalkDeltaCount + 4 + 2 * 4;
// Inside busLink()'s body.
constexpr size_t kBusStopCount = kLinkBody + 1 + 1;
constexpr size_t kBusStepCount = kBusStopCount + 1;
constexpr size_t kBusNameLength = kBusStepCount + 2;

std::vector<uint8_t> oneWalk() {
    return EncodeReply("", "", {{walkLink()}});
}

std::vector<uint8_t> oneRide() {
    return EncodeReply("", "", {{busLink()}});
}

struct Malformed {
    const char* what;
    bool bus;  // read as a bus reply
    std::vector<uint8_t> (*base)();
    std::function<void(std::vector<uint8_t>&)> spoil;
};

TEST(WalkBusFaults, MalformedRepliesGiveNoRoute) {
    const std::vector<Malformed> table = {
        {"more routes than the reply holds", false, oneWalk, patch(kRouteCount, 2, 1)},
        {"more links than the route holds", false, oneWalk, patch(kLinkCount, 3, 1)},
        {"more steps than the link holds", false, oneWalk, patch(kLinkBody, 0xFFFF, 2)},
        {"a step text past the end", false, oneWalk, patch(kWalkFirstText, 0xFFFF, 2)},
        {"a delta count past the end", false, oneWalk, patch(kWalkDeltaCount, INT_MAX, 4)},
        {"a name past the end", false, oneWalk, patch(kWalkNameLength, 100, 1)},
        {"a shape that leaves the coordinate range", false, oneWalk, patch(kWalkShape, INT_MAX, 4)},
        {"an address past the end", false, oneWalk, patch(1, 0x8000, 2)},
        {"a walk link of a bus reply past the end", true, oneWalk, patch(kWalkDeltaCount, 1000, 4)},
        {"more stops than the link holds", true, oneRide, patch(kBusStopCount, 200, 1)},
        {"more bus steps than the link holds", true, oneRide, patch(kBusStepCount, 9, 2)},
        {"a line name past the end", true, oneRide, patch(kBusNameLength, 0xFFF0, 2)},
        {"a bus reply cut inside its last delta", true, oneRide,
         [](std::vector<uint8_t>& b) { b.pop_back(); }},
    };
    for (const Malformed& m : table) {
        SCOPED_TRACE(m.what);
        std::vector<uint8_t> bytes = m.base();
        RouteCalcInfo request;
        int code = -5;
        ASSERT_EQ(parseCount(bytes, m.bus, request, &code), 1u) << "the reply before it was spoilt";
        request.DestPtName = "原名称";
        m.spoil(bytes);
        EXPECT_EQ(parseCount(bytes, m.bus, request, &code), 0u);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(request.DestPtName, "原名称");
    }
}

}  // namespace
}  // namespace guidetest
