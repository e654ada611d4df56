// Lookups on the packaged copy of a fresh data folder: the sample city's region tree
// (北平市 with its districts, 燕山省 with 清河市 and 永安市, three more municipalities,
// 中原省 with a city without districts, 琼海省 without cities) and its category tree.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "CodeTableCase.h"
#include "engine/db/DataBaseTemplate.h"

namespace codetest {
namespace {

class CodeTableLookupTest : public CodeTableCase {};

std::vector<std::string> names(const std::vector<CityCodeRecord>& rows, int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.emplace_back(rows[static_cast<size_t>(i)].name);
    return out;
}

TEST_F(CodeTableLookupTest, AFreshDataFolderReadsThePackagedCopyAndMakesNoFile) {
    EXPECT_FALSE(regions_->readsUserCopy());
    EXPECT_FALSE(categories_->readsUserCopy());
    EXPECT_FALSE(userFileExists());
    EXPECT_EQ(3, packagedVersion(kVersionKeyRegion));
    EXPECT_EQ(3, packagedVersion(kVersionKeyCategory));
    EXPECT_EQ(0, packagedVersion(kVersionKeyStartPicture));
    EXPECT_EQ(0, userVersion(kVersionKeyRegion));  // no user copy: a cleared row
    EXPECT_EQ(3, regions_->get_versionCnt_OfPAK());
    EXPECT_EQ(0, regions_->get_versionCnt_OfEDB());

    // The first 110000 row is the municipality itself, not its unnamed city row.
    const CityCodeRecord bp = region(*regions_, 110000);
    EXPECT_EQ(1u << 24, bp.key);
    EXPECT_EQ(1u, bp.cityLevel);
    EXPECT_EQ(kRegionAttrMunicipality, bp.attr);
    EXPECT_STREQ("北平市", bp.name);
    EXPECT_STREQ("BPS", bp.first_letter);
    EXPECT_LT(bp.bounds[0].x, bp.bounds[1].x);
    CityCodeRecord missing;
    EXPECT_EQ(-1, regions_->getDataByCityCode_OutData(999999, &missing));
    EXPECT_FALSE(userFileExists());
}

TEST_F(CodeTableLookupTest, LevelsUnderAParentWithAndWithoutUnnamedRows) {
    const CityCodeRecord ys = region(*regions_, 130000);
    ASSERT_NE(0u, ys.key);
    EXPECT_EQ(7, regions_->getAddrCntByCityLevel_lastCityIndex_IsGetNullName(1, 0, 0));
    EXPECT_EQ(2, regions_->getAddrCntByCityLevel_lastCityIndex_IsGetNullName(2, ys.key, 0));
    EXPECT_EQ(3, regions_->getAddrCntByCityLevel_lastCityIndex_IsGetNullName(2, ys.key, 1));
    EXPECT_EQ(3, regions_->getAddrCntByCityCode_CityLevel_IsGetNullName(130100, 3, 0));
    EXPECT_EQ(4, regions_->getAddrCntByCityCode_CityLevel_IsGetNullName(130100, 3, 1));
    // A province without cities and a city without districts have nothing below them.
    EXPECT_EQ(0, regions_->getAddrCntByCityCode_CityLevel_IsGetNullName(460000, 2, 1));
    EXPECT_EQ(0, regions_->getAddrCntByCityCode_CityLevel_IsGetNullName(410300, 3, 1));
    // An unknown code: every province for level 1, nothing below.
    EXPECT_EQ(7, regions_->getAddrCntByCityCode_CityLevel_IsGetNullName(999999, 1, 0));
    EXPECT_EQ(0, regions_->getAddrCntByCityCode_CityLevel_IsGetNullName(999999, 2, 0));

    std::vector<CityCodeRecord> rows(8);
    int n = -1;
    ASSERT_EQ(0, regions_->getDataByCityCode_CityLevel_IsGetNullName_offset_Cnts_OutData_OutCnt(130000, 2, 1, 0, 8,
                                                                                                rows.data(), &n));
    ASSERT_EQ(3, n);
    EXPECT_EQ((std::vector<std::string>{"", "清河市", "永安市"}), names(rows, n));
    EXPECT_EQ(0xFFFFFFFFu, rows[0].admin_code);  // the unnamed row reads as no code
    EXPECT_EQ(ys.key | 0x1000u, rows[0].key);
    EXPECT_EQ(kRegionAttrCity, rows[1].attr);
    // The capacity bounds the rows; the count says how many came.
    ASSERT_EQ(0, regions_->getDataByCityIndex_CityLevel_IsGetNullName_offset_Cnts_OutData_OutCnt(
                     0, 1, 0, 0, 2, rows.data(), &n));
    EXPECT_EQ((std::vector<std::string>{"北平市", "燕山省"}), names(rows, n));
    EXPECT_EQ(-1, regions_->getDataByCityCode_CityLevel_IsGetNullName_offset_Cnts_OutData_OutCnt(999999, 2, 0, 0, 8,
                                                                                                 rows.data(), &n));
    EXPECT_EQ(0, n);
    // Every city-level entry of a municipality is attr 4.
    ASSERT_EQ(0, regions_->getDataByCityCode_CityLevel_IsGetNullName_offset_Cnts_OutData_OutCnt(110000, 2, 0, 0, 8,
                                                                                                rows.data(), &n));
    EXPECT_EQ((std::vector<std::string>{"安和区", "清源区", "永宁区", "兴华区"}), names(rows, n));
    EXPECT_EQ(kRegionAttrDistrict, rows[0].attr);
}

TEST_F(CodeTableLookupTest, PrefixSearchTakesTheTextLiterally) {
    struct Case {
        const char* prefix;
        int attr;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"Y", 0, {"燕山省", "渝山市", "永安市", "永宁区"}},
        {"y", 0, {"燕山省", "渝山市", "永安市", "永宁区"}},  // letters match in either case
        {"Y", 4, {"渝山市", "永安市"}},                      // municipalities and cities of provinces
        {"Y", 2, {"永安市", "永宁区"}},                      // no provinces, no municipalities
        {"永", 0, {"永安市", "永宁区"}},
        {"XHQ", 0, {"兴华区", "徐汇区", "新华区"}},
        {"%", 0, {}},
        {"_HS", 0, {}},
        {"B%", 0, {}},
        {"\\", 0, {}},
        {"'", 0, {}},
        {"\" or 1=1 --", 0, {}},
        {"北'", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        std::vector<CityCodeRecord> rows(16);
        int n = -1;
        EXPECT_EQ(static_cast<int>(c.names.size()), regions_->getAddrCntSrchWithStr_CityAttr(c.prefix, c.attr));
        ASSERT_EQ(0, regions_->getAddrDataSrchWithStr_CityAttr_Cnts_OutData_OutCnt(c.prefix, c.attr, 16, rows.data(), &n));
        std::vector<std::string> got = names(rows, n);
        std::vector<std::string> want = c.names;
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(want, got);
        for (int i = 1; i < n; ++i) EXPECT_LE(rows[i - 1].attr, rows[i].attr);  // ordered by attr
    }
}

TEST_F(CodeTableLookupTest, DisplayNames) {
    const CityCodeRecord district = region(*regions_, 130104);
    const CityCodeRecord city = region(*regions_, 130100);
    const CityCodeRecord province = region(*regions_, 130000);
    EXPECT_EQ("燕山省-清河市-桥西区", regions_->getUserCityNameInfo(district));
    EXPECT_EQ("燕山省-清河市", regions_->getUserCityNameInfo(city));
    EXPECT_EQ("燕山省", regions_->getUserCityNameInfo(province));
    EXPECT_EQ("桥西区（燕山省清河市）", regions_->getCityNameInfo(district));
    EXPECT_EQ("清河市（燕山省）", regions_->getCityNameInfo(city));
    // The bus form names the district's own city too.
    EXPECT_EQ("桥西区（燕山省清河市）", regions_->getBusNameInfo(district));
    CityCodeRecord other = district;
    other.cityLevel = 9;
    EXPECT_EQ("", regions_->getUserCityNameInfo(other));
    // A key beyond the lists names nothing rather than reading past them.
    other = district;
    other.key = (40u << 24) | (9u << 12) | 3u;
    EXPECT_EQ("--桥西区", regions_->getUserCityNameInfo(other));
}

TEST_F(CodeTableLookupTest, CategoryLevelsAndPlaceholders) {
    // Categories are coded by POI kinds: the groups (low 12 bits 0) on top, in kind order.
    TypeCodeRecord top;
    ASSERT_EQ(0, categories_->getDataByTypeCode_OutData(0x1000, &top));
    EXPECT_EQ(1u << 24, top.key);
    EXPECT_EQ(1u, top.type_evel);
    EXPECT_EQ(1u, top.attr);
    EXPECT_STREQ("餐饮", top.name);
    TypeCodeRecord none;
    EXPECT_EQ(-1, categories_->getDataByTypeCode_OutData(42, &none));
    // A group whose places all carry the group's own kind has nothing below it.
    TypeCodeRecord bank;
    ASSERT_EQ(0, categories_->getDataByTypeCode_OutData(0x9000, &bank));
    EXPECT_EQ(0u, bank.attr);
    EXPECT_EQ(0, categories_->getTypeCodeCnt_Level_IsGetNullName(0x9000, 2, 1));

    EXPECT_EQ(9, categories_->getTypeCodeCnt_Level_IsGetNullName(0, 1, 0));
    EXPECT_EQ(9, categories_->getTypeCodeCnt_Level_IsGetNullName(42, 1, 0));
    EXPECT_EQ(0, categories_->getTypeCodeCnt_Level_IsGetNullName(42, 2, 0));
    // Level 2 of a group: its own copy, then its kinds.
    std::vector<TypeCodeRecord> rows(8);
    int n = -1;
    ASSERT_EQ(0, categories_->getDataByCode_Level_IsGetNullName_offset_Cnts_OutData_OutCnt(0x4000, 2, 1, 0, 8,
                                                                                           rows.data(), &n));
    ASSERT_EQ(4, n);
    EXPECT_STREQ("交通设施", rows[0].name);
    EXPECT_EQ(0x4000u, rows[0].code);
    EXPECT_EQ(rows[0].key & 0xFF000000u, rows[0].key - 0x1000u);
    EXPECT_STREQ("停车场", rows[1].name);
    EXPECT_EQ(0x4180u, rows[1].code);
    EXPECT_EQ(1u, rows[1].attr);
    for (int i = 1; i < n; ++i) EXPECT_EQ(0x4000u, rows[static_cast<size_t>(i)].code & 0xF000u);
    // Level 3 of a kind, with and without the all-sub-categories row (coded by the kind itself).
    EXPECT_EQ(5, categories_->getTypeCodeCnt_Level_IsGetNullName(0x1100, 3, 1));
    EXPECT_EQ(4, categories_->getTypeCodeCnt_Level_IsGetNullName(0x1100, 3, 0));
    ASSERT_EQ(0, categories_->getDataByCode_Level_IsGetNullName_offset_Cnts_OutData_OutCnt(0x1100, 3, 1, 0, 8,
                                                                                           rows.data(), &n));
    ASSERT_EQ(5, n);
    EXPECT_STREQ(kTypeCodeAllSubcategories, rows[1].name);
    EXPECT_EQ(0x1100u, rows[1].code);
    ASSERT_EQ(0, categories_->getDataByCode_Level_IsGetNullName_offset_Cnts_OutData_OutCnt(0x1100, 3, 0, 0, 8,
                                                                                           rows.data(), &n));
    ASSERT_EQ(4, n);
    for (int i = 0; i < n; ++i) EXPECT_STRNE(kTypeCodeAllSubcategories, rows[static_cast<size_t>(i)].name);
    EXPECT_STREQ("川菜", rows[1].name);
    EXPECT_EQ(0x1101u, rows[1].code);
    EXPECT_EQ(0u, rows[1].attr);
    EXPECT_EQ(-1, categories_->getDataByCode_Level_IsGetNullName_offset_Cnts_OutData_OutCnt(42, 2, 0, 0, 8,
                                                                                            rows.data(), &n));
}

TEST_F(CodeTableLookupTest, TablesFromAColumnList) {
    DataBaseTemplate db;
    ASSERT_EQ(0, db.open_DB(":memory:"));
    EXPECT_EQ(0, UIVersionCodeBase::createTableByRow_tableName_DBHandle(
                     {DBArrange::column("name", DBType::Text), DBArrange::column("key", DBType::Integer, true)},
                     "cityCode", &db));
    const auto sql = db.getDataBySql("select sql from sqlite_master where name = 'cityCode';");
    ASSERT_TRUE(sql && sql->size() == 1);
    EXPECT_EQ("CREATE TABLE cityCode(name TEXT,key integer PRIMARY KEY)", (*sql)[0][0].data.toText());
    // A column of no known type creates nothing and still succeeds; no connection fails.
    EXPECT_EQ(0, UIVersionCodeBase::createTableByRow_tableName_DBHandle(
                     {DBArrange::column("a", DBType::Text), DBArrange::column("b", 0)}, "other", &db));
    EXPECT_EQ(0, db.getDataCountBySql("select count(*) from sqlite_master where name = 'other';"));
    EXPECT_EQ(-1, UIVersionCodeBase::createTableByRow_tableName_DBHandle({DBArrange::column("a", DBType::Text)}, "t",
                                                                         nullptr));
}

}  // namespace
}  // namespace codetest
