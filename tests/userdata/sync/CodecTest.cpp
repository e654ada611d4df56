// The user-data protocol's items and reply readers.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "userdata/sync/UserDataShareService.h"

namespace synctest {
namespace {

using nlohmann::json;
using S = UserDataShareService;

// Checks how the sync service turns marks, cameras and tracks into JSON items, and how it reads
// items and whole replies back into records. The writers fill a JSON object mostly with texts,
// while the readers take JSON numbers and convert them to the record's own units. An item reader
// returns false for an item it cannot use. The reply readers return nothing to check: they report
// through the result's status, time stamp and failed ids, and through the lists passed in.
TEST(SyncCodecTest, PositionsGoOutAsDegreeTextsAndComeBackAsUnits) {
    UserDataCollectInf mark;
    mark.infoID = "M1";
    mark.name = "公司";
    mark.groupName = std::string("家");
    // Longitude comes first, in units of 1/9216000 degree: 116.4 * 9216000 = 1072742400 and 39.9 *
    // 9216000 = 367718400. The loc text has latitude first.
    mark.stPos = GeoLocation(1072742400, 367718400);
    mark.time = "1765000800.500000";
    json item;
    S::makeupUserDataMarkItem_jsonData(mark, item);
    EXPECT_EQ("39.900000,116.400000", item.value("loc", ""));
    EXPECT_EQ("家", item.value("infotype", ""));
    EXPECT_EQ("1765000800.500000", item.value("time", ""));

    UserDataCollectInf back;
    ASSERT_TRUE(S::parseUserDataMarkItem_JsonItme(
        {{"infoid", "M1"}, {"infotype", "家"}, {"lat", 39.9}, {"lon", 116.4}, {"time", 1765000800.5}}, back));
    EXPECT_EQ(1072742400, back.stPos.longitude);
    EXPECT_EQ(367718400, back.stPos.latitude);
    // The reply gives the time as a number, and the record keeps it as text with six decimals, the
    // form an upload sends.
    EXPECT_EQ("1765000800.500000", back.time);
    EXPECT_EQ("家", back.groupName.value_or(""));
    EXPECT_EQ("", back.Address);

    // Required members, and coordinates no position can have.
    const json missing[] = {
        {{"infotype", "家"}, {"lat", 39.9}, {"lon", 116.4}},
        {{"infoid", "M"}, {"lat", 39.9}, {"lon", 116.4}},
        {{"infoid", "M"}, {"infotype", "家"}, {"lat", "39.9"}, {"lon", 116.4}},
        {{"infoid", "M"}, {"infotype", "家"}, {"lat", 1e300}, {"lon", 116.4}},
    };
    // In turn: no infoid, no infotype, a latitude given as text, and a latitude far out of range.
    for (const json& bad : missing) {
        UserDataCollectInf m;
        EXPECT_FALSE(S::parseUserDataMarkItem_JsonItme(bad, m)) << bad.dump();
    }
}

TEST(SyncCodecTest, CamerasAndTracksInTheirWireUnits) {
    userEeyeInfo eye;
    eye.infoID = "E1";
    eye.dir = 271.9f;
    eye.code = 4;
    eye.speed = 60;
    json item;
    S::makeupUserDataEyeeItem_jsonData(eye, item);
    // The fraction is cut off, not rounded: 271.9 gives 271.
    EXPECT_EQ("271", item.value("dir", ""));
    EXPECT_EQ("60", item.value("speed", ""));
    userEeyeInfo back;
    ASSERT_TRUE(S::parseUserDataEyeeItem_JsonItme(
        {{"infoid", "E1"}, {"category", "eeye_bug"}, {"lat", 39.9}, {"lon", 116.4}, {"code", 4}}, back));
    EXPECT_EQ("eeye_bug", back.category);
    // A camera without a speed is still accepted and reads as 0.
    EXPECT_EQ(0, back.speed);
    EXPECT_FALSE(S::parseUserDataEyeeItem_JsonItme({{"infoid", "E1"}, {"lat", 39.9}, {"lon", 116.4}}, back));

    userTrackInfo track;
    track.infoID = "T1";
    track.name = "上班";
    track.travel_time = 61999;
    track.distince = 1200;
    // Each point takes 20 characters, longitude, a space and latitude. 45 characters hold two
    // points, and the 5 left over are ignored.
    track.points = std::string(45, ' ');
    track.points.replace(0, 20, "1072742400 367718400");
    track.points.replace(20, 20, "1072745000 367720000");
    json full, shortForm;
    S::makeupUserDataTrackItem_jsonData_operationType(track, full, UserDataOperationType::Upload);
    // The record counts milliseconds and the wire whole seconds: 61999 / 1000 gives 61.
    EXPECT_EQ("61", full.value("travel_time", ""));
    EXPECT_EQ("1200", full.value("distince", ""));
    EXPECT_EQ("track", full.value("infotype", ""));
    ASSERT_EQ(2u, full["points"].size());
    EXPECT_EQ("39.90000000000000", full["points"][0].value("lat", ""));
    // Only the first 18 characters are compared, which is 14 decimals; digits after them are left
    // open.
    EXPECT_EQ("116.40000000000001", full["points"][0].value("lon", "").substr(0, 18));
    // One character short of a point, so none is written. full still holds the two points of the
    // first call, so the writer must replace the list, not add to it.
    track.points = std::string(19, '1');
    S::makeupUserDataTrackItem_jsonData_operationType(track, full, UserDataOperationType::Upload);
    EXPECT_TRUE(full["points"].is_array() && full["points"].empty());
    S::makeupUserDataTrackItem_jsonData_operationType(track, shortForm, UserDataOperationType::Update);
    // An update carries just the id and the name. shortForm starts empty, so the exact comparison
    // would show any other member.
    EXPECT_EQ((json{{"infoid", "T1"}, {"name", "上班"}}), shortForm);

    userTrackInfo down;
    ASSERT_TRUE(S::parseUserDataTrackItem_JsonItme({{"infoid", "T1"}, {"travel_time", 61}}, down));
    // Seconds become milliseconds again, so the 999 ms cut off by an upload do not come back.
    EXPECT_EQ(61000u, down.travel_time);
    userTrackInfo geom;
    ASSERT_TRUE(S::parseUserDataTrackGeom_result(
        {{"infoid", "T1"}, {"points", {{{"lat", 39.9}, {"lon", 116.4}}, {{"lat", 39.9}}}}}, geom));
    // The second point has no lon and is skipped without failing the track; an empty list of
    // points does fail it.
    EXPECT_EQ("1072742400 367718400", geom.points);
    EXPECT_FALSE(S::parseUserDataTrackGeom_result({{"infoid", "T1"}, {"points", json::array()}}, geom));
}

TEST(SyncCodecTest, ReplyReaders) {
    struct Case {
        const char* body;
        int32_t status;
        double stamp;
        size_t failures;
    };
    const Case cases[] = {
        {R"({"error_code":"00000","timestamp":12.5,"failure":["a","b"]})", 6, 12.5, 2},
        {R"({"error_code":"00000","failure":["a","b"]})", 0, 0, 0},
        {R"({"timestamp":3})", 6, 3, 0},
        {R"({"error_code":"21327","msg":"过期"})", 2, 0, 0},
        {"", 0, 0, 0},
        {"[1,2]", 0, 0, 0},
        {"{not json", 0, 0, 0},
    };
    // With error_code 00000 or none, a timestamp gives status 6. Without a timestamp the status
    // stays 0 and the failure list is not taken. Another error code gives 2, and a body that is
    // not a JSON object gives 0.
    for (const Case& c : cases) {
        UserDataRespondResultInfo result;
        const std::string body = c.body;
        S::parseRespondResult_respondInfo(&body, &result);
        EXPECT_EQ(c.status, result.status()) << c.body;
        EXPECT_EQ(c.stamp, result.timeStamp()) << c.body;
        EXPECT_EQ(c.failures, result.failIDs().value_or(std::vector<std::string>{}).size()) << c.body;
    }
    UserDataRespondResultInfo result;
    const std::string failed = R"({"error_code":"00000","timestamp":1,"failure":["x","y"]})";
    S::parseRespondResult_respondInfo(&failed, &result);
    EXPECT_EQ((std::vector<std::string>{"x", "y"}), result.failIDs().value());

    // A download without data: status 0 and both lists untouched.
    UserDataRecords records;
    std::vector<std::string> removed;
    const std::string noData = R"({"error_code":"00000","timestamp":5,"remove":["r"]})";
    S::parseDownloadDataResult_category_newData_deleteIDs_respondInfo(&noData, "marker", &records, &removed, &result);
    EXPECT_EQ(0, result.status());
    EXPECT_TRUE(removed.empty());
    const std::string download = R"({"error_code":"00000","timestamp":5,"remove":["r",3],
        "data":[{"infoid":"m","infotype":"家","lat":39.9,"lon":116.4},{"infoid":"bad"},7]})";
    // Bad entries are skipped one by one: the number 3 in remove, and in data the item with only
    // an infoid and the bare 7. One mark and one removed id remain, and the status is still 6.
    S::parseDownloadDataResult_category_newData_deleteIDs_respondInfo(&download, "marker", &records, &removed, &result);
    EXPECT_EQ(6, result.status());
    EXPECT_EQ(5, result.timeStamp());
    ASSERT_EQ(1u, records.marks.size());
    EXPECT_EQ((std::vector<std::string>{"r"}), removed);
}

}  // namespace
}  // namespace synctest
