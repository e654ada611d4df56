// Truncated and corrupt drive route replies: every one ends as "no route" or as the route
// handed over before the fault, never in a crash or a model with a dangling index.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "RouteReplyFiles.h"
#include "guide/parse/DriveParse.h"

namespace guidetest {
namespace {

// The reply stores numbers with the low byte first. at() throws when the offset is outside the
// bytes, so a wrong offset shows up as a test failure and not as a stray write.
void putU16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b.at(at) = static_cast<uint8_t>(v);
    b.at(at + 1) = static_cast<uint8_t>(v >> 8);
}

void putU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) b.at(at + static_cast<size_t>(k)) = static_cast<uint8_t>(v >> (8 * k));
}

// Offsets inside a present guide-point record.
constexpr size_t kRecordFirstNode = 12;
// The first node's two 4-byte coordinates end at byte 19. A 2-byte count of further nodes follows,
// then their offsets from byte 22 on. These positions count from the start of the record, as
// recordOffset() gives it.
constexpr size_t kRecordFurtherNodes = 20;
constexpr size_t kRecordFirstDelta = 22;
// Header fields.
constexpr size_t kHeaderMid = 2;
// The sizes and table offsets patched here are 4-byte fields at odd places in the header, so they
// are written byte by byte and not through a cast pointer.
constexpr size_t kHeaderAll = 6;
constexpr size_t kHeaderLetters = 11;
constexpr size_t kHeaderSummary = 15;

// Keeps the parser's return value next to what the host was told. The parser is gone when
// parseWhole returns, so the tests look only at the host.
struct Outcome {
    int answer = 0;
    RecordingHost host;
};

// Gives the parser the bytes in a single call. The host has to outlive the parser, which holds a
// pointer to it, hence the Outcome made by the caller.
void parseWhole(const std::vector<uint8_t>& bytes, Outcome* out) {
    DriveParse parser(&out->host);
    std::vector<uint8_t> copy = bytes;  // exactly the bytes, so a read past them is caught
    out->answer = parser.ParseRequestData_size_data(copy.data(), copy.size());
}

// A cut reply looks like one still on its way, so the answer stays 1 and nothing completes. Before
// midSize() bytes there is no route; from there on there is one with just the first part's guide
// points. Where the first part is the whole reply, no cut gets that far and no route may appear.
TEST(DriveParseFaults, EveryTruncationEndsWithoutARouteOrWithTheFirstPart) {
    struct Case {
        const char* name;
        size_t step;  // every byte of the small replies; of the long one, every 13th
    };
    for (const Case& c : {Case{"city_fastest", 1}, Case{"edges", 1}, Case{"long", 13}}) {
        SCOPED_TRACE(c.name);
        const RouteCase reply = LoadRouteCase(c.name);
        for (size_t cut = 0; cut < reply.bytes.size(); cut += c.step) {
            std::vector<uint8_t> prefix(reply.bytes.begin(),
                                        reply.bytes.begin() + static_cast<std::ptrdiff_t>(cut));
            Outcome out;
            parseWhole(prefix, &out);
            ASSERT_EQ(out.answer, 1) << "cut at " << cut;
            ASSERT_EQ(out.host.completions, 0);
            if (cut < reply.midSize()) {
                ASSERT_EQ(out.host.handOvers, 0) << "cut at " << cut;
            } else {
                ASSERT_EQ(out.host.handOvers, 1) << "cut at " << cut;
                ASSERT_EQ(out.host.stored->m_RouteGuideInfoList.size(), reply.firstPartGuides());
            }
        }
    }
}

// One way to damage a reply. The function gets the copy to change and the undamaged case, which
// knows where the records are.
struct Corruption {
    const char* what;
    std::function<void(std::vector<uint8_t>&, const RouteCase&)> apply;
};

TEST(DriveParseFaults, ACorruptFirstPartLeavesNoRoute) {
    const std::vector<Corruption> corruptions = {
        {"first part larger than the reply",
         [](auto& b, const auto& r) { putU32(b, kHeaderMid, r.allSize() + 1); }},
        {"first part inside the header", [](auto& b, const auto&) { putU32(b, kHeaderMid, 20); }},
        {"text table past the first part",
         [](auto& b, const auto&) { putU32(b, kHeaderLetters, 0xFFFFFFF0u); }},
        {"text count past the table", [](auto& b, const auto&) { putU16(b, 27, 0xFFFF); }},
        {"summary past its size", [](auto& b, const auto&) { putU32(b, kHeaderSummary, 10); }},
        {"no guide points",
         [](auto& b, const auto& r) { putU32(b, r.truth["layout"]["guideHead"].template get<size_t>(), 0); }},
        {"negative guide count",
         [](auto& b, const auto& r) {
             // As a signed 32-bit count this is -1.
             putU32(b, r.truth["layout"]["guideHead"].template get<size_t>(), 0xFFFFFFFFu);
         }},
        {"guide count the reply cannot hold",
         [](auto& b, const auto& r) {
             // The largest signed count passes a check for negative values; only comparing it with
             // the bytes there are shows that it is impossible.
             putU32(b, r.truth["layout"]["guideHead"].template get<size_t>(), 0x7FFFFFFF);
         }},
        {"shape past the first part",
         [](auto& b, const auto& r) { putU16(b, r.recordOffset(0) + kRecordFurtherNodes, 0xFFFF); }},
        {"shape leaves the coordinate range",
         [](auto& b, const auto& r) {
             // The first coordinate starts at 2147483647, so an offset of 1 would leave the 32-bit
             // range. Overflow of a signed number is undefined in C++, so the parser has to see it
             // before adding.
             putU32(b, r.recordOffset(0) + kRecordFirstNode,
                    static_cast<uint32_t>(std::numeric_limits<int32_t>::max()));
             putU16(b, r.recordOffset(0) + kRecordFirstDelta, 1);
         }},
    };
    const RouteCase reply = LoadRouteCase("city_shortest");
    // The damage must hit a reply with a second part, or nothing would be left to receive and
    // ignore.
    ASSERT_LT(reply.midSize(), reply.allSize());
    for (const Corruption& c : corruptions) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = reply.bytes;
        c.apply(bytes, reply);
        Outcome out;
        parseWhole(bytes, &out);
        // The answer 1 keeps the transfer going, so a caller cannot read the failure from it. The
        // host's return code and bParseFailed carry it.
        EXPECT_EQ(out.answer, 1) << "the rest is received and ignored";
        EXPECT_EQ(out.host.handOvers, 0);
        EXPECT_EQ(out.host.returnCode, RouteRequest::kNoRoute) << "the outcome stays no route";
        EXPECT_TRUE(out.host.result.bParseFailed);
    }
}

TEST(DriveParseFaults, AnEnlargedMapRecordShorterThanItsSizeFieldIsMalformed) {
    const RouteCase reply = LoadRouteCase("edges");
    // The second guide point: 22 bytes up to its shape, a 6-byte step, then the map.
    const size_t mapSize = reply.recordOffset(1) + 22 + 6;
    // The map's size includes the two bytes of the size field itself. With 0 or 1 the end of the
    // record would lie before the end of that field, and skipping to it would move the reader
    // backwards.
    for (uint16_t size : {0, 1}) {
        std::vector<uint8_t> bytes = reply.bytes;
        putU16(bytes, mapSize, size);
        Outcome out;
        parseWhole(bytes, &out);
        EXPECT_EQ(out.host.handOvers, 0) << "size " << size;
    }
}

TEST(DriveParseFaults, ACorruptRestKeepsTheRouteAsHandedOver) {
    const RouteCase reply = LoadRouteCase("long");
    // The number of guide points in the first part is also the index of the first record of the
    // rest.
    const size_t firstRest = reply.firstPartGuides();
    const std::vector<Corruption> corruptions = {
        {"shape past the reply",
         [&](auto& b, const auto& r) { putU16(b, r.recordOffset(firstRest) + kRecordFurtherNodes, 0xFFFF); }},
        {"more guide points announced than sent",
         [](auto& b, const auto& r) {
             // The count sits in the first part, yet the route is still handed over. The 40
             // missing points are noticed only when the rest is read.
             putU32(b, r.truth["layout"]["guideHead"].template get<size_t>(),
                    static_cast<uint32_t>(r.guides() + 40));
         }},
        {"the last record cut short",
         [](auto& b, const auto&) {
             // The total size in the header is lowered with the bytes. Otherwise the parser would
             // go on waiting for the last byte and not read the short record at all.
             b.pop_back();
             putU32(b, kHeaderAll, static_cast<uint32_t>(b.size()));
         }},
    };
    for (const Corruption& c : corruptions) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = reply.bytes;
        c.apply(bytes, reply);
        Outcome out;
        parseWhole(bytes, &out);
        EXPECT_EQ(out.answer, 1);
        EXPECT_EQ(out.host.handOvers, 1);
        EXPECT_EQ(out.host.completions, 0);
        // The code goes back to kNoRoute although the stored route stays, so the two have to be
        // judged apart.
        EXPECT_EQ(out.host.returnCode, RouteRequest::kNoRoute) << "the control reports the rest failed";
        EXPECT_EQ(out.host.result.ulParseStatus, RouteCalcResultInfo::kFirstPartParsed);
        const DriveDataRoute& route = *out.host.stored;
        // Records of the rest that were read before the fault must not show up: the route is
        // already shared, and the points a reader sees have to be the first part's.
        ASSERT_EQ(route.m_RouteGuideInfoList.size(), firstRest);
        for (size_t g = 0; g < firstRest; ++g) {
            EXPECT_EQ(route.m_RouteGuideInfoList[g].ulToRouteStartDist,
                      reply.truth["guides"][g]["toStartDist"].get<uint32_t>());
        }
        // The index lists by kind must not run ahead of the points either, or a reader would
        // follow an index to a point that was not added.
        for (int kind = 0; kind < kUseKindCount; ++kind) {
            for (uint32_t index : route.m_RouteGuidePosIndexList[kind]) EXPECT_LT(index, firstRest);
        }
        ExpectModelConsistent(route);
    }
}

// Makes no claim about which bytes still give a route, only that a route that was handed over is
// consistent. 0xFF turns counts and sizes very large, signed values negative and a one-byte text
// reference into 255, the one that names no text.
TEST(DriveParseFaults, AnyByteSetToAllOnesNeverBreaksTheModel) {
    for (const char* name : {"city_fastest", "edges"}) {
        SCOPED_TRACE(name);
        const RouteCase reply = LoadRouteCase(name);
        for (size_t at = 0; at < reply.bytes.size(); ++at) {
            std::vector<uint8_t> bytes = reply.bytes;
            bytes[at] = 0xFF;
            Outcome out;
            parseWhole(bytes, &out);
            if (out.host.stored) ExpectModelConsistent(*out.host.stored);
            // HasFailure stays true once set, so without the return each later byte would be
            // reported as well. The first one is the useful one.
            if (::testing::Test::HasFailure()) {
                ADD_FAILURE() << "byte " << at;
                return;
            }
        }
    }
}

}  // namespace
}  // namespace guidetest
