// Replacing the region and category tables from the server: the user copy is made on the
// first update and read from then on (after a restart too); a failed import leaves the
// table and its version as they were and still tells the screens.
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "CodeTableCase.h"
#include "edbfixture/Damage.h"
#include "engine/db/DataBaseTemplate.h"
#include "engine/db/StoreOpen.h"
#include "engine/os/UserNotice.h"
#include "search/codetables/CodeTableEvents.h"

namespace codetest {
namespace {

// Each code serves twice: options() sets the server's next replies for it, and requests() uses it
// as the prefix that picks its messages.
constexpr const char* kRegionCode = "10080001";
constexpr const char* kCategoryCode = "10090001";

class CodeTableUpdateTest : public CodeTableCase {};

TEST_F(CodeTableUpdateTest, HigherVersionsMakeTheUserCopyAndReplaceBothTables) {
    // Nothing to do for version 0 or the current one: no request, no event.
    EXPECT_FALSE(regions_->upDataAdrCode(0));
    // The packaged version is 3, so only 4 and above lead to a request.
    EXPECT_FALSE(regions_->upDataAdrCode(3));
    EXPECT_FALSE(categories_->upDataTypeCode(3));
    EXPECT_TRUE(requests(kRegionCode).empty());
    EXPECT_TRUE(events().empty());
    EXPECT_FALSE(userFileExists());

    EXPECT_EQ(0u, region(*regions_, 110107).key);  // the newer edition's district
    ASSERT_TRUE(regions_->upDataAdrCode(4));
    // The request text is the bare code, so the version asked for is not part of it.
    EXPECT_EQ((std::vector<std::string>{kRegionCode}), requests(kRegionCode));
    EXPECT_EQ((std::vector<uint16_t>{EVENT_ID_CITY_CODE_UPDATED}), events());
    EXPECT_TRUE(userFileExists());
    EXPECT_TRUE(regions_->readsUserCopy());
    EXPECT_FALSE(categories_->readsUserCopy());  // its version in the user copy is still the packaged one
    EXPECT_EQ(4, userVersion(kVersionKeyRegion));
    // The category row holds 3 and not 0 because the new user copy starts with the packaged
    // versions; only the region row was raised.
    EXPECT_EQ(3, userVersion(kVersionKeyCategory));
    EXPECT_EQ(0, userVersion(kVersionKeyStartPicture));
    EXPECT_EQ(0, regions_->checkAdrCodeState());
    const CityCodeRecord added = region(*regions_, 110107);
    EXPECT_STREQ("新城区", added.name);
    // The top byte numbers the province and the bits from 12 up the second level. The unnamed row
    // has 1 there, so the fifth named district gets 6.
    EXPECT_EQ((1u << 24) | (6u << 12), added.key);
    EXPECT_EQ(5, regions_->getAddrCntByCityCode_CityLevel_IsGetNullName(110000, 2, 0));

    ASSERT_TRUE(categories_->upDataTypeCode(4));
    // The list was not cleared since the region update, so its event still stands first.
    EXPECT_EQ((std::vector<uint16_t>{EVENT_ID_CITY_CODE_UPDATED, EVENT_ID_TYPE_CODE_UPDATED}), events());
    EXPECT_TRUE(categories_->readsUserCopy());
    TypeCodeRecord newer;
    ASSERT_EQ(0, categories_->getDataByTypeCode_OutData(0x1104, &newer));
    EXPECT_STREQ("湘菜", newer.name);
    EXPECT_EQ(3u, newer.type_evel);

    // After a restart both tables still read the user copy.
    restart();
    EXPECT_TRUE(regions_->readsUserCopy());
    EXPECT_TRUE(categories_->readsUserCopy());
    // No update touched the start picture, whose version is 0 in both copies, so this table stays
    // on the packaged one.
    EXPECT_FALSE(startLog_->readsUserCopy());
    EXPECT_STREQ("新城区", region(*regions_, 110107).name);
    EXPECT_EQ(0, categories_->getDataByTypeCode_OutData(0x1104, &newer));
    // The same version again asks nothing.
    EXPECT_FALSE(regions_->upDataAdrCode(4));
    // One request is the one from the first update; the server's record outlives restart().
    EXPECT_EQ(1u, requests(kRegionCode).size());
}

TEST_F(CodeTableUpdateTest, ImportNumbersTheTreeAsTheKeysSay) {
    // 甲 has the childs 乙 and 己, and 乙 has 丙, 丁 and 戊. The entry with code 99 sits one level deeper
    // than the three levels a key can number.
    ASSERT_TRUE(options(kCategoryCode, {{"fault", "body"},
                                        {"text", R"([{"name":"甲","code":1,"childs":[
                                            {"name":"乙","code":2,"childs":[{"name":"丙","code":3},{"name":"丁","code":4,
                                              "childs":[{"name":"不读","code":99}]},{"name":"戊","code":5}]},
                                            {"name":"己","code":6}]}])"}}));
    ASSERT_TRUE(categories_->upDataTypeCode(7));
    std::vector<TypeCodeRecord> rows(16);
    int n = 0;
    const uint32_t top = 1u << 24;
    // This lookup takes the parent's key, where the calls named after a code take the code.
    ASSERT_EQ(0, categories_->getDataByIndex_CityLevel_IsGetNullName_offset_Cnts_OutData_OutCnt(top, 2, 1, 0, 16,
                                                                                                rows.data(), &n));
    ASSERT_EQ(3, n);
    // The second level steps by 0x1000. The group's own copy takes the first number, so 乙 gets
    // 0x2000 and 己 0x3000: two childs make three rows.
    EXPECT_EQ((std::vector<uint32_t>{top + 0x1000, top + 0x2000, top + 0x3000}),
              (std::vector<uint32_t>{rows[0].key, rows[1].key, rows[2].key}));
    EXPECT_EQ(0u, rows[2].attr);  // 己 has no sub-categories
    ASSERT_EQ(0, categories_->getDataByIndex_CityLevel_IsGetNullName_offset_Cnts_OutData_OutCnt(top + 0x2000, 3, 1, 0,
                                                                                                16, rows.data(), &n));
    ASSERT_EQ(4, n);
    // The third level steps by 1 from 1. Three childs and the all-sub-categories row make four
    // rows, with keys ending in 0x2001 to 0x2004.
    for (int i = 0; i < n; ++i) EXPECT_EQ(top + 0x2001 + static_cast<uint32_t>(i), rows[static_cast<size_t>(i)].key);
    TypeCodeRecord ignored;
    EXPECT_EQ(-1, categories_->getDataByTypeCode_OutData(99, &ignored));  // third level's own childs
}

// Leaving out all four bounds is accepted and stored as zeros, while a region with only some of
// them fails the whole import, as the "half a rectangle" case of the next test shows.
TEST_F(CodeTableUpdateTest, ARegionWithoutBoundsIsStoredWithAnEmptyRectangle) {
    ASSERT_TRUE(options(kRegionCode, {{"fault", "body"},
                                      {"text", R"([{"name":"甲省","first_letter":"JS","admin_code":990000,"cities":[
                                          {"name":"乙市","first_letter":"YS","admin_code":990100,
                                           "minX":1,"minY":2,"maxX":3,"maxY":4}]},
                                          {"name":"丙省","first_letter":"BS","admin_code":980000}])"}}));
    ASSERT_TRUE(regions_->upDataAdrCode(5));
    const CityCodeRecord province = region(*regions_, 990000);
    EXPECT_EQ(0, province.bounds[0].x);
    EXPECT_EQ(0, province.bounds[1].y);
    // bounds[0] takes the minimum corner and bounds[1] the maximum one, so maxY 4 is read from
    // bounds[1].y.
    EXPECT_EQ(4, region(*regions_, 990100).bounds[1].y);
    // A province without cities stands alone.
    EXPECT_EQ(2u << 24, region(*regions_, 980000).key);
    // Unnamed rows are counted here too, so 0 means that no unnamed city row was made for 丙省
    // either.
    EXPECT_EQ(0, regions_->getAddrCntByCityCode_CityLevel_IsGetNullName(980000, 2, 1));
}

// The first update to 4 gives the user copy a district the packaged tables lack. Finding 110107
// after each fault therefore shows that the user copy still serves, not a fallback to the packaged
// one.
TEST_F(CodeTableUpdateTest, AFailedRegionImportKeepsTableAndVersion) {
    ASSERT_TRUE(regions_->upDataAdrCode(4));
    // 600 bytes of name exceed the 400-byte limit set below, so that row fails at the insert
    // although its JSON is valid. It comes last in its tree, after 甲, 乙 and 丙, so the earlier rows
    // have to be undone.
    const std::string longName(600, 'x');
    struct Case {
        const char* name;
        nlohmann::json fault;
        bool limitRowSize;  // rows above 400 bytes fail to insert
    };
    const Case cases[] = {
        {"not JSON", {{"fault", "garbage"}}, false},
        {"no admin_code", {{"fault", "omit"}, {"key", "admin_code"}}, false},
        {"an object", {{"fault", "body"}, {"text", R"({"name":"甲"})"}}, false},
        {"half a rectangle", {{"fault", "body"}, {"text", R"([{"name":"甲","first_letter":"J","admin_code":1,"minX":1}])"}}, false},
        {"a district without a name", {{"fault", "body"}, {"text", R"([{"name":"甲","first_letter":"J","admin_code":1,
            "cities":[{"name":"乙","first_letter":"Y","admin_code":2,"dists":[{"first_letter":"B","admin_code":3}]}]}])"}}, false},
        {"a code out of range", {{"fault", "body"}, {"text", R"([{"name":"甲","first_letter":"J","admin_code":-5}])"}}, false},
        {"cut reply", {{"fault", "cut"}, {"at", 100}}, false},
        {"error status", {{"fault", "status"}, {"status", 500}}, false},
        {"a whole reply with status 500", {{"reply_status", 500}}, false},
        {"no answer (the channel tries twice)", {{"fault", "drop"}, {"count", 2}}, false},
        {"insert failure", {{"fault", "body"}, {"text", R"([{"name":"甲","first_letter":"J","admin_code":1,
            "cities":[{"name":"乙","first_letter":"Y","admin_code":2,"dists":[{"name":"丙","first_letter":"B","admin_code":3},
            {"name":")" + longName + R"(","first_letter":"B","admin_code":4}]}]}])"}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearEvents();
        ASSERT_TRUE(options(kRegionCode, c.fault));
        sqlite3* user = store_->user()->g_handle_db();
        // sqlite3_limit returns the old value, and a negative argument changes nothing. So before
        // holds the normal limit in both cases, and the call after the update can restore it
        // without a condition.
        const int before = sqlite3_limit(user, SQLITE_LIMIT_LENGTH, c.limitRowSize ? 400 : -1);
        EXPECT_FALSE(regions_->upDataAdrCode(6));
        // Restored at once, so that the checks below and the next case run on a connection without
        // the small limit.
        sqlite3_limit(user, SQLITE_LIMIT_LENGTH, before);
        EXPECT_EQ((std::vector<uint16_t>{EVENT_ID_CITY_CODE_UPDATED}), events());
        EXPECT_EQ(4, userVersion(kVersionKeyRegion));
        EXPECT_STREQ("新城区", region(*regions_, 110107).name);
        // Code 1 is the top region in several of the faulty bodies; key 0 shows that no part of
        // such a tree stayed behind.
        EXPECT_EQ(0, region(*regions_, 1).key);
        EXPECT_EQ(0, regions_->checkAdrCodeState());
    }
    // The next check tries again and succeeds.
    EXPECT_TRUE(regions_->upDataAdrCode(6));
    // The row takes the number passed to the call. Success also shows that the faults set in the
    // loop are used up.
    EXPECT_EQ(6, userVersion(kVersionKeyRegion));
}

// Unlike the region test, this one starts without a user copy, so the packaged table has to go on
// serving after each fault.
TEST_F(CodeTableUpdateTest, AFailedCategoryImportKeepsTableAndVersion) {
    const nlohmann::json faults[] = {
        {{"fault", "garbage"}},
        {{"fault", "omit"}, {"key", "code"}},
        {{"fault", "body"}, {"text", R"([{"name":"甲","code":1,"childs":[{"name":"乙"}]}])"}},
        {{"reply_status", 500}},
    };
    for (const nlohmann::json& fault : faults) {
        SCOPED_TRACE(fault.dump());
        clearEvents();
        ASSERT_TRUE(options(kCategoryCode, fault));
        EXPECT_FALSE(categories_->upDataTypeCode(4));
        EXPECT_EQ((std::vector<uint16_t>{EVENT_ID_TYPE_CODE_UPDATED}), events());
        EXPECT_FALSE(categories_->readsUserCopy());
        // A missing user copy would give 0 here. 3 means that the copy was made with the packaged
        // versions before the import failed, and equal versions keep the packaged table in use.
        EXPECT_EQ(3, userVersion(kVersionKeyCategory));
        TypeCodeRecord top;
        EXPECT_EQ(0, categories_->getDataByTypeCode_OutData(0x1000, &top));
    }
}

TEST_F(CodeTableUpdateTest, AnEmptyListEmptiesTheTableAndAnEmptyReplyChangesNothing) {
    struct Case {
        const char* name;
        nlohmann::json fault;
        bool emptied;  // else the packaged table and version stay
    };
    // In this order: the empty reply leaves the versions for the empty array to raise.
    const Case cases[] = {
        {"empty reply", {{"fault", "body"}, {"text", ""}}, false},
        {"empty array", {{"fault", "empty"}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearEvents();
        // Both faults are set before either update runs; each code keeps its own, so one update
        // cannot use up the other's.
        ASSERT_TRUE(options(kRegionCode, c.fault));
        ASSERT_TRUE(options(kCategoryCode, c.fault));
        // An empty reply also returns true and fires the event, so neither tells whether the table
        // changed; the versions checked below do.
        EXPECT_TRUE(regions_->upDataAdrCode(4));
        EXPECT_TRUE(categories_->upDataTypeCode(4));
        EXPECT_EQ((std::vector<uint16_t>{EVENT_ID_CITY_CODE_UPDATED, EVENT_ID_TYPE_CODE_UPDATED}), events());
        // After the empty reply the version is still 3, so asking for 4 in the second round makes
        // a new request. Had it been raised, that round would do nothing.
        EXPECT_EQ(c.emptied ? 4 : 3, userVersion(kVersionKeyRegion));
        EXPECT_EQ(c.emptied ? 4 : 3, userVersion(kVersionKeyCategory));
        EXPECT_EQ(c.emptied, regions_->readsUserCopy());
        EXPECT_EQ(c.emptied, categories_->readsUserCopy());
        // 0 is no region's code, and level 1 under an unknown code counts every province, so this
        // is the size of the whole top level.
        const int provinces = regions_->getAddrCntByCityCode_CityLevel_IsGetNullName(0, 1, 0);
        EXPECT_EQ(c.emptied, provinces == 0) << provinces;
        TypeCodeRecord top;
        EXPECT_EQ(c.emptied ? -1 : 0, categories_->getDataByTypeCode_OutData(0x1000, &top));
    }
}

TEST_F(CodeTableUpdateTest, NoUpdateWhileTheChoiceScreenIsOpen) {
    // State 1 stops the update before the request, so unlike a failed import it fires no event.
    regions_->dealChangeAdrState(1);
    categories_->dealChangeTYPState(1);
    EXPECT_FALSE(regions_->upDataAdrCode(4));
    EXPECT_FALSE(categories_->upDataTypeCode(4));
    EXPECT_TRUE(requests(kRegionCode).empty());
    EXPECT_TRUE(requests(kCategoryCode).empty());
    EXPECT_TRUE(events().empty());
    // Setting the state back to 0 is enough; the same version can then be fetched, since the
    // refused call stored nothing.
    regions_->dealChangeAdrState(0);
    EXPECT_TRUE(regions_->upDataAdrCode(4));
}

TEST_F(CodeTableUpdateTest, UserCopyStartsWithThePackagedVersions) {
    // Makes the user copy without the server; its version rows come from the packaged copy.
    regions_->creatVersionTable();
    EXPECT_TRUE(userFileExists());
    VersionCityRow rows[4];
    int n = 0;
    ASSERT_EQ(0, regions_->get_edb_version_data_getCnt(rows, 4, &n));
    ASSERT_EQ(3, n);
    EXPECT_EQ(1, rows[0].key);
    EXPECT_EQ(3, rows[0].version);
    EXPECT_STREQ("cityCode", rows[0].name);
    EXPECT_STREQ("typeCode", rows[1].name);
    EXPECT_STREQ("", rows[2].name);
    regions_->comparVersionInfo();
    EXPECT_FALSE(regions_->readsUserCopy());  // equal versions keep the packaged copy
    // One version higher is read.
    ASSERT_EQ(0, regions_->updata_version_data_version(kVersionKeyRegion, 4));
    regions_->cache_view_create_tbl();
    regions_->comparVersionInfo();
    // No import ran in this test: the region row was raised by hand from 3 to 4, and that is what
    // moves the table to the user copy.
    EXPECT_TRUE(regions_->readsUserCopy());
}

// A damaged user copy is set aside (the user told once): the packaged tables serve, and
// the next update makes the copy again from the server's.
TEST_F(CodeTableUpdateTest, ADamagedUserCopyIsSetAsideAndMadeAgainByTheNextUpdate) {
    const std::string file = folder_.file(CodeTableStore::kFileName);
    // Rescue copies pile up over the rounds, because the end of a round removes only the user file
    // itself. The expected number therefore grows by one with each damage.
    size_t copies = 0;
    for (const edbfixture::DamageCase& c : edbfixture::kDamages) {
        SCOPED_TRACE(c.name);
        // Clears what earlier rounds said, so that the check below can ask for exactly one notice.
        pellox::notice::resetForTest();
        ASSERT_TRUE(regions_->upDataAdrCode(4));
        // Tables and store are closed first, so the damage hits a file that no connection of this
        // test holds open; restart() then meets it as a new start would.
        startLog_.reset();
        categories_.reset();
        regions_.reset();
        store_.reset();
        ASSERT_TRUE(edbfixture::damage(file, c.damage));

        restart();
        EXPECT_EQ(++copies, pellox::db::DB_RescueCopiesOf(file).size());
        EXPECT_FALSE(regions_->readsUserCopy());
        EXPECT_EQ(0u, region(*regions_, 110107).key) << "the packaged tables serve";
        EXPECT_STRNE("", region(*regions_, 110000).name);
        // A file cut to nothing gets its own text, though it too adds a rescue copy to the count
        // above.
        const std::string told = c.damage == edbfixture::Damage::CutToNothing
                                     ? "城市代码表文件已被清空，将从服务器重新下载"
                                     : "城市代码表文件已损坏，已另存备份，将从服务器重新下载";
        // One notice in all, although three tables are set up on the store.
        EXPECT_EQ(std::vector<std::string>{told}, pellox::notice::said());

        ASSERT_TRUE(regions_->upDataAdrCode(4));
        EXPECT_TRUE(regions_->readsUserCopy());
        restart();
        EXPECT_TRUE(regions_->readsUserCopy());
        EXPECT_STREQ("新城区", region(*regions_, 110107).name);
        // An unchanged count shows that the file made by the update opened as sound and was not
        // set aside again.
        EXPECT_EQ(copies, pellox::db::DB_RescueCopiesOf(file).size());
        // Back to the packaged version, so that the next round's update asks again.
        ASSERT_TRUE(std::filesystem::remove(file));
        // With the file gone the region version is the packaged 3 again, so upDataAdrCode(4)
        // counts as newer in the next round.
        restart();
    }
    // Leaves no notice of the last round behind for tests that run later.
    pellox::notice::resetForTest();
}

}  // namespace
}  // namespace codetest
