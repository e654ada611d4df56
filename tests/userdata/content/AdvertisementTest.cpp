// Advertisements: the list request for the screen, new ids stored with their pictures
// (at most five), what is shown next, and the showings reported back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "ContentServerCase.h"
#include "engine/config/Config.h"
#include "engine/settings/EDBSettingSlot.h"
#include "userdata/content/Advertisement.h"
#include "userdata/content/ContentService.h"

namespace {

using contenttest::ContentCase;
namespace Slot = EDBSettingSlot;

// Returns an empty text when the file cannot be opened, for example with the environment variable
// unset.
std::string cityFile(const std::string& relative) {
    const char* city = std::getenv("PELLOX_SAMPLECITY");
    std::ifstream in(std::string(city ? city : "") + "/" + relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class AdvertisementTest : public ContentCase {
  protected:
    // The base must be set up first: the manager is built from *settings_, which is dereferenced
    // here.
    void SetUp() override {
        ContentCase::SetUp();
        store_ = std::make_unique<AdvertisementEDB>(dataFile(AdvertisementEDB::kFileName));
        ads_ = std::make_unique<AdvertisementManger>(*store_, *settings_);
    }
    // A missing setting reads as empty. It is distinct from "1", the value that stands for no
    // advertisement next.
    std::string shownNext() { return settings_->edb_db_get_single_val_str(Slot::Str::StartupAdId).value_or(""); }
    void storeAd(const std::string& id, int count = 0) {
        AdvertisementInfo info;
        info.ID = id;
        info.title = "stored " + id;
        info.imageData = cityFile("content/ads/ad3.png");
        info.count = count;
        // An ASSERT leaves just this helper, not the test that called it; the test goes on with
        // the failure recorded.
        ASSERT_TRUE(store_->db_AdvertisementEDB_insert_data(info));
    }
    int pictureGets() {
        int n = 0;
        // Only requests for pictures are counted; the list request has another path. The default
        // array makes the count 0 when the reply has no messages.
        for (const auto& m : server_.received("http").value("messages", nlohmann::json::array()))
            n += m.get<std::string>().find("/content/ads/") != std::string::npos ? 1 : 0;
        return n;
    }
    nlohmann::json item(const std::string& id, const std::string& icon) {
        return {{"id", id}, {"name", "广告 " + id}, {"show_time", 2500}, {"icon", icon}};
    }

    // Members are destroyed in reverse order, so the manager goes before the store it was built
    // on.
    std::unique_ptr<AdvertisementEDB> store_;
    std::unique_ptr<AdvertisementManger> ads_;
};

TEST_F(AdvertisementTest, RequestCarriesTheScreenBelowTheStatusBarAndThePosition) {
    pellox::content::ContentLinks links;
    links.screenWidthPx = 640;
    links.screenHeightPx = 1136;
    links.matchedPosition = [](int32_t* lon, int32_t* lat) {
        *lon = 1072000000;  // 116.319444...°
        *lat = 367777468;   // 39.906409...°
        return true;
    };
    pellox::content::setContentLinks(links);
    // The height is reduced by 40, from 1136 to 1096, and the width stays. The position is given
    // latitude first with six decimals: 367777468 / 9216000 = 39.9064093, sent as 39.906409, and
    // 1072000000 / 9216000 = 116.319444. The comma between them is escaped as %2C.
    EXPECT_EQ(std::string("10070102") + UPF_Config_GetServiceKey() +
                  "/640/1096?limit=1&loc=39.906409%2C116.319444",
              ads_->dealUrl());
}

TEST_F(AdvertisementTest, NewIdIsStoredWithItsPictureAndNamedNext) {
    ASSERT_TRUE(ads_->getAdvList());
    EXPECT_EQ("ad1", shownNext());
    auto stored = store_->db_AdvertisementEDB_get_one_allInfo("ad1");
    ASSERT_TRUE(stored);
    EXPECT_EQ("春季自驾游", stored->title);
    EXPECT_EQ(3000, stored->showTime);
    EXPECT_EQ(0, stored->count);
    // The picture's bytes are stored unchanged, as the server's file has them.
    EXPECT_EQ(cityFile("content/ads/ad1.png"), stored->imageData);
    EXPECT_EQ(1, pictureGets());

    // Known now: not downloaded again, still named.
    settings_->edb_db_set_single_str_val_type("1", Slot::Str::StartupAdId);
    ASSERT_TRUE(ads_->getAdvList());
    EXPECT_EQ("ad1", shownNext());
    EXPECT_EQ(1, pictureGets());
}

TEST_F(AdvertisementTest, SixthAdEvictsTheOldest) {
    // These take the places 1 to 5, which is the full number.
    for (const char* id : {"a", "b", "c", "d", "e"}) storeAd(id);
    // The new id has quotes and a Chinese character, so it must survive both the JSON list and the
    // database statements.
    ASSERT_TRUE(knob("10070102", {{"fault", "items"},
                                  {"items", nlohmann::json::array({item("新 \"f\"", server_.url("http", "/content/ads/ad2.png"))})}}));
    ASSERT_TRUE(ads_->getAdvList());
    EXPECT_EQ("新 \"f\"", shownNext());
    // "a" at place 1 is dropped and the others move down by one, "b" from 2 to 1 and "e" from 5 to
    // 4; the new one takes the free place 5.
    EXPECT_EQ((std::vector<std::pair<std::string, int>>{{"b", 1}, {"c", 2}, {"d", 3}, {"e", 4}, {"新 \"f\"", 5}}),
              store_->order());
    EXPECT_FALSE(store_->db_AdvertisementEDB_isAbsent("新 \"f\""));
    EXPECT_TRUE(store_->db_AdvertisementEDB_isAbsent("a"));
}

TEST_F(AdvertisementTest, PictureThatCannotBeStoredShowsNothingNext) {
    struct Case {
        const char* name;
        nlohmann::json knob;
    };
    const Case cases[] = {
        {"dead picture", {{"fault", "dead_picture"}}},
        {"no picture", {{"fault", "items"}, {"items", nlohmann::json::array({item("x", server_.url("http", "/echo"))})}}},
        {"not on the web", {{"fault", "items"}, {"items", nlohmann::json::array({item("x", "file:///etc/passwd")})}}},
        {"item without an icon", {{"fault", "omit"}, {"key", "icon"}, {"index", 0}}},
        {"no items", {{"fault", "items"}, {"items", nlohmann::json::array()}}},
        {"garbage", {{"fault", "garbage"}}},
        {"server down", {{"fault", "drop"}, {"count", -1}}},
        {"a list with status 500", {{"reply_status", 500}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A name is put in before each case, so that "1" afterwards shows the failed call took it
        // away. Otherwise an advertisement without a stored picture could stay named.
        settings_->edb_db_set_single_str_val_type("ad9", Slot::Str::StartupAdId);
        ASSERT_TRUE(knob("10070102", c.knob));
        EXPECT_FALSE(ads_->getAdvList());
        EXPECT_EQ("1", shownNext());
        // A failure at the picture must not leave a row behind: the id would then count as known
        // and its picture would not be fetched again.
        EXPECT_EQ(0, store_->db_AdvertisementEDB_cnt());
        // Clears the fault, so that a case is not met by the one before it.
        ASSERT_TRUE(server_.clear());
    }
    // A cut picture does not decode either.
    ASSERT_TRUE(server_.command({{"cmd", "service"}, {"code", "pictures"}, {"fault", "cut"}}).value("ok", false));
    EXPECT_FALSE(ads_->getAdvList());
    EXPECT_EQ(0, store_->db_AdvertisementEDB_cnt());
}

TEST_F(AdvertisementTest, ShowingsOfflineAreReportedOnceThenReset) {
    storeAd("ad1", 3);
    storeAd("ad2", 0);
    ASSERT_TRUE(knob("10100004", {{"fault", "drop"}, {"count", -1}}));
    ads_->postToServerAdvCount();
    // The report did not get through, so the 3 showings stay counted for the next attempt.
    EXPECT_EQ(3, store_->db_AdvertisementEDB_get_one_allInfo("ad1")->count);
    ASSERT_TRUE(server_.clear());

    ads_->postToServerAdvCount();
    // One request for two stored advertisements: "ad2" has no showings and is left out. The count
    // goes back to 0 once the report is accepted.
    EXPECT_EQ((std::vector<std::string>{"10100004ad1?count=3"}), requests("10100004"));
    EXPECT_EQ(0, store_->db_AdvertisementEDB_get_one_allInfo("ad1")->count);
    ads_->postToServerAdvCount();
    // With the count at 0 the third call sends nothing, so showings are not reported twice.
    EXPECT_EQ(1u, requests("10100004").size());
}

}  // namespace
