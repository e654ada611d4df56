// The region code table at national size: 34 provinces, 340 cities and 3,026 districts
// (3,400 regions), as the region service would send them.
//
// Import: the whole replacement as an update runs it on the user copy (one transaction:
// drop, create, insert every row, commit) from the reply text; the goal is 300 ms.
// Lookup: the city choice's prefix search (count and list of up to 64 rows) on that
// table through the region table object; the goal is 1 ms.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/db/DataBaseTemplate.h"
#include "search/codetables/CodeTableImport.h"
#include "search/codetables/CodeTableStore.h"
#include "search/codetables/UICityCode.h"

namespace {

namespace fs = std::filesystem;

// The table as an update makes it, with the prefix search's indexes.
constexpr const char* kCreateCityCode =
    "create table cityCode(key integer PRIMARY KEY, attr integer, admin_code integer, cityLevel integer, "
    "name TEXT, first_letter TEXT, minX integer, minY integer, maxX integer, maxY integer);"
    "create index cityCode_name on cityCode(name collate nocase);"
    "create index cityCode_letters on cityCode(first_letter collate nocase);";

// The box is computed from the code, so every region gets its own: 110101 starts at minX 1101010
// and minY 770707 and spans 5000 by 4000. Codes stay below 450000, so the products fit an int.
nlohmann::json region(int code, const std::string& name, const std::string& letters) {
    return {{"name", name}, {"first_letter", letters}, {"admin_code", code},
            {"minX", code * 10}, {"minY", code * 7}, {"maxX", code * 10 + 5000}, {"maxY", code * 7 + 4000}};
}

// Each letter wraps after 26, so provinces 0 and 26 both start with A; (27, 3, 18) gives BDS.
// Arguments must not be negative, or the remainder would step below A.
std::string letters(int a, int b, int c) {
    return std::string{static_cast<char>('A' + a % 26), static_cast<char>('A' + b % 26), static_cast<char>('A' + c % 26)};
}

// 34 provinces of 10 cities; 3,026 districts spread over the cities.
const std::string& nationalTree() {
    // Built once, on the first call. Both benchmarks make that call before their timed loop, so
    // building the JSON is not measured.
    static const std::string text = [] {
        nlohmann::json tree = nlohmann::json::array();
        int districtsLeft = 3026;
        for (int p = 0; p < 34; ++p) {
            nlohmann::json province = region((11 + p) * 10000, "省" + std::to_string(p) + "号", letters(p, 0, 18));
            for (int c = 0; c < 10; ++c) {
                // Provinces step by 10000 and cities by 100: the first city is 110100 and its nine
                // districts 110101 to 110109. With at most 10 districts to a city, codes never
                // collide.
                const int cityCode = (11 + p) * 10000 + (c + 1) * 100;
                nlohmann::json city = region(cityCode, "市" + std::to_string(p * 10 + c), letters(p, c, 18));
                const int cityIndex = p * 10 + c;
                // Cities below 306 get 9 or 10 districts in turn, later ones 8 or 9: 153 * 19 =
                // 2907, then 7 * 17 = 119, reaching 3026 at city 319. The last 20 cities get 0 and
                // carry no dists member.
                const int dists = std::min(districtsLeft, 8 + (cityIndex % 2) + (cityIndex < 306 ? 1 : 0));
                for (int d = 0; d < dists; ++d)
                    city["dists"].push_back(
                        region(cityCode + d + 1, "区" + std::to_string(cityIndex) + "-" + std::to_string(d),
                               letters(p, c, d)));
                districtsLeft -= dists;
                province["cities"].push_back(std::move(city));
            }
            tree.push_back(std::move(province));
        }
        return tree.dump();
    }();
    return text;
}

// A scratch folder named by process id and emptied first, so leftovers cannot leak into a run.
// Declare it before the databases that use it: locals are destroyed in reverse order, so the files
// go last.
struct Folder {
    fs::path path = fs::temp_directory_path() / ("pellox-bench-codes-" + std::to_string(getpid()));
    Folder() {
        fs::remove_all(path);
        fs::create_directories(path / "res");
        fs::create_directories(path / "data");
    }
    ~Folder() { fs::remove_all(path); }
    // The trailing slash matters, as callers append the file name directly.
    std::string res() const { return (path / "res").string() + "/"; }
    std::string data() const { return (path / "data").string() + "/"; }
};

void BM_ImportNationalRegionTree(benchmark::State& state) {
    Folder folder;
    DataBaseTemplate db;
    // The table must exist before the loop, since each iteration begins by dropping it.
    if (db.open_DB((folder.data() + "citycode").c_str()) != 0 || db.execSql(kCreateCityCode) != 0) {
        state.SkipWithError("cannot open the database");
        return;
    }
    const std::string& text = nationalTree();
    for (auto _ : state) {
        // The chain stops at the first failing step. Dropping the table takes its indexes along,
        // so the create script can reuse their names.
        const bool ok = db.begin_transaction() == 0 && db.execSql("drop table cityCode;") == 0 &&
                        db.execSql(kCreateCityCode) == 0 && importRegionTree(db, text.data(), text.size()) == 0 &&
                        db.commit_transaction() == 0;
        if (!ok) {
            state.SkipWithError("the import failed");
            return;
        }
    }
    // Counted in the table after the last import, to be compared with the fixed 3400 in the next
    // counter.
    state.counters["rows"] = db.getDataCountBySql("select count(*) from cityCode;");
    state.counters["regions"] = 34 + 340 + 3026;
    state.counters["reply_bytes"] = static_cast<double>(text.size());
}
// Wall time, so waiting for the disk counts too.
BENCHMARK(BM_ImportNationalRegionTree)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PrefixLookupOnNationalTree(benchmark::State& state) {
    Folder folder;
    {
        // The package's region table stays empty and its version is 1; the regions are imported
        // only through the table object below.
        DataBaseTemplate pkg;
        pkg.open_DB((folder.res() + CodeTableStore::kFileName).c_str());
        pkg.execSql("create table versionCityDB(key integer PRIMARY KEY, version integer, name TEXT, other integer);");
        pkg.execSql("insert into versionCityDB values (1, 1, 'cityCode', 0), (2, 1, 'typeCode', 0), (3, 0, '', 0);");
        pkg.execSql(kCreateCityCode);
    }
    CodeTableStore store(folder.res(), folder.data());
    UICityCode table(store);
    table.init();
    table.creatVersionTable();
    table.cache_view_create_tbl();
    table.begin_transaction();
    const bool imported = table.parseVersionData(nationalTree().c_str()) == 0;
    table.commit_transaction();
    // Version 2 is above the package's 1. It is set before the comparison, and the check below
    // then confirms that lookups read the imported copy, not the empty table.
    table.updata_version_data_version(kVersionKeyRegion, 2);
    table.comparVersionInfo();
    if (!imported || !table.readsUserCopy()) {
        state.SkipWithError("the table was not set up");
        return;
    }
    // In the data, 市12 begins the names of city 12 and cities 120 to 129, 11 in all; AB begins the
    // letters of 2 cities and 20 districts. Both stay under the 64 row limit.
    const char* prefix = state.range(0) == 0 ? "市12" : "AB";
    // The size must match the 64 passed to the list call.
    CityCodeRecord rows[64];
    int n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.getAddrCntSrchWithStr_CityAttr(prefix, 0));
        table.getAddrDataSrchWithStr_CityAttr_Cnts_OutData_OutCnt(prefix, 0, 64, rows, &n);
        benchmark::DoNotOptimize(n);
    }
    state.counters["rows_found"] = n;
}
// By name and by initial letters.
BENCHMARK(BM_PrefixLookupOnNationalTree)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
