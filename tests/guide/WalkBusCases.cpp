/*
 * Supplies the walk and bus route tests with replies and with checks of what was parsed from them.
 * Stored cases come from the folder named by PELLOX_WALKBUS as a pair of files, the reply bytes
 * and the JSON truth, and the Expect functions compare parsed routes with that JSON field by
 * field. EncodeReply builds replies in memory instead, passing one byte writer down through links,
 * steps and shapes, so the order of the write calls is the layout of the reply. CalcEventLog
 * gathers event ids until delivered() settles the main queue and hands them over.
 */
#include "WalkBusCases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "TruthNodes.h"
#include "guide/events/GuideEventIds.h"
#include "platform/foundation/RunLoop.h"

namespace guidetest {
namespace {

using nlohmann::json;

std::filesystem::path casesDir() {
    const char* dir = std::getenv("PELLOX_WALKBUS");
    // Without the variable the path is empty, so the case folders are looked up relative to the
    // working directory.
    return dir ? dir : "";
}

void expectShapes(const std::vector<std::vector<NoteInfo>>& shapes, const json& truth,
                  const std::string& what) {
    // Guards the indexing below. A failed ASSERT leaves only this helper; the calling check goes
    // on with its next comparison.
    ASSERT_EQ(shapes.size(), truth.size()) << what;
    for (size_t k = 0; k < shapes.size(); ++k)
        expectNodes(shapes[k], truth[k], what + " " + std::to_string(k));
}

void expectSteps(const std::vector<RouteDetailInfo>& steps, const json& truth) {
    ASSERT_EQ(steps.size(), truth.size());
    for (size_t k = 0; k < steps.size(); ++k) {
        SCOPED_TRACE("step " + std::to_string(k));
        const json& t = truth[k];
        EXPECT_EQ(steps[k].iRouteType, t.at("type").get<int32_t>());
        EXPECT_EQ(steps[k].routePos, location(t.at("pos")));
        EXPECT_EQ(steps[k].usDirect, t.at("direct").get<uint16_t>());
        EXPECT_EQ(steps[k].usGuideCode, t.at("guide").get<uint16_t>());
        EXPECT_EQ(steps[k].strDetail, t.at("text").get<std::string>());
    }
}

void expectHead(const RouteCalcInfo& request, const json& truth) {
    // An empty text in the truth means no comparison: whatever the request then holds is accepted.
    if (!truth.at("address").get<std::string>().empty()) {
        EXPECT_EQ(request.DestAddr, truth.at("address").get<std::string>());
    }
    if (!truth.at("name").get<std::string>().empty()) {
        EXPECT_EQ(request.DestPtName, truth.at("name").get<std::string>());
    }
}

// Little-endian writer.
class Bytes {
  public:
    void u8(uint32_t v) { out.push_back(static_cast<uint8_t>(v)); }
    void u16(uint32_t v) {
        // Low byte first, with u8 dropping the higher bits: 0x1234 is written as 34 12.
        u8(v);
        u8(v >> 8);
    }
    void i32(int32_t v) {
        // Made unsigned so that the shift below moves plain bits: -5 becomes FB FF FF FF.
        const auto u = static_cast<uint32_t>(v);
        u16(u);
        u16(u >> 16);
    }
    void raw(const std::string& s) { out.insert(out.end(), s.begin(), s.end()); }
    void pos(const GeoLocation& p) {
        i32(p.longitude);
        i32(p.latitude);
    }
    std::vector<uint8_t> out;
};

// Writes no step count. The caller has to write it earlier: a walk link right before the steps, a
// bus link in its header ahead of the stops.
void writeSteps(Bytes& b, const std::vector<TestStep>& steps) {
    for (const TestStep& s : steps) {
        b.pos(s.pos);
        b.u8(s.direct);
        b.u8(s.guide);
        // The length is in bytes, not characters, so a Chinese character in UTF-8 counts as three.
        b.u16(static_cast<uint32_t>(s.text.size()));
        b.raw(s.text);
    }
}

void writeShape(Bytes& b, const TestShape& shape) {
    b.pos(shape.start);
    b.pos(shape.end);
    // A count of 0 or more replaces the real number, so a test can announce more or fewer deltas
    // than follow.
    b.i32(shape.count >= 0 ? shape.count : static_cast<int32_t>(shape.deltas.size()));
    for (auto [dLon, dLat] : shape.deltas) {
        // The cast keeps the two's complement bits of a negative delta: -2 is written as FE FF.
        b.u16(static_cast<uint16_t>(dLon));
        b.u16(static_cast<uint16_t>(dLat));
    }
}

void writeLink(Bytes& b, const TestLink& link) {
    if (const auto* walk = std::get_if<TestWalkLink>(&link)) {
        b.u8(static_cast<uint8_t>(walk->letter));
        b.u16(static_cast<uint32_t>(walk->steps.size()));
        writeSteps(b, walk->steps);
        b.i32(walk->length);
        b.i32(walk->time);
        writeShape(b, walk->shape);
        // A walk name has a one-byte length, so it must stay within 255 bytes; a bus name gets two
        // bytes.
        b.u8(static_cast<uint32_t>(walk->name.size()));
        b.raw(walk->name);
    } else if (const auto* bus = std::get_if<TestBusLink>(&link)) {
        b.u8(static_cast<uint8_t>(bus->letter));
        b.u8(static_cast<uint32_t>(bus->id.size()));
        b.raw(bus->id);
        // Both counts stand in the header before the name, while the stops and steps themselves
        // follow only after length and time.
        b.u8(static_cast<uint32_t>(bus->stops.size()));
        b.u16(static_cast<uint32_t>(bus->steps.size()));
        b.u16(static_cast<uint32_t>(bus->name.size()));
        b.raw(bus->name);
        b.i32(bus->length);
        b.i32(bus->time);
        for (const TestStop& stop : bus->stops) {
            b.u8(static_cast<uint32_t>(stop.id.size()));
            b.raw(stop.id);
            b.u16(static_cast<uint32_t>(stop.name.size()));
            b.raw(stop.name);
            b.pos(stop.pos);
        }
        writeSteps(b, bus->steps);
        writeShape(b, bus->shape);
    } else {
        // The one alternative left is TestLetter, so this std::get cannot throw for a link that
        // holds a value.
        b.u8(static_cast<uint8_t>(std::get<TestLetter>(link).letter));
    }
}

}  // namespace

int CalcEventLog::dealCalcRouteFinish() {
    return note(kRGEventCalcRouteFinish);
}

int CalcEventLog::dealCalcRouteFail() {
    return note(kRGEventCalcRouteFail);
}

int CalcEventLog::dealCalcRouteNetFail() {
    return note(kRGEventCalcRouteNetFail);
}

int CalcEventLog::note(uint16_t id) {
    m_ids.push_back(id);
    return 1;
}

std::vector<uint16_t> CalcEventLog::delivered() {
    // Must come before the ids are taken: events still waiting on the main queue reach m_ids only
    // while it is settled.
    pellox::foundation::settleMainQueue();
    std::vector<uint16_t> ids = std::move(m_ids);
    // A moved-from vector has no specified content; clearing it makes the next call start from an
    // empty log.
    m_ids.clear();
    return ids;
}

std::vector<std::string> WalkBusCaseNames(const std::string& prefix) {
    std::vector<std::string> names;
    std::error_code error;
    // With the error argument a folder that cannot be opened yields no entries instead of an
    // exception, and the check on empty names below reports it.
    for (const auto& entry : std::filesystem::directory_iterator(casesDir() / "replies", error)) {
        const std::string stem = entry.path().stem().string();
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        if (stem.rfind(prefix, 0) == 0) names.push_back(stem);
    }
    // Directory iteration has no specified order; sorting keeps the case order the same between
    // runs.
    std::sort(names.begin(), names.end());
    EXPECT_FALSE(names.empty()) << "no " << prefix << "* replies in $PELLOX_WALKBUS";
    return names;
}

WalkBusCase LoadWalkBusCase(const std::string& name) {
    WalkBusCase c;
    c.name = name;
    std::ifstream bin(casesDir() / "replies" / (name + ".bin"), std::ios::binary);
    std::ifstream truth(casesDir() / "truth" / (name + ".json"));
    EXPECT_TRUE(bin && truth) << "walk and bus case " << name << " missing in $PELLOX_WALKBUS";
    // ASSERT cannot be used in a function that returns a value, so the failure is recorded above
    // and a case with only its name is returned.
    if (!bin || !truth) return c;
    c.bytes.assign(std::istreambuf_iterator<char>(bin), std::istreambuf_iterator<char>());
    c.truth = json::parse(truth);
    return c;
}

void ExpectWalkMatchesTruth(const std::vector<WalkData>& routes, const RouteCalcInfo& request,
                            const json& truth) {
    expectHead(request, truth);
    const json& t = truth.at("routes");
    ASSERT_EQ(routes.size(), t.size());
    for (size_t r = 0; r < routes.size(); ++r) {
        SCOPED_TRACE("route " + std::to_string(r));
        EXPECT_EQ(routes[r].iChildCnt, t[r].at("childCnt").get<int32_t>());
        EXPECT_EQ(routes[r].iWalkDistance, t[r].at("walkDistance").get<int32_t>());
        EXPECT_EQ(routes[r].iTotalPlayTime, t[r].at("totalPlayTime").get<int32_t>());
        expectSteps(routes[r].walkRouteDetailList, t[r].at("steps"));
        expectShapes(routes[r].walkRouteNoteList, t[r].at("shapes"), "shape");
    }
}

void ExpectBusMatchesTruth(const std::vector<BusData>& routes, const RouteCalcInfo& request,
                           const json& truth) {
    expectHead(request, truth);
    const json& t = truth.at("routes");
    ASSERT_EQ(routes.size(), t.size());
    for (size_t r = 0; r < routes.size(); ++r) {
        SCOPED_TRACE("alternative " + std::to_string(r));
        const BusData& bus = routes[r];
        EXPECT_EQ(bus.iChildCnt, t[r].at("childCnt").get<int32_t>());
        EXPECT_EQ(bus.iWalkDistance, t[r].at("walkDistance").get<int32_t>());
        EXPECT_EQ(bus.iTotalPlayTime, t[r].at("totalPlayTime").get<int32_t>());
        EXPECT_EQ(bus.strName, t[r].at("name").get<std::string>());
        expectSteps(bus.routeAllDetailInfos, t[r].at("steps"));
        const json& stops = t[r].at("stops");
        ASSERT_EQ(bus.busStopInfos.size(), stops.size());
        for (const auto& [key, list] : bus.busStopInfos) {
            // JSON object keys are strings, so stop key 0 is looked up as "0". A missing key
            // throws, and with equal sizes this shows that both sides have the same keys.
            const json& ts = stops.at(std::to_string(key));
            ASSERT_EQ(list.size(), ts.size()) << "stops under " << key;
            for (size_t k = 0; k < list.size(); ++k) {
                EXPECT_EQ(list[k].strStopID, ts[k].at("id").get<std::string>());
                EXPECT_EQ(list[k].strStopName, ts[k].at("name").get<std::string>());
                EXPECT_EQ(list[k].stopPos, location(ts[k].at("pos")));
            }
        }
        const json& notes = t[r].at("notes");
        ASSERT_EQ(bus.busRouteNoteList.size(), notes.size());
        for (const auto& [key, shapes] : bus.busRouteNoteList)
            expectShapes(shapes, notes.at(std::to_string(key)), "shapes under " + std::to_string(key));
    }
}

std::vector<uint8_t> EncodeReply(const std::string& address, const std::string& name,
                                 const std::vector<std::vector<TestLink>>& routes) {
    Bytes b;
    // Head of the reply: return code, then address and name with two-byte lengths, then the route
    // count in one byte, which limits a reply to 255 routes.
    b.u8(0);
    b.u16(static_cast<uint32_t>(address.size()));
    b.raw(address);
    b.u16(static_cast<uint32_t>(name.size()));
    b.raw(name);
    b.u8(static_cast<uint32_t>(routes.size()));
    for (const auto& links : routes) {
        b.u8(static_cast<uint32_t>(links.size()));
        for (const TestLink& link : links) writeLink(b, link);
    }
    return b.out;
}

}  // namespace guidetest
