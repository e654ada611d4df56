// The name search against the reference server: the request text, the delivery to the
// newest delegate, the places as the server knows them, paging over the kept list, city
// suggestions, and faults on a next page.
#include <gtest/gtest.h>

#include "SearchServerCase.h"
#include "engine/config/Config.h"
#include "engine/os/Tuning.h"
#include "overlay/manager/BMKOverlayMng.h"
#include "overlay/search/BMKSrcOverlay.h"
#include "platform/foundation/RunLoop.h"
#include "search/hub/SearchInside.h"
#include "search/hub/SrchListManager.h"
#include "search/hub/SrchServerIF.h"
#include "search/name/NameSearchManger.h"

namespace searchtest {
namespace {

// A name with more branches than the total can report, so page 1 and page 2 are both full with 32
// rows.
constexpr const char* kChain = "乐客快餐";

class NameSearchTest : public ServerCase {
  protected:
    // A missing list is given as a shared empty one, so the returned reference is valid in both
    // cases. It refers to the manager's own list, so a test that compares across searches must
    // take a copy first.
    const std::vector<SearchRslt>& kept() {
        static const std::vector<SearchRslt> none;
        const auto* list = NameSearchManger::Instance()->search_getSearchReult();
        return list ? *list : none;
    }
    // Every result is the server's place of its id, nearest first.
    void expectServerPlaces(const std::vector<SearchRslt>& results) {
        // Starting at 0 lets the first distance pass, and equal neighbours are allowed; only a
        // place nearer than the one before it fails.
        uint32_t last = 0;
        for (const SearchRslt& r : results) {
            // The id is looked up in the server's own data and each field compared with it. The
            // assertion leaves only this helper, so the calling test runs on.
            const nlohmann::json p = place(r.poiid);
            ASSERT_FALSE(p.is_null()) << r.poiid;
            EXPECT_EQ(p["name"].get<std::string>(), r.poiName);
            EXPECT_EQ(p["min_type"].get<uint32_t>(), r.ulClassCode);
            EXPECT_EQ(p["lon"].get<int32_t>(), r.location.iLongitude);
            EXPECT_EQ(p["lat"].get<int32_t>(), r.location.iLatitude);
            EXPECT_EQ(p["address"].get<std::string>(), r.addrName);
            EXPECT_EQ(p["post_code"].get<std::string>(), r.postName);
            EXPECT_EQ(p["tele_num"].get<std::string>(), r.telNum);
            EXPECT_LE(last, r.dist);
            last = r.dist;
        }
    }
};

// Records the states it hears and gives back a fixed answer, so a test can see whether that answer
// lets a delegate registered earlier hear the outcome too.
class AnsweringDelegate : public SrchProtocol {
  public:
    explicit AnsweringDelegate(int answer) : answer_(answer) {}
    int srchNameSucessProtocol(int32_t state) override {
        states.push_back(state);
        return answer_;
    }
    std::vector<int32_t> states;

  private:
    int answer_;
};

TEST_F(NameSearchTest, AFilteredKeywordGoesOutExactlyAndOnlyTheNewestDelegateHears) {
    // The newest answers 0 and the older one would answer 1, yet the older is not asked: the
    // answer does not pass the outcome on.
    AnsweringDelegate older(1), newest(0);
    SrchProtocol lacking;  // has no operation of its own: passed over
    SrchServerIF::Srch_setSrchDelegate(&older);
    SrchServerIF::Srch_setSrchDelegate(&newest);
    SrchServerIF::Srch_setSrchDelegate(&lacking);
    auto r = std::make_unique<SearchReq>(request("城北 站&"));
    SrchServerIF::startSearchPOIInfo_reqInfo(kSrchName, std::move(r));
    // Waits on the newest delegate because the fixture's recorder is not told in this test. The
    // settling that follows gives a wrong second call the time to show itself.
    ASSERT_TRUE(pellox::foundation::waitOnMainUntil([&] { return !newest.states.empty(); }, 20000));
    settle();
    EXPECT_EQ(std::vector<int32_t>{0}, newest.states);
    EXPECT_TRUE(older.states.empty());
    EXPECT_TRUE(recorder_.heard.empty());
    // The delegates are locals, so they are taken out of the hub before they end.
    SrchServerIF::Srch_deallocSrchDelegate(&older);
    SrchServerIF::Srch_deallocSrchDelegate(&newest);
    SrchServerIF::Srch_deallocSrchDelegate(&lacking);

    // The whole text is compared, so the order of the fields counts as well, with latitude before
    // longitude. The space and the ampersand are gone from the keyword, and the three characters
    // left go out as nine escaped bytes.
    EXPECT_EQ((std::vector<std::string>{std::string("10030006pos=39.906409,116.319444&pageinfo=1,32&keyword=") +
                                        "%E5%9F%8E%E5%8C%97%E7%AB%99&key=" + UPF_Config_GetServiceKey() +
                                        "&vercode=98"}),
              requests(kName));
    ASSERT_EQ(1u, kept().size());
    EXPECT_EQ("城北站", kept()[0].poiName);
    expectServerPlaces(kept());
    EXPECT_EQ(1, SrchServerIF::getPOISearchResultTotalCount(kSrchName));
    // The station lies north-north-east of the centre.
    EXPECT_EQ(0, kept()[0].distPlayDir);
}

TEST_F(NameSearchTest, AChainOfMoreBranchesThanTheCapReports128) {
    EXPECT_EQ((Heard{kSrchName, 0, true}), search(kSrchName, request(kChain)));
    // The total is the capped number while the kept list holds only what was loaded: 32 of 128
    // after one page.
    EXPECT_EQ(128, NameSearchManger::Instance()->getNameSrchTotalNum());
    ASSERT_EQ(32u, kept().size());
    expectServerPlaces(kept());
    for (const SearchRslt& r : kept()) EXPECT_NE(std::string::npos, r.poiName.find(kChain));
    // Bubble places: index 40 is within the total but not loaded yet.
    EXPECT_EQ(4, SrchServerIF::Srch_openPaoPao_index_admin(kSrchName, 40, false));
    // Asking for place 40 with 32 rows loaded moves the position to 31, the last one there is.
    EXPECT_EQ(31, SrchServerIF::getPaoPaoNowPistion(kSrchName));
    // Places count from 0, so with a total of 128 the valid ones are 0 to 127. Below the range the
    // answer is 1 and above it 2, while 4 stands for a place inside the total that is not loaded.
    EXPECT_EQ(1, SrchServerIF::Srch_openPaoPao_index_admin(kSrchName, -1, false));
    EXPECT_EQ(2, SrchServerIF::Srch_openPaoPao_index_admin(kSrchName, 128, false));

    // A loaded index builds the bubbles of the kept list under overlay kind 10.
    EXPECT_EQ(0, SrchServerIF::Srch_openPaoPao_index_admin(kSrchName, 5, false));
    EXPECT_EQ(5, SrchServerIF::getPaoPaoNowPistion(kSrchName));
    // One bubble is built for each kept row, not just for the one opened, and each carries its
    // index in the list.
    const OverlayList* bubbles = BMKOverlayMng::Instance().getBubbleOverlayData(10);
    ASSERT_NE(nullptr, bubbles);
    ASSERT_EQ(32u, bubbles->size());
    // The cast gives null for an overlay of another type, which the assertion catches before the
    // fields are read.
    const auto* fifth = dynamic_cast<const BMKSrcOverlay*>((*bubbles)[5].get());
    ASSERT_NE(nullptr, fifth);
    EXPECT_EQ(kept()[5].poiName, fifth->strTitle());
    EXPECT_EQ(0x0D170000u | kept()[5].ulClassCode, fifth->ulClassCode());
    EXPECT_EQ(kSrchName, fifth->iType());
    EXPECT_EQ(5, fifth->dataIndex());
    EXPECT_EQ(SearchInside::Instance(), fifth->popupDelegate());
    SrchServerIF::clearSrchPoiDraw(kSrchName);
    // Clearing removes the whole set, so the manager gives null and not an empty list.
    EXPECT_EQ(nullptr, BMKOverlayMng::Instance().getBubbleOverlayData(10));
}

TEST_F(NameSearchTest, PagesComeFromTheKeptListOrTheServer) {
    struct Step {
        const char* what;
        SearchReq req;
        Heard heard;
        size_t kept;
        const char* sent;  // part of the request sent, or nullptr when none is sent
    };
    // A city changes the search and not just its page, so the list of 64 is replaced by a new
    // first page of 32.
    SearchReq city = request(kChain);
    city.cityCode = 110100;
    SearchReq moved = request(kChain);
    // The position belongs to the search too: one unit of latitude is enough for the kept list not
    // to be used again.
    moved.location.iLatitude += 1;
    SearchReq elsewhere3 = request("温泉山庄", 3);
    // The steps depend on their order, as each starts from the list the one before it left. Page 1
    // after page 2 is answered from the 64 kept rows without a request. Page 3 without a list asks
    // for all three pages at once, as one page of 3 * 32 = 96 rows.
    const Step steps[] = {
        {"page 1", request(kChain), {0, 0, true}, 32, "pageinfo=1,32"},
        {"page 2 appends", request(kChain, 2), {0, 7, true}, 64, "pageinfo=2,32"},
        {"page 1 again", request(kChain), {0, 0, true}, 64, nullptr},
        {"a city", city, {0, 0, true}, 32, "&range=city:110100"},
        {"one unit north", moved, {0, 0, true}, 32, "pageinfo=1,32"},
        {"only elsewhere", request("温泉山庄"), {0, 11, true}, 0, "pageinfo=1,32"},
        {"the same again", request("温泉山庄"), {0, 11, true}, 0, nullptr},
        {"page 3 of no list", elsewhere3, {0, 11, true}, 0, "pageinfo=1,96"},
    };
    for (const Step& s : steps) {
        // Counted before each step, so a step answered from the kept list can be told by the
        // unchanged number of requests.
        const size_t before = requests(kName).size();
        EXPECT_EQ(s.heard, search(kSrchName, s.req)) << s.what;
        EXPECT_EQ(s.kept, kept().size()) << s.what;
        const auto sent = requests(kName);
        if (s.sent) {
            ASSERT_EQ(before + 1, sent.size()) << s.what;
            EXPECT_NE(std::string::npos, sent.back().find(s.sent)) << s.what << ": " << sent.back();
        } else {
            EXPECT_EQ(before, sent.size()) << s.what;
        }
    }
    // Left by the last steps, whose search keeps no places but reports success with state 11: the
    // matches are given as cities with a count for each.
    const auto* cities = SrchServerIF::getPOISuggestSearchResult();
    ASSERT_NE(nullptr, cities);
    ASSERT_EQ(2u, cities->size());
    EXPECT_EQ(130100, (*cities)[0].admin_code);
    EXPECT_EQ(3, (*cities)[0].count);
    EXPECT_EQ("清河市", (*cities)[0].city);
    EXPECT_EQ(2, (*cities)[1].count);
}

TEST_F(NameSearchTest, AFailedNextPageLeavesTheKeptList) {
    // Shortened so that the case with a delay of 2500 ms runs past it without making the test
    // slow.
    pellox::tuning::override(pellox::search::kSearchTimeout.name, 1000);
    ASSERT_EQ((Heard{kSrchName, 0, true}), search(kSrchName, request(kChain)));
    // A copy, because kept() refers to the live list and would compare it with itself.
    const std::vector<SearchRslt> first = kept();
    struct Case {
        const char* what;
        nlohmann::json fault;
        int32_t state;
    };
    // The states tell the causes apart: 8 for an answer without usable data, 2 for an empty one, 3
    // when no whole answer came in time, and a state of its own for an error of the server.
    const Case cases[] = {
        {"garbage", {{"fault", "garbage"}}, 8},
        {"message 3", {{"fault", "message"}, {"message", 3}}, 6},
        {"no data", {{"fault", "omit"}, {"key", "data"}}, 8},
        {"empty data", {{"fault", "set"}, {"key", "data"}, {"value", nlohmann::json::array()}}, 2},
        {"drop (the channel tries twice)", {{"fault", "drop"}, {"count", 2}}, 3},
        {"cut (the channel tries twice)", {{"fault", "cut"}, {"count", 2}}, 3},
        {"delay past the time-out", {{"fault", "delay"}, {"delay_ms", 2500}}, 3},
        // The server failed: not said as a network that did not answer.
        {"error status", {{"fault", "status"}, {"status", 500}}, kSrchStateServerFailed},
        {"unavailable", {{"fault", "status"}, {"status", 503}}, kSrchStateServerFailed},
    };
    for (const Case& c : cases) {
        // The fault is set anew for every case and must be used up by that case's search, or it
        // would spoil the next one. That is why drop and cut are counted twice, once for each try.
        ASSERT_TRUE(fault(kName, c.fault)) << c.what;
        EXPECT_EQ((Heard{kSrchName, c.state, false}), search(kSrchName, request(kChain, 2))) << c.what;
        ASSERT_EQ(first.size(), kept().size()) << c.what;
        EXPECT_EQ(first.back().poiid, kept().back().poiid) << c.what;
        EXPECT_EQ(128, NameSearchManger::Instance()->getNameSrchTotalNum()) << c.what;
    }
    // The page still comes once the server answers.
    EXPECT_EQ((Heard{kSrchName, 7, true}), search(kSrchName, request(kChain, 2)));
    EXPECT_EQ(64u, kept().size());
}

TEST_F(NameSearchTest, InitialsOfThePinyinFindWhatTheCharactersFind) {
    ASSERT_EQ((Heard{kSrchName, 0, true}), search(kSrchName, request("博物馆")));
    std::vector<int32_t> museums;
    for (const SearchRslt& r : kept()) museums.push_back(r.poiid);
    // Counted from the server's own data, so the equality below also shows that all the places fit
    // into the first page.
    size_t named = 0;
    for (const nlohmann::json& p : places()["places"])
        named += p["name"].get<std::string>().find("博物馆") != std::string::npos;
    ASSERT_EQ(named, museums.size());
    ASSERT_FALSE(museums.empty());
    for (const char* initials : {"bwg", "BWG"}) {
        EXPECT_EQ((Heard{kSrchName, 0, true}), search(kSrchName, request(initials))) << initials;
        std::vector<int32_t> found;
        for (const SearchRslt& r : kept()) found.push_back(r.poiid);
        // The order must match as well as the ids. The initials go out as typed, in either case,
        // so it is the server that matches them to the names.
        EXPECT_EQ(museums, found) << initials;
        expectServerPlaces(kept());
        EXPECT_NE(std::string::npos, requests(kName).back().find(std::string("&keyword=") + initials))
            << initials;
    }
    // A keyword that names nothing gets the server's answer "nothing found", not a failure.
    for (const char* nothing : {"无此地名", "qqqq"}) {
        EXPECT_EQ((Heard{kSrchName, 2, false}), search(kSrchName, request(nothing))) << nothing;
    }
}

TEST_F(NameSearchTest, KeywordsThatCannotBeSentSendNothing) {
    // Nothing that can be sent is left of this keyword, which gives state 5. The long one below is
    // made of plain letters and fails by its length alone, with state 6.
    EXPECT_EQ((Heard{kSrchName, 5, false}), search(kSrchName, request(" ?/")));
    // Too long for the request buffer with its key part.
    EXPECT_EQ((Heard{kSrchName, 6, false}), search(kSrchName, request(std::string(1000, 'a'))));
    // Both were refused before a request went out, so the server has seen none.
    EXPECT_TRUE(requests(kName).empty());
}

TEST_F(NameSearchTest, LongNamesOfTheServerAreCut) {
    ASSERT_EQ((Heard{kSrchName, 0, true}), search(kSrchName, request("长名大厦")));
    ASSERT_EQ(2u, kept().size());
    for (const SearchRslt& r : kept()) {
        const std::string full = place(r.poiid)["name"].get<std::string>();
        ASSERT_GT(full.size(), 255u);
        EXPECT_LE(r.poiName.size(), 255u);
        if (full.find(',') != std::string::npos) {
            // Cut before the second-to-last comma of the first 255 bytes, then ")".
            const size_t last = full.rfind(',', 254);
            const size_t second = full.rfind(',', last - 1);
            EXPECT_EQ(full.substr(0, second) + ")", r.poiName);
        } else {
            // The start takes 4 * 3 + 1 = 13 bytes and 80 more characters of three bytes make 253.
            // One more would need 256, over the limit of 255, so the cut falls before it and
            // splits no character.
            EXPECT_EQ(full.substr(0, 253), r.poiName);  // "长名大厦B" and whole characters
        }
    }
}

}  // namespace
}  // namespace searchtest
