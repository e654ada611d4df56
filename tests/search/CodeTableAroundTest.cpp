// The category table as the around search uses it: every category a user can pick from
// the packaged table (a group, a kind, the all-sub-categories row) finds its places on
// the reference server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "SearchServerCase.h"
#include "search/around/MinTypeSearchManger.h"
#include "search/codetables/CodeTableStore.h"
#include "search/codetables/UITpyeCode.h"

namespace searchtest {
namespace {

constexpr uint32_t kGroupMask = 0xF000;
constexpr int kCityCode = 110100;

class CodeTableAroundTest : public ServerCase {
  protected:
    std::vector<TypeCodeRecord> level(UITpyeCode& table, uint32_t parentCode, int lvl) {
        std::vector<TypeCodeRecord> rows(64);
        int n = 0;
        EXPECT_EQ(0, table.getDataByCode_Level_IsGetNullName_offset_Cnts_OutData_OutCnt(
                         parentCode, lvl, 1, 0, static_cast<int>(rows.size()), rows.data(), &n));
        rows.resize(static_cast<size_t>(n));
        return rows;
    }
};

TEST_F(CodeTableAroundTest, EveryPickableCategoryFindsItsPlaces) {
    const char* bundle = std::getenv("PELLOX_BUNDLE");
    CodeTableStore store(std::string(bundle ? bundle : "") + "/", folder_.slash());
    UITpyeCode categories(store);
    categories.init();

    // Every row a user can pick, down to the third level.
    std::vector<TypeCodeRecord> picks;
    for (const TypeCodeRecord& top : level(categories, 0, 1)) {
        picks.push_back(top);
        if (!top.attr) continue;
        for (const TypeCodeRecord& kind : level(categories, top.code, 2)) {
            picks.push_back(kind);
            if (kind.attr)
                for (const TypeCodeRecord& sub : level(categories, kind.code, 3)) picks.push_back(sub);
        }
    }
    ASSERT_GE(picks.size(), 9u);

    int withPlaces = 0;
    for (const TypeCodeRecord& pick : picks) {
        SCOPED_TRACE(std::string(pick.name) + " " + std::to_string(pick.code));
        // A group code takes every kind of its group; any other code its own kind only.
        const bool group = (pick.code & ~kGroupMask) == 0;
        auto matches = [&](uint32_t kind) { return pick.code == (group ? kind & kGroupMask : kind); };
        bool inCity = false;
        for (const auto& p : places()["places"])
            inCity = inCity || (p["city"] == kCityCode && matches(p["min_type"].get<uint32_t>()));
        SearchReq r = request("");
        r.mintype = static_cast<int32_t>(pick.code);
        r.radois = 20000;  // the whole city
        const Heard heard = search(kSrchAroundMinType, r);
        if (!inCity) {
            // A kind the sample city has no place of: an answer without places.
            EXPECT_EQ((Heard{kSrchAroundMinType, 2, false}), heard);
            continue;
        }
        ++withPlaces;
        ASSERT_EQ((Heard{kSrchAroundMinType, 0, true}), heard);
        const auto* found = MinTypeSearchManger::Instance()->search_getMinTypeSearchReult();
        ASSERT_TRUE(found && !found->empty());
        for (const SearchRslt& place : *found) EXPECT_TRUE(matches(place.ulClassCode)) << place.poiName;
    }
    // Most picks have places in the sample city, so the search side is really exercised.
    EXPECT_GE(withPlaces, 15);
}

}  // namespace
}  // namespace searchtest
