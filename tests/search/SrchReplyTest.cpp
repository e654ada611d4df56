// The replies, names, sectors, outcome states and request pieces of the place searches,
// without a server.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "edbfixture/TempFolder.h"
#include "engine/config/Config.h"
#include "search/around/MinTypeSearchManger.h"
#include "search/hub/SearchInside.h"
#include "search/hub/SrchKeyAppend.h"
#include "search/hub/SrchReply.h"
#include "search/name/NameSearchManger.h"

namespace {

int32_t parseList(const std::string& body, bool degrees = true, bool suggestions = true,
                  SrchPlaceReply* out = nullptr) {
    SrchPlaceReply ignored;
    return Srch_ParsePlaceList(body.data(), body.size(), degrees, suggestions, {1000000, 1000000},
                               out ? out : &ignored);
}

TEST(SrchReplyTest, PlaceListRepliesGiveTheirOutcomes) {
    struct Case {
        const char* body;
        int32_t code;
    };
    // The message number picks the branch: 0 is a list, 1 nothing found, 2 suggestions, and other
    // numbers are unexpected. A list needs both all_size and an array in data, or it is
    // unreadable; a zero size or an empty array means nothing found. Elements that are not
    // objects, as in [7,"x",null], do not spoil the list. An empty body counts as nothing found.
    const Case cases[] = {
        {"", kSrchNothingFound},
        {"<html>busy</html>", kSrchUnreadable},
        {"[0]", kSrchUnreadable},
        {"{}", kSrchUnreadable},
        {R"({"message":"0"})", kSrchUnreadable},
        {R"({"message":1})", kSrchNothingFound},
        {R"({"message":3})", kSrchUnexpected},
        {R"({"message":-1})", kSrchUnexpected},
        {R"({"message":0,"data":[{}]})", kSrchUnreadable},
        {R"({"message":0,"all_size":5})", kSrchUnreadable},
        {R"({"message":0,"all_size":5,"data":{}})", kSrchUnreadable},
        {R"({"message":0,"all_size":5,"data":[]})", kSrchNothingFound},
        {R"({"message":0,"all_size":0,"data":[{}]})", kSrchNothingFound},
        {R"({"message":0,"all_size":1,"data":[{}]})", kSrchNewList},
        {R"({"message":0,"all_size":1,"data":[7,"x",null]})", kSrchNewList},
        {R"({"message":2})", kSrchNothingFound},
        {R"({"message":2,"suggest":{}})", kSrchUnreadable},
        {R"({"message":2,"suggest":[]})", kSrchUnreadable},
        {R"({"message":2,"suggest":{"suggest_group":[]}})", kSrchNothingFound},
        {R"({"message":2,"suggest":{"suggest_group":[{"admin_code":1},{}]}})", kSrchSuggestions},
    };
    for (const Case& c : cases) EXPECT_EQ(c.code, parseList(c.body)) << c.body;
    // The around search has no suggestions.
    EXPECT_EQ(kSrchUnexpected, parseList(R"({"message":2,"suggest":{"suggest_group":[{}]}})", false, false));
}

TEST(SrchReplyTest, PlacesAreReadWithTheirUnitsAndCappedTotal) {
    SrchPlaceReply out;
    ASSERT_EQ(kSrchNewList,
              parseList(R"({"message":0,"all_size":500,"data":[{"id":7,"min_type":4352,"poi_name":"甲","lon":116.5,
                 "lat":-39.25,"address":"乙","post_code":"100001","distance":1234,"tele_num":"010"},
                 {"lon":1e300,"lat":"x","id":1.5,"distance":-1}]})",
                        true, true, &out));
    // The reply says 500 but the total stops at 128. It is not the number of places held, which is
    // 2 here.
    EXPECT_EQ(128, out.total);
    ASSERT_EQ(2u, out.places.size());
    const SearchRslt& a = out.places[0];
    EXPECT_EQ(7, a.poiid);
    EXPECT_EQ(4352u, a.ulClassCode);
    EXPECT_EQ("甲", a.poiName);
    // One degree is 9216000 units, so 116.5 gives 1073664000 and -39.25 gives -361728000.
    EXPECT_EQ(1073664000, a.location.iLongitude);
    EXPECT_EQ(-361728000, a.location.iLatitude);  // truncated toward zero
    EXPECT_EQ("乙", a.addrName);
    EXPECT_EQ("100001", a.postName);
    EXPECT_EQ(1234u, a.dist);
    EXPECT_EQ("010", a.telNum);
    // Values out of range or of another type leave their fields empty.
    const SearchRslt& b = out.places[1];
    EXPECT_EQ(0, b.location.iLongitude);
    EXPECT_EQ(0, b.location.iLatitude);
    EXPECT_EQ(0, b.poiid);

    SrchPlaceReply units;
    ASSERT_EQ(kSrchNewList, parseList(R"({"message":0,"all_size":1,"data":[{"lon":1072000001,"lat":367777467}]})",
                                      false, false, &units));
    // With degrees false the numbers are already in units and pass unchanged. The last digit would
    // be lost in a single-precision float, whose steps are 64 at this size.
    EXPECT_EQ(1072000001, units.places[0].location.iLongitude);
    EXPECT_EQ(367777467, units.places[0].location.iLatitude);

    SrchPlaceReply cities;
    ASSERT_EQ(kSrchSuggestions,
              parseList(R"({"message":2,"suggest":{"suggest_group":[{"admin_code":130100,"count":3,
                 "province":"燕山省","city":"清河市"},{"admin_code":130200,"province":"燕山省"}]}})",
                        true, true, &cities));
    ASSERT_EQ(2u, cities.suggestions.size());
    EXPECT_EQ(130100, cities.suggestions[0].admin_code);
    EXPECT_EQ(3, cities.suggestions[0].count);
    EXPECT_EQ("清河市", cities.suggestions[0].city);
    EXPECT_EQ("", cities.suggestions[1].city);
}

TEST(SrchReplyTest, PointRepliesKeepOnlyTheKeysTheyHold) {
    const std::string found = R"({"message":0,"address":"甲路1号","tele_num":5})";
    SrchPointReply r = Srch_ParsePointReply(found.data(), found.size());
    EXPECT_EQ(SrchPointReply::kFound, r.kind);
    EXPECT_FALSE(r.poiName);
    EXPECT_EQ("甲路1号", r.address.value_or(""));
    EXPECT_FALSE(r.telNum);  // not a text
    struct Case {
        const char* body;
        SrchPointReply::Kind kind;
    };
    // A reply without a message is unreadable even when it holds a name. An empty body is
    // unreadable here, where the list parser calls it nothing found.
    const Case cases[] = {{"", SrchPointReply::kUnreadable},
                          {"nope", SrchPointReply::kUnreadable},
                          {R"({"poi_name":"a"})", SrchPointReply::kUnreadable},
                          {R"({"message":1})", SrchPointReply::kNothing},
                          {R"({"message":4})", SrchPointReply::kUnexpected}};
    for (const Case& c : cases) EXPECT_EQ(c.kind, Srch_ParsePointReply(c.body, strlen(c.body)).kind) << c.body;

    std::string name;
    for (int k = 0; k < 200; ++k) name += "名";  // 600 bytes
    const std::string longName = R"({"message":0,"poi_name":")" + name + "\"}";
    r = Srch_ParsePointReply(longName.data(), longName.size());
    // Each character takes 3 bytes and 170 * 3 = 510; one more would end at 513, past the limit,
    // so the cut falls between characters.
    EXPECT_EQ(510u, r.poiName.value_or("").size());  // 170 whole characters
}

TEST(SrchReplyTest, LongNamesAreCutAtACommaOrAWholeCharacter) {
    // A word, a bracket and parts of six bytes, each followed by a comma: commas at
    // 15, 22, ... 246, 253 within the first 255 bytes.
    std::string parts = "ABCDEFGH(";
    for (int k = 0; k < 45; ++k) parts += "part" + std::to_string(10 + k) + ",";
    ASSERT_GT(parts.size(), 300u);
    ASSERT_EQ(',', parts[246]);
    ASSERT_EQ(',', parts[253]);
    // One comma is not enough for a cut at a comma, so this name falls back to whole characters: 2
    // + 84 * 3 = 254 bytes, as the next character would end at 257.
    std::string oneComma = "x,";
    while (oneComma.size() < 300) oneComma += "东座";
    std::string noComma = "B";
    while (noComma.size() < 300) noComma += "东座";
    const std::string exact255 = "a,b," + std::string(251, 'c');
    struct Case {
        std::string name;
        std::string cut;
    };
    // With two or more commas in the first 255 bytes, the cut is at the one before the last and a
    // closing bracket is added. The long list has its last two at 246 and 253, so 246 bytes and
    // the bracket remain. A name of exactly 255 bytes is already cut: its commas are at 1 and 3,
    // which leaves "a)".
    const Case cases[] = {
        {"城北站", "城北站"},
        {parts, parts.substr(0, 246) + ")"},
        {exact255, "a)"},
        {oneComma, oneComma.substr(0, 254)},  // whole characters, no bracket
        {noComma, noComma.substr(0, 253)},
        {std::string("\xFF\xFE ok"), ""},
        {std::string(254, 'z') + "\xE4\xB8", std::string(254, 'z')},
    };
    for (const Case& c : cases) EXPECT_EQ(c.cut, Srch_CutListName(c.name)) << c.name.substr(0, 20);
}

TEST(SrchReplyTest, DirectionSectorsRunClockwiseFromNorth) {
    const SrchLocation centre{1072000000, 367777468};
    struct Case {
        int32_t east, north, sector;
    };
    // Eight sectors of 45 degrees count up from 0 at north: east is 2, south 4, west 6. The offset
    // 100, 1000 lies about 6 degrees off north and stays in 0. A place at the centre itself has no
    // direction and gets 2, the same as due east.
    const Case cases[] = {{0, 1000, 0},  {1000, 1000, 1},  {1000, 0, 2},   {1000, -1000, 3}, {0, -1000, 4},
                          {-1000, -1000, 5}, {-1000, 0, 6}, {-1000, 1000, 7}, {0, 0, 2},        {100, 1000, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.sector, Srch_DirectionSector(centre, {centre.iLongitude + c.east, centre.iLatitude + c.north}))
            << c.east << "," << c.north;
}

// The characters are removed, not replaced, so the text on both sides joins up. Multi-byte
// characters pass whole. A keyword made up of removed characters becomes empty, which a caller has
// to expect.
TEST(SrchReplyTest, KeywordsLoseTheCharactersTheServiceCannotTake) {
    EXPECT_EQ("abc", NameSearchManger::srch_poi_filter_name("a b&c"));
    EXPECT_EQ("城北站", NameSearchManger::srch_poi_filter_name("城北 站&"));
    EXPECT_EQ("", NameSearchManger::srch_poi_filter_name(" ?/ "));
    EXPECT_EQ("", NameSearchManger::srch_poi_filter_name("%\\ ,\"&#+?/=\r\n\t\v"));
    EXPECT_EQ("a-b_c.d", NameSearchManger::srch_poi_filter_name("a-b_c.d"));
}

TEST(SrchReplyTest, ManagerCodesBecomeStatesAndKindsOverlayKinds) {
    struct Case {
        int32_t code, state;
        bool success;
    };
    // Several codes share a state: 1 becomes 0, 12 becomes 11, 4 becomes 6 and -1 becomes 10.
    const Case cases[] = {{0, 0, true}, {1, 0, true},  {7, 7, true},   {11, 11, true}, {12, 11, true},
                          {2, 2, false}, {3, 3, false}, {4, 6, false},  {6, 6, false},  {5, 5, false},
                          {8, 8, false}, {10, 10, false}, {-1, 10, false}};
    for (const Case& c : cases) {
        // Both start with values the call must overwrite, so an output left unset fails the test.
        int32_t state = -5;
        bool success = !c.success;
        ASSERT_TRUE(SearchInside::stateOfCode(c.code, &state, &success)) << c.code;
        EXPECT_EQ(c.state, state) << c.code;
        EXPECT_EQ(c.success, success) << c.code;
    }
    int32_t state = 0;
    bool success = false;
    // Code 9 has no state, and the return value is what tells the caller so.
    EXPECT_FALSE(SearchInside::stateOfCode(9, &state, &success));

    // Kinds 1, 2 and 3 share overlay 11, and a kind without an overlay, such as -1 or 99, gives 0.
    const int32_t overlay[][2] = {{0, 10}, {1, 11}, {2, 11}, {3, 11}, {4, 0}, {11, 13}, {12, 0}, {13, 12}, {14, 0},
                                  {-1, 0}, {99, 0}};
    for (const auto& k : overlay) EXPECT_EQ(k[1], SearchInside::srchTypeChangeOverLayType(k[0])) << k[0];
}

TEST(SrchReplyTest, TheKeyPartGoesOnlyWhereItFits) {
    edbfixture::TempFolder folder;
    const std::string config = folder.file("PelloxConfig");
    std::ofstream(config) << "$SERVICEKEY,0123456789abcdef0123456789ABCDEF\n";
    // The configuration is shared by the whole process, so it is emptied before the load and again
    // at the end; a key left behind would reach later tests.
    UPF_Config_Reset();
    ASSERT_EQ(0, UPF_Config_Load(config.c_str(), folder.path().c_str()));

    char buffer[kSrchRequestSize] = "10030006pos=1,2";
    size_t length = strlen(buffer);
    // The length goes in as the end of the text and comes back as the new end.
    Srch_AppendKeyVercode(buffer, &length);
    EXPECT_STREQ("10030006pos=1,2&key=0123456789abcdef0123456789ABCDEF&vercode=98", buffer);
    EXPECT_EQ(strlen(buffer), length);

    // 1000 bytes: the 37 bytes of the key part do not fit.
    std::string text(1000, 'a');
    memcpy(buffer, text.c_str(), text.size() + 1);
    length = text.size();
    Srch_AppendKeyVercode(buffer, &length);
    // The part goes in whole or not at all: "&key=" and the 32 characters of the key make the 37
    // bytes, and neither text nor length changes.
    EXPECT_EQ(1000u, length);
    EXPECT_EQ(text, buffer);

    UPF_Config_Reset();
}

}  // namespace
