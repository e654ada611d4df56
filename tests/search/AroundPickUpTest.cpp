// The around searches and the pick-up search against the reference server.
#include <gtest/gtest.h>

#include "SearchServerCase.h"
#include "engine/config/Config.h"
#include "overlay/manager/BMKOverlayMng.h"
#include "overlay/popup/BMKPopupOverlay.h"
#include "overlay/search/BMKSrcOverlay.h"
#include "search/around/MinTypeSearchManger.h"
#include "search/hub/SrchServerIF.h"
#include "search/pickup/PickUpSrch.h"

namespace searchtest {
namespace {

// The centre and the page size come from request(). With mintype and activity both 0, the caller
// sets searchName as the thing to look for.
SearchReq around(int32_t mintype, int32_t activity, int32_t page = 1) {
    SearchReq r = request("", page);
    r.mintype = mintype;
    r.activety = activity;
    r.radois = 20000;
    return r;
}

class AroundPickUpTest : public ServerCase {
  protected:
    // The manager may have no list to give, and an empty one then stands in so that tests can read
    // the size without a null check. Otherwise the reference is to the manager's own list, which
    // the next search can change.
    const std::vector<SearchRslt>& aroundList() {
        static const std::vector<SearchRslt> none;
        const auto* list = MinTypeSearchManger::Instance()->search_getMinTypeSearchReult();
        return list ? *list : none;
    }
    const std::vector<SearchRslt>& pickUpList() {
        static const std::vector<SearchRslt> none;
        const auto* list = PickUpSrch::Instance()->search_getpickUpSearchReult();
        return list ? *list : none;
    }
    // The first place of the server whose name is the text.
    nlohmann::json named(const std::string& name) {
        for (const auto& p : places()["places"])
            if (p["name"] == name) return p;
        // A null value means that no place has this name, so the caller has to check for it before
        // reading fields.
        return nullptr;
    }
};

TEST_F(AroundPickUpTest, ACategorySearchSendsMapUnitsAndFindsTheCategoryNearby) {
    EXPECT_EQ((Heard{kSrchAroundMinType, 0, true}), search(kSrchAroundMinType, around(0x1000, 0)));
    // The category is sent in decimal, so 0x1000 becomes 4096, and page 1 with 32 places to a page
    // becomes pageinfo=1,32.
    EXPECT_EQ((std::vector<std::string>{std::string("10030001pos=1072000000,367777468&pageinfo=1,32&what=mintype:4096"
                                                    "&range=radius:20000&key=") +
                                        UPF_Config_GetServiceKey() + "&vercode=98"}),
              requests(kAround));
    ASSERT_EQ(32u, aroundList().size());
    // Carries the distance of the place before, so that the loop proves the list runs from near to
    // far.
    uint32_t last = 0;
    for (const SearchRslt& r : aroundList()) {
        const nlohmann::json p = place(r.poiid);
        // Only the bits under 0xF000 name the category searched for: a code of 0x1234 would match
        // 0x1000, whatever its lower bits say.
        EXPECT_EQ(0x1000u, r.ulClassCode & 0xF000u) << r.poiName;
        EXPECT_EQ(p["lon"].get<int32_t>(), r.location.iLongitude);  // map units as given
        EXPECT_EQ(p["lat"].get<int32_t>(), r.location.iLatitude);
        EXPECT_LE(last, r.dist);
        EXPECT_LE(r.dist, 20000u);
        last = r.dist;
    }
    // The total counts what the server found and not what was fetched, so it can be larger than
    // the page of 32.
    EXPECT_LE(32, MinTypeSearchManger::Instance()->search_getMinTypeSrchTotalNum());

    // The same again from the kept list; the next page appended.
    EXPECT_EQ((Heard{kSrchAroundMinType, 0, true}), search(kSrchAroundMinType, around(0x1000, 0)));
    // Still one request after two searches, which shows that the second was answered without the
    // server.
    EXPECT_EQ(1u, requests(kAround).size());
    // Code 7 with success tells an appended page from a fresh list, which gives 0. The list grows
    // from 32 to 64.
    EXPECT_EQ((Heard{kSrchAroundMinType, 7, true}), search(kSrchAroundMinType, around(0x1000, 0, 2)));
    EXPECT_EQ(64u, aroundList().size());

    // An activity search at the same centre replaces the list.
    EXPECT_EQ((Heard{kSrchAroundActivity, 0, true}), search(kSrchAroundActivity, around(0, 1)));
    EXPECT_NE(std::string::npos, requests(kAround).back().find("&what=activity:1&range=radius:20000"));
    ASSERT_FALSE(aroundList().empty());
    for (const SearchRslt& r : aroundList()) EXPECT_EQ(1, place(r.poiid)["activity"].get<int>()) << r.poiName;
    EXPECT_EQ(1, requestAs<SearchReq>(SrchServerIF::getLastSearchReq(kSrchAroundMinType))->activety);  // one list for the three kinds

    // A name around the centre.
    SearchReq byName = around(0, 0);
    byName.searchName = "城北站";
    EXPECT_EQ((Heard{kSrchAroundName, 0, true}), search(kSrchAroundName, byName));
    // The name is sent as percent-encoded UTF-8, three bytes for each of its characters, so 城
    // becomes %E5%9F%8E.
    EXPECT_NE(std::string::npos, requests(kAround).back().find("&what=name:%E5%9F%8E%E5%8C%97%E7%AB%99&"));
    ASSERT_EQ(1u, aroundList().size());
    EXPECT_EQ("城北站", aroundList()[0].poiName);

    // The bubble of the only result opens with its popup, under overlay kind 11.
    BMKOverlayMng& overlays = BMKOverlayMng::Instance();
    EXPECT_EQ(3, SrchServerIF::Srch_openPaoPao_index_admin(kSrchAroundName, 0, false));
    const std::shared_ptr<BMKOverlayBase>& popup = overlays.popupOverlay().baseOverlay();
    ASSERT_NE(nullptr, popup);
    EXPECT_EQ("城北站", popup->strTitle());
    // The cast to a reference throws if the popup is of another type, so a wrong overlay fails the
    // test here.
    EXPECT_EQ(kSrchAroundName, dynamic_cast<const BMKSrcOverlay&>(*popup).iType());
    ASSERT_NE(nullptr, overlays.getBubbleOverlayData(11));
    // The overlay manager is shared, so the bubble and its popup are both taken away again, and
    // the bubble's data must be gone afterwards.
    SrchServerIF::clearSrchPoiDraw(kSrchAroundName);
    overlays.deleteOverlayPopup();
    EXPECT_EQ(nullptr, overlays.getBubbleOverlayData(11));
}

TEST_F(AroundPickUpTest, AroundRepliesWithoutPlacesFail) {
    // Message 2 from the server arrives as code 6, whereas a search that merely finds no place, as
    // the next one does, arrives as code 2. Both count as failed.
    ASSERT_TRUE(fault(kAround, {{"fault", "message"}, {"message", 2}}));
    EXPECT_EQ((Heard{kSrchAroundMinType, 6, false}), search(kSrchAroundMinType, around(0x1000, 0)));
    SearchReq far = around(0x1000, 0);
    // The longitude moves from 1072000000 to 1172000000, far more than the radius of 20000 could
    // reach.
    far.location.iLongitude += 100000000;  // far outside the city
    EXPECT_EQ((Heard{kSrchAroundMinType, 2, false}), search(kSrchAroundMinType, far));
    EXPECT_TRUE(aroundList().empty());
}

TEST_F(AroundPickUpTest, InitialsTypedForANameFindAroundWhatItsCharactersFind) {
    struct Case {
        const char* characters;
        const char* initials;
        size_t atLeast;
    };
    // The last two cases differ only in case, so capital initials must find the same places. An
    // atLeast of 1 also marks a name that only one place bears.
    const Case cases[] = {{"明德美食广场", "mdmsgc", 1}, {"烤鸭店", "kyd", 2}, {"烤鸭店", "KYD", 2}};
    for (const Case& c : cases) {
        std::vector<std::vector<std::string>> lists;
        // The characters are searched first, so lists[0] holds their result and lists[1] that of
        // the initials. Comparing the two checks the order of the places as well.
        for (const char* name : {c.characters, c.initials}) {
            SearchReq byName = around(0, 0);
            byName.searchName = name;
            EXPECT_EQ((Heard{kSrchAroundName, 0, true}), search(kSrchAroundName, byName)) << name;
            std::vector<std::string> names;
            for (const SearchRslt& r : aroundList()) names.push_back(r.poiName);
            lists.push_back(names);
        }
        EXPECT_EQ(lists[0], lists[1]) << c.initials;
        EXPECT_LE(c.atLeast, lists[1].size()) << c.initials;
        if (c.atLeast == 1) EXPECT_EQ(std::vector<std::string>{c.characters}, lists[1]);
    }
}

TEST_F(AroundPickUpTest, APickedPlaceIsKeptUntilAnotherIsPicked) {
    const nlohmann::json station = named("城北站");
    ASSERT_FALSE(station.is_null());
    SearchReq pick = request("城北站", 0);
    pick.pageInfo = {0, 0};
    // The point is the station's own position, so the reply can be compared with the server's
    // record of it.
    pick.location = {station["lon"].get<int32_t>(), station["lat"].get<int32_t>()};
    pick.radois = 20000;
    EXPECT_EQ((Heard{kSrchPickUp, 0, true}), search(kSrchPickUp, pick));
    // Neither the radius nor the page is part of this request, although both are set in pick.
    EXPECT_EQ(std::string("10030003pos=") + std::to_string(pick.location.iLongitude) + "," +
                  std::to_string(pick.location.iLatitude) + "&what=name:%E5%9F%8E%E5%8C%97%E7%AB%99&key=" +
                  UPF_Config_GetServiceKey() + "&vercode=98",
              requests(kPoint).back());
    ASSERT_EQ(1u, pickUpList().size());
    const SearchRslt& got = pickUpList()[0];
    EXPECT_EQ("城北站", got.poiName);
    EXPECT_EQ(station["address"].get<std::string>(), got.addrName);
    EXPECT_EQ(station["post_code"].get<std::string>(), got.postName);
    EXPECT_EQ(station["tele_num"].get<std::string>(), got.telNum);
    EXPECT_EQ(pick.location.iLongitude, got.location.iLongitude);
    // A picked place carries no id, so it cannot be looked up by one as the around results are.
    // The checks above compare its fields with the station's record instead.
    EXPECT_EQ(0, got.poiid);

    // The same place again: from the kept list.
    EXPECT_EQ((Heard{kSrchPickUp, 0, true}), search(kSrchPickUp, pick));
    EXPECT_EQ(1u, requests(kPoint).size());

    // Asked again (a later page is sent) and nothing found: the kept place stays.
    SearchReq again = pick;
    // The changed start page is what gets past the kept place here, as the position and name are
    // the same as before.
    again.pageInfo.startPage = 1;
    // Message 1 arrives as code 2, and this failure must not empty the list.
    ASSERT_TRUE(fault(kPoint, {{"fault", "message"}, {"message", 1}}));
    EXPECT_EQ((Heard{kSrchPickUp, 2, false}), search(kSrchPickUp, again));
    EXPECT_EQ(1u, pickUpList().size());

    // Another place: the only entry; a reply without a name gives an address alone.
    SearchReq other = pick;
    // One map unit is enough to make it another place, so a request is sent and its result
    // replaces the kept entry instead of joining it.
    other.location.iLongitude += 1;
    ASSERT_TRUE(fault(kPoint, {{"fault", "omit"}, {"key", "poi_name"}}));
    EXPECT_EQ((Heard{kSrchPickUp, 0, true}), search(kSrchPickUp, other));
    ASSERT_EQ(1u, pickUpList().size());
    EXPECT_EQ("", pickUpList()[0].poiName);
    EXPECT_EQ(station["address"].get<std::string>(), pickUpList()[0].addrName);
}

}  // namespace
}  // namespace searchtest
