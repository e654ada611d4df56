// The recommended-apps list page by page, and the store switch.
#include <gtest/gtest.h>

#include <string>

#include "ContentServerCase.h"
#include "engine/config/Config.h"
#include "engine/settings/EDBSettingSlot.h"
#include "userdata/content/UIAppStoreManger.h"

namespace {

using contenttest::ContentCase;

// The page size is given as 12 whatever the number of entries, so a caller can build a page that
// is shorter than it claims.
nlohmann::json page(int number, int pages, int entries) {
    nlohmann::json data = nlohmann::json::array();
    for (int i = 0; i < entries; ++i)
        data.push_back({{"id", i}, {"size", 2.5}, {"name", "应用"}, {"slogan", "s"}, {"icon", "icons/app1.png"},
                        {"version", "1.0"}, {"developer", "d"}, {"download", "apps/1"}});
    return {{"pageinfo", {{"per_page", 12}, {"number", number}, {"num_pages", pages}}}, {"data", data}};
}

class AppStoreTest : public ContentCase {
  protected:
    void SetUp() override {
        ContentCase::SetUp();
        store_ = std::make_unique<UIAppStoreManger>(*settings_);
    }
    void TearDown() override {
        // Loads run in the background, so they have to end before the base takes down what they
        // use.
        store_->joinLoads();
        ContentCase::TearDown();
    }
    // Tells whether a load was started, not whether it succeeded; the outcome is seen in the
    // events and the list.
    bool load(int number) {
        const bool started = store_->sendSoreRUL(number);
        store_->joinLoads();
        return started;
    }
    size_t entries() {
        std::vector<Store_Info> list;
        int now = 0;
        // Gives 0 both for an empty list and when the call reports that there is no data.
        return store_->getStoreData_nowPage(&list, &now) ? list.size() : 0;
    }
    bool pageKnob(const nlohmann::json& value) { return knob("appstore", {{"fault", "items"}, {"items", value}}); }

    std::unique_ptr<UIAppStoreManger> store_;
};

TEST_F(AppStoreTest, PagesLoadInTurnUntilTheLast) {
    ASSERT_TRUE(load(1));
    EXPECT_EQ(1, events().count("bridge", EVENT_ID_RECOMMEND_LIST_LOADED));
    EXPECT_FALSE(store_->isMax());
    EXPECT_TRUE(store_->isHaveMorePage());
    std::vector<Store_Info> list;
    int now = 0;
    ASSERT_TRUE(store_->getStoreData_nowPage(&list, &now));
    ASSERT_EQ(12u, list.size());
    EXPECT_EQ(1, now);
    const std::string base = UPF_Config_GetAppStoreURL();
    EXPECT_EQ(1001, list[0].iId);
    EXPECT_EQ("峦汐公交", list[0].name);
    // The server sends relative paths; the base address is put in front of the icon and of the
    // download.
    EXPECT_EQ(base + "icons/app1.png", list[0].icon);
    EXPECT_EQ(base + "apps/1001", list[0].download);
    EXPECT_TRUE(server_.waitFor("http", "messages", 1, 1000,
                                "GET /appstore/store/api/apps/categories/IOSNAVI_RECOMMEND/?pageinfo=1,12"));

    EXPECT_FALSE(store_->sendSoreRUL(1));  // loaded already
    // Called without the helper, so that the load is still running when the same page is asked for
    // again.
    EXPECT_TRUE(store_->sendSoreRUL(2));
    EXPECT_FALSE(store_->sendSoreRUL(2));  // one load at a time
    // Page 2 has to be in before page 3 is asked for, because a request during a load is refused.
    store_->joinLoads();
    ASSERT_TRUE(load(3));
    // The pages add up: page 1 brought 12 entries, and with page 2 just as full the last one
    // brings 6, 12 + 12 + 6 = 30.
    EXPECT_EQ(30u, entries());
    EXPECT_TRUE(store_->isMax());
    EXPECT_FALSE(store_->isHaveMorePage());
    EXPECT_FALSE(store_->sendSoreRUL(4));
}

TEST_F(AppStoreTest, ShortOrLastPageEndsTheList) {
    // Page 1 of 3 with 5 entries where 12 make a full page: the short page ends the list although
    // the server announces two more.
    ASSERT_TRUE(pageKnob(page(1, 3, 5)));
    ASSERT_TRUE(load(1));
    EXPECT_TRUE(store_->isMax());
    EXPECT_FALSE(store_->sendSoreRUL(2));
    // Clearing also lifts the end mark; without that the next load would be refused.
    store_->clearData();
    EXPECT_EQ(0u, entries());

    // The other way to the end: a full page whose number equals the number of pages. It also shows
    // that a load need not begin with page 1.
    ASSERT_TRUE(pageKnob(page(3, 3, 12)));
    ASSERT_TRUE(load(3));
    EXPECT_TRUE(store_->isMax());
    EXPECT_EQ(12u, entries());
}

// A list cleared while a page loads (its screen gone) takes nothing of that page, and the
// next screen's first page loads again.
TEST_F(AppStoreTest, APageLoadedAfterAClearIsDropped) {
    // Held until the clear: a page that came first would be taken before it.
    ASSERT_TRUE(server_.hold(true, "http"));
    ASSERT_TRUE(store_->sendSoreRUL(1));
    // Waits until the request has reached the server. Clearing earlier could come before the load
    // was really under way.
    ASSERT_TRUE(server_.waitFor("http", "messages", 1, 20000, "IOSNAVI_RECOMMEND"));
    store_->clearData();
    ASSERT_TRUE(server_.hold(false, "http"));
    // The held reply arrives now and the load runs to its end, so the checks below see the final
    // state and not a load still waiting.
    store_->joinLoads();
    EXPECT_EQ(0u, entries());
    EXPECT_FALSE(store_->isLoading());
    // Dropping the page is silent: no event tells a screen that is gone about a list it no longer
    // has.
    EXPECT_EQ(0, events().count("bridge", EVENT_ID_RECOMMEND_LIST_LOADED));
    ASSERT_TRUE(load(1)) << "page 1 is not taken as loaded";
    EXPECT_EQ(12u, entries());
    EXPECT_EQ(1, events().count("bridge", EVENT_ID_RECOMMEND_LIST_LOADED));
}

TEST_F(AppStoreTest, BadPagesFailAndMayBeAskedAgain) {
    nlohmann::json missing = page(1, 3, 12);
    // The fifth entry loses a required key, so four good entries stand before it.
    missing["data"][4].erase("developer");
    nlohmann::json noData = page(1, 3, 12);
    noData.erase("data");
    // In order: a page number above the number of pages, a reply without entries, entries that are
    // not a list, and the entry without its key.
    const nlohmann::json cases[] = {page(3, 2, 12), noData, nlohmann::json{{"data", 1}}, missing};
    int failures = 0;
    for (const auto& value : cases) {
        SCOPED_TRACE(value.dump().substr(0, 80));
        store_->clearData();
        ASSERT_TRUE(pageKnob(value));
        ASSERT_TRUE(load(1));
        // The events add up over the rounds, so the expected number rises from 1 to 4, one failure
        // for each case.
        EXPECT_EQ(++failures, events().count("bridge", EVENT_ID_RECOMMEND_LIST_FAILED));
    }
    EXPECT_EQ(4u, entries());  // entries before the one without a key stay
    EXPECT_EQ(0, events().count("bridge", EVENT_ID_RECOMMEND_LIST_LOADED));
    // No clearing comes before this, so it is the failed load itself that left page 1 open to
    // another request. The bad reply was served once; this one brings a good page.
    ASSERT_TRUE(load(1));  // the page was not taken as loaded
    EXPECT_EQ(1, events().count("bridge", EVENT_ID_RECOMMEND_LIST_LOADED));
}

TEST_F(AppStoreTest, SwitchHidesTheListOnlyWhenTheServerSaysTrue) {
    // Until the server has answered, the list counts as locked.
    EXPECT_TRUE(store_->getStoreLockIsLocked());  // never answered
    EXPECT_TRUE(store_->sendqjStoreIsLockURL());
    EXPECT_EQ((std::vector<std::string>{std::string("10070201qjstore/") + UPF_Config_GetServiceKey() + "/98/91"}),
              requests("10070201"));
    EXPECT_FALSE(store_->getStoreLockIsLocked());  // the sample server answers "false"

    struct Case {
        const char* reply;
        bool locked;
    };
    // "no" stands between two "true" replies, so the switch is seen to change in both directions.
    for (const Case& c : {Case{"true", true}, Case{"no", false}, Case{"true", true}, Case{"", true}}) {
        SCOPED_TRACE(c.reply);
        ASSERT_TRUE(knob("10070201", {{"fault", "body"}, {"text", c.reply}}));
        EXPECT_TRUE(store_->sendqjStoreIsLockURL());
        EXPECT_EQ(c.locked, store_->getStoreLockIsLocked());
    }
    // A failed reply is no answer: its body ("false") does not unlock the list.
    for (const nlohmann::json& fault : {nlohmann::json{{"fault", "drop"}, {"count", -1}},
                                        nlohmann::json{{"reply_status", 500}, {"count", -1}}}) {
        SCOPED_TRACE(fault.dump());
        ASSERT_TRUE(server_.clear());
        ASSERT_TRUE(knob("10070201", fault));
        // A failed request returns false and leaves the last answer in force. The replies above
        // ended locked, so a wrongly used "false" would show in the next check.
        EXPECT_FALSE(store_->sendqjStoreIsLockURL());
        EXPECT_TRUE(store_->getStoreLockIsLocked());
    }
}

}  // namespace
