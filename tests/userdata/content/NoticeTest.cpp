// Notices: the first one of a fetch judged by level, code and frequency on an injected
// clock; the flags and events of every fetch.
#include <gtest/gtest.h>

#include <string>

#include "ContentServerCase.h"
#include "engine/config/Config.h"
#include "engine/settings/EDBSettingSlot.h"
#include "userdata/content/ContentService.h"
#include "userdata/content/QJCommendService.h"

namespace {

using contenttest::ContentCase;
using contenttest::kNoon;
namespace Slot = EDBSettingSlot;

// kNoon is an exact multiple of 3600, so the division gives hour 490278 with nothing cut off.
constexpr int kHour = static_cast<int>(kNoon / 3600);

nlohmann::json notice(int level, int code, int frequency) {
    return {{"title", "新版本"}, {"url", "http://127.0.0.1/app"}, {"description", "更省电"},
            {"code", code}, {"level", level}, {"tip_frequency", frequency}};
}

template <typename... T>
nlohmann::json A(T... items) {
    // json::array makes a list even of a single notice, so a one-item case is still served as a
    // list.
    return nlohmann::json::array({items...});
}

class NoticeTest : public ContentCase {
  protected:
    void SetUp() override {
        ContentCase::SetUp();
        // Set after the base SetUp, which puts the real clock back.
        pellox::content::setClockForTest([] { return kNoon; });
        service_ = std::make_unique<QJCommendService>(*settings_);
    }
    void TearDown() override {
        // A running fetch uses the channel, the settings and the event callback, so it is joined
        // before the base class takes them down.
        service_->joinFetches();
        ContentCase::TearDown();
    }
    void fetch() {
        ASSERT_TRUE(service_->requestCommendInfFromService());
        // The fetch runs on its own thread; after the join its flags, slots and events are final
        // and can be checked without waiting.
        service_->joinFetches();
    }
    int slot(int n) { return settings_->edb_db_get_single_val(n); }

    std::unique_ptr<QJCommendService> service_;
};

TEST_F(NoticeTest, FirstNoticeIsJudgedByLevelCodeAndFrequency) {
    struct Case {
        const char* name;
        nlohmann::json items;
        int lastCode, lastHour;
        bool shown;
        int codeAfter, hourAfter;
    };
    // Level 2 goes by hours since the last showing: 23 is under the frequency of 24, 24 is enough.
    // A last hour in the future counts as 0, so kHour hours have passed: enough for 24, too few
    // for kHour + 1, and the slot then stays at 0. Level 28 goes by code and leaves the hour
    // alone: 6 after 5 is shown, 5 after 5 is not. A level 2 showing records its code too, so a
    // level 28 notice with that code is not shown again.
    const Case cases[] = {
        {"level 2 after 23 h", A(notice(2, 7, 24)), 0, kHour - 23, false, 0, kHour - 23},
        {"level 2 after 24 h", A(notice(2, 7, 24)), 0, kHour - 24, true, 7, kHour},
        {"level 2, clock gone back", A(notice(2, 7, 24)), 0, kHour + 5, true, 7, kHour},
        {"level 2, clock gone back, frequency past the hours", A(notice(2, 7, kHour + 1)), 0, kHour + 5, false, 0, 0},
        {"level 28, code already shown", A(notice(28, 5, 0)), 5, 0, false, 5, 0},
        {"level 28, newer code", A(notice(28, 6, 0)), 5, 0, true, 6, 0},
        {"level 28 after a level 2 of that code", A(notice(28, 7, 0)), 7, kHour, false, 7, kHour},
        {"other level", A(notice(0, 9, 0)), 0, 0, false, 0, 0},
        {"only the first is judged", A(notice(0, 9, 0), notice(28, 10, 0)), 0, 0, false, 0, 0},
        {"no level", A(nlohmann::json{{"title", "x"}, {"code", 11}}), 0, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events().clear();
        // Both slots are written in every round, because a shown notice changes them for the next
        // one.
        settings_->edb_db_set_single_val_type(c.lastCode, Slot::Int::LastRecommendCode);
        settings_->edb_db_set_single_val_type(c.lastHour, Slot::Int::LastRecommendHour);
        ASSERT_TRUE(knob("10100002", {{"fault", "items"}, {"items", c.items}}));
        fetch();
        EXPECT_EQ(c.shown ? 1 : 0, events().count("engine", EVENT_ID_RECOMMEND_APP));
        EXPECT_EQ(c.shown, service_->IsHasFlag());
        EXPECT_EQ(c.codeAfter, slot(Slot::Int::LastRecommendCode));
        EXPECT_EQ(c.hourAfter, slot(Slot::Int::LastRecommendHour));
        // The rating prompt follows each fetch, whether or not a notice was shown.
        EXPECT_EQ(1, events().count("engine", EVENT_ID_APPRAISE_PROMPT));
        ASSERT_TRUE(service_->CommendInf());
        // Only the first notice is judged, but the whole list is kept.
        EXPECT_EQ(c.items.size(), service_->CommendInf()->size());
    }
}

TEST_F(NoticeTest, SampleNoticesAreReadWhole) {
    EXPECT_TRUE(service_->IsHasFlag());  // until a fetch clears it
    fetch();
    EXPECT_EQ((std::vector<std::string>{std::string("10100002") + UPF_Config_GetServiceKey() + "/98"}),
              requests("10100002"));
    auto list = service_->CommendInf();
    ASSERT_TRUE(list);
    ASSERT_EQ(3u, list->size());
    EXPECT_EQ("停车助手", (*list)[0].title);
    EXPECT_EQ("cn.pellox.park", (*list)[0].package);
    EXPECT_EQ(24, (*list)[0].iFrequency);
    EXPECT_EQ(28, (*list)[1].iLevel);
    // Level 2 never shown before: shown now.
    EXPECT_EQ(1, events().count("engine", EVENT_ID_RECOMMEND_APP));
}

TEST_F(NoticeTest, FailedFetchShowsNothingAndStillAsksAboutRating) {
    const nlohmann::json faults[] = {{{"fault", "drop"}, {"count", -1}},
                                     {{"fault", "garbage"}, {"count", -1}},
                                     {{"reply_status", 500}, {"count", -1}}};
    for (const nlohmann::json& fault : faults) {
        SCOPED_TRACE(fault.dump());
        events().clear();
        ASSERT_TRUE(knob("10100002", fault));
        fetch();
        EXPECT_FALSE(service_->IsHasFlag());
        // After a failed fetch there is no list at all, rather than an empty one.
        EXPECT_FALSE(service_->CommendInf());
        EXPECT_EQ(0, events().count("engine", EVENT_ID_RECOMMEND_APP));
        EXPECT_EQ(1, events().count("engine", EVENT_ID_APPRAISE_PROMPT));
        ASSERT_TRUE(server_.clear());
    }
}

TEST_F(NoticeTest, OneFetchAtATime) {
    ASSERT_TRUE(server_.hold(true));
    ASSERT_TRUE(service_->requestCommendInfFromService());
    EXPECT_TRUE(service_->isRequesting());
    // Once the server holds the request, the first fetch is certainly under way when the second is
    // tried. The hold must be lifted before the join, which would otherwise wait for a reply that
    // is kept back.
    ASSERT_TRUE(server_.waitFor("rrp", "held", 1, 10000));
    EXPECT_FALSE(service_->requestCommendInfFromService());
    ASSERT_TRUE(server_.hold(false));
    service_->joinFetches();
    EXPECT_FALSE(service_->isRequesting());
    // The refused call sent nothing.
    EXPECT_EQ(1u, requests("10100002").size());
}

}  // namespace
