// The matching log: one dated position log per start with its header and one line per
// fix, flushed at every eleventh record; and the readers of the two input files, which
// skip and count what does not read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "edbfixture/TempFolder.h"
#include "matching/log/MmLog.h"
#include "support/locale/CommaLocale.h"

namespace {

namespace fs = std::filesystem;

// Each of the ten names is followed by a tab, the last one too, so the header holds one tab more
// than a record of ten columns.
constexpr const char* kHeader =
    "<mmlogheader:Longitude\tLatitude\tDecLongitude\tDecLatitude\tLonAccuracy\tLatAccuracy\tAltitude\tBearing\t"
    "Speed\tcurrentTime\t>\n";

// log_ is built from folder_'s path and so must be declared after it. Members are destroyed in
// reverse order, so the log goes before its folder does.
class MmLogTest : public ::testing::Test {
  protected:
    // Directory order is unspecified, so a test may index the result only after checking that it
    // holds a single file.
    std::vector<fs::path> logs() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(folder_.path())) out.push_back(e.path());
        return out;
    }
    static std::string contents(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // reader opens the file. Writing the same name again replaces the old content.
    void write(const char* name, const std::string& text) { std::ofstream(folder_.file(name), std::ios::binary) << text; }

    // A fix as received and as matching takes it.
    static void fixPair(int i, LocationInt* raw, LocationInt* dest) {
        *raw = LocationInt();
        // Coordinates are degrees times 9216000: 1072721447 is logged as 116.39772645, and the
        // 5000 added to dest below moves it by 0.00054 degrees to 116.39826899. The two positions
        // in a record can thus be told apart.
        raw->longitude = 1072721447 + i;
        raw->latitude = 367777468;
        *dest = *raw;
        dest->longitude += 5000;
        dest->accuracy = 16;
        dest->haccuracy = 11;
        dest->altitude = 45.0f;
        dest->bearing = 90;
        dest->speed = 13.5f;
        // Seconds here, milliseconds in the log: 1378022400.0 is written as 1378022400000.
        dest->time = 1378022400.0 + i;
    }

    edbfixture::TempFolder folder_;
    MmLog log_{folder_.slash()};
};

TEST_F(MmLogTest, StartingTwiceOpensOneFileAndStoppingTwiceClosesOnce) {
    EXPECT_FALSE(log_.m_bIsSaveLog());
    EXPECT_TRUE(log_.startSaveLog());
    // The return value tells whether the call changed the state: a second start gives false and
    // leaves the open file alone, and a second stop gives false as well.
    EXPECT_FALSE(log_.startSaveLog());
    EXPECT_TRUE(log_.m_bIsSaveLog());
    EXPECT_EQ(logs().size(), 1u);
    EXPECT_TRUE(log_.stopSaveLog());
    EXPECT_FALSE(log_.stopSaveLog());
    EXPECT_TRUE(log_.positionLogPath().empty());
}

TEST_F(MmLogTest, ADriveGivesOneDatedFileWithTheHeaderAndALinePerFixFlushedAtTheEleventh) {
    ASSERT_TRUE(log_.startSaveLog());
    const auto files = logs();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(std::regex_match(files[0].filename().string(), std::regex("20[0-9]{12}_i0101")))
        << files[0].filename();
    LocationInt raw, dest;
    for (int i = 0; i < 10; ++i) {
        fixPair(i, &raw, &dest);
        log_.writeLogWithLocation_andDestLocation(raw, dest);
    }
    // A size of 0 also shows that the header waits in the buffer with the records; it reaches the
    // disk together with them at the eleventh.
    EXPECT_EQ(fs::file_size(files[0]), 0u) << "ten records stay in the buffer";
    fixPair(10, &raw, &dest);
    log_.writeLogWithLocation_andDestLocation(raw, dest);
    std::string text = contents(files[0]);
    EXPECT_EQ(text.rfind(kHeader, 0), 0u);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 12) << "the header and eleven records";
    for (int i = 11; i < 15; ++i) {
        fixPair(i, &raw, &dest);
        log_.writeLogWithLocation_andDestLocation(raw, dest);
    }
    // Records 12 to 15 are short of another flush, so stopping has to write them: 15 records and
    // the header make 16 lines.
    ASSERT_TRUE(log_.stopSaveLog());
    text = contents(files[0]);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 16);
    EXPECT_NE(text.find("116.39772645\t39.90640929\t116.39826899\t39.90640929\t16\t11\t45.00\t90\t13.50\t1378022400000\n"),
              std::string::npos)
        << text.substr(0, 300);
    EXPECT_EQ(logs().size(), 1u);
}

// The match log needs no startSaveLog: the first record written opens its file. The three calls
// cover a full match, columns without a result, and no columns at all; the last two must give the
// same line.
TEST_F(MmLogTest, MatchRecordsKeepTheirTwentyOneColumnsWithOrWithoutAMatch) {
    LocationInt fix;
    fix.longitude = 1072721447;
    fix.latitude = 367777468;
    fix.accuracy = 8;
    fix.bearing = 271;
    fix.speed = 8.25f;
    fix.time = 1378022400.5;
    MatchLogColumns match;
    match.result.emplace();
    match.result->location = fix;
    match.result->location.bearing = 270;
    match.result->reliability = 'd';  // 100 %
    match.result->matchDegree = 'K';
    match.result->firstMatch = '1';
    // 0x1234 is 4660, the number also passed as the road ID argument. The record shows it both
    // ways: in hex, padded to eight characters, for the result and the candidates, and in decimal
    // near the end.
    match.result->roadID = 0x1234;
    match.result->speed = 8.5f;
    match.candidateRoadIds = {0x1234, 0x99};
    log_.writeLogWithLocation_andBundle_andGpsMatch_andMatchModle_andProvider_andRoadID_andShpIndex_andDis(
        fix, "GpsMatchInfo", &match, 0, "gps", 4660, 3, 12);
    MatchLogColumns unmatched;
    log_.writeLogWithLocation_andBundle_andGpsMatch_andMatchModle_andProvider_andRoadID_andShpIndex_andDis(
        fix, nullptr, &unmatched, 1, nullptr, 0, 0, 0);
    log_.writeLogWithLocation_andBundle_andGpsMatch_andMatchModle_andProvider_andRoadID_andShpIndex_andDis(
        fix, nullptr, nullptr, 1, nullptr, 0, 0, 0);
    const fs::path file = log_.matchLogPath();
    ASSERT_TRUE(std::regex_match(file.filename().string(), std::regex("20[0-9]{12}_i0102"))) << file;
    // Three records are too few to trigger a flush, so the log is closed before its file is read.
    log_.closeLog();
    std::istringstream lines(contents(file));
    std::string header, matched, none, noInfo;
    std::getline(lines, header);
    std::getline(lines, matched);
    std::getline(lines, none);
    std::getline(lines, noInfo);
    // A header of 21 names with a tab after each has 21 tabs, while a record of 21 columns has
    // only the 20 between them.
    EXPECT_EQ(std::count(header.begin(), header.end(), '\t'), 21);
    EXPECT_EQ(matched,
              "116.39772645\t39.90640929\t8\t271\t8.25\tGpsMatchInfo\t116.39772645\t39.90640929\t270\td\tK\t1\t"
              "  0x1234\t8.50000000\t  0x1234    0x99\t1378022400500\t0\tgps\t4660\t3\t12");
    // The length 12 is the four letters of "null" and the eight tabs after it. The columns behind
    // them are covered by the tab count below.
    EXPECT_EQ(none.substr(0, none.find("null") + 12), "116.39772645\t39.90640929\t8\t271\t8.25\tnull\t\t\t\t\t\t\t\t")
        << "eight tabs after the bundle name";
    for (const std::string& line : {matched, none, noInfo}) EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 20);
    EXPECT_EQ(none, noInfo);
}

// Under a decimal-comma locale the logs keep the point that their readers expect.
TEST_F(MmLogTest, NumbersKeepThePointUnderACommaLocale) {
    // The locale has to be in force while the records are formatted, so it is set before the log
    // starts and lasts to the end of the test.
    const CommaLocale comma;
    ASSERT_TRUE(CommaLocale::active()) << "the decimal-comma locale is missing: run scripts/setup";
    ASSERT_TRUE(log_.startSaveLog());
    LocationInt raw, dest;
    fixPair(0, &raw, &dest);
    dest.time += 0.25;
    log_.writeLogWithLocation_andDestLocation(raw, dest);
    MatchLogColumns match;
    match.result.emplace();
    match.result->location = dest;
    match.result->reliability = 'd';
    match.result->matchDegree = 'K';
    match.result->firstMatch = '1';
    match.result->roadID = 0x1234;
    match.result->speed = 8.5f;
    log_.writeLogWithLocation_andBundle_andGpsMatch_andMatchModle_andProvider_andRoadID_andShpIndex_andDis(
        dest, "GpsMatchInfo", &match, 0, "gps", 4660, 3, 12);
    // Both paths are fetched before the stop, since stopping empties the position log's path. The
    // stop also brings the match record to disk, so closeLog is not called here.
    const fs::path position = log_.positionLogPath();
    const fs::path matches = log_.matchLogPath();
    ASSERT_TRUE(log_.stopSaveLog());
    EXPECT_NE(contents(position).find(
                  "116.39772645\t39.90640929\t116.39826899\t39.90640929\t16\t11\t45.00\t90\t13.50\t1378022400250\n"),
              std::string::npos)
        << contents(position);
    // With no candidate roads their column stays empty, which gives the two tabs in a row before
    // the time.
    EXPECT_NE(contents(matches).find("116.39826899\t39.90640929\t16\t90\t13.50\tGpsMatchInfo\t116.39826899\t"
                                     "39.90640929\t90\td\tK\t1\t  0x1234\t8.50000000\t\t1378022400250\t0\tgps\t"),
              std::string::npos)
        << contents(matches);
}

// Comments and headers are passed over without being counted, and a bad line is counted and
// reading goes on. The blank line ends the reading, so the good fix after it is not returned.
TEST_F(MmLogTest, AnInputLogSkipsCommentsAndHeadersAndEndsAtAShortLine) {
    write(MmLog::kInputLogName,
          "# drive of 1 September\n"
          "<mmlogheader:Longitude\tLatitude\tAccuracy\tBearing\tSpeed\t>\n"
          "116.39774314\t39.90638556\t12\t271\t8.25\n"
          "116.40000000\t39.91000000\n"
          "116.50000000\t95.00000000\t12\t271\t8.25\n"   // latitude out of range
          "not a number\t39.90000000\t1\t2\t3\n"
          "116.40000000\t39.91000000\t70000\t2\t3\n"       // accuracy beyond 16 bits
          "116.41000000\t39.92000000\t-3\t-1\t-1\n"
          "\n"
          "116.42000000\t39.93000000\n");
    int skipped = -1;
    const auto fixes = log_.readLog(&skipped);
    ASSERT_EQ(fixes.size(), 3u);
    // The product is cut, not rounded: 116.39774314 * 9216000 is about 1072721600.78 and gives
    // 1072721600.
    EXPECT_EQ(fixes[0].longitude, static_cast<int32_t>(116.39774314 * 9216000));
    EXPECT_EQ(fixes[0].latitude, static_cast<int32_t>(39.90638556 * 9216000));
    EXPECT_EQ(fixes[0].accuracy, 12);
    EXPECT_EQ(fixes[0].bearing, 271);
    EXPECT_FLOAT_EQ(fixes[0].speed, 8.25f);
    EXPECT_EQ(fixes[1].accuracy, 0) << "longitude and latitude alone";
    EXPECT_EQ(fixes[1].bearing, 0);
    EXPECT_EQ(fixes[1].speed, 0.0f);
    EXPECT_EQ(fixes[2].bearing, -1);
    // The three are the latitude of 95, the line that is not a number and the accuracy of 70000.
    // Negative accuracy, bearing and speed are accepted.
    EXPECT_EQ(skipped, 3);
}

// The result is two columns, longitudes then latitudes, and both are there even when empty. Spaces
// around a number and a third field are ignored.
TEST_F(MmLogTest, APointLogGivesItsTwoColumnsAndEndsAtALineOfOneField) {
    EXPECT_EQ(log_.readRG(), (std::vector<std::vector<int32_t>>{{}, {}})) << "no file";
    write(MmLog::kPointLogName, "lon,lat\n1072721447,367777468\n 10, -20 ,x\nfoo,1\n99999999999,1\n7\n8,9\n");
    int skipped = -1;
    EXPECT_EQ(log_.readRG(&skipped), (std::vector<std::vector<int32_t>>{{1072721447, 10}, {367777468, -20}}));
    // "foo" and 99999999999, which exceeds 32 bits, are counted; the header line is not. The lone
    // 7 ends the reading, so 8,9 is never reached.
    EXPECT_EQ(skipped, 2);
    write(MmLog::kPointLogName, "lon,lat\n5\n1,2\n");
    EXPECT_EQ(log_.readRG(), (std::vector<std::vector<int32_t>>{{}, {}}));
}

TEST_F(MmLogTest, ALogThatCannotBeOpenedWritesNothingAndSaysNothing) {
    MmLog nowhere(folder_.slash() + "missing/");
    // Started or not is tracked apart from the file: start and stop both return true though
    // nothing could be opened, and only the empty path shows it.
    EXPECT_TRUE(nowhere.startSaveLog());
    LocationInt raw, dest;
    fixPair(0, &raw, &dest);
    nowhere.writeLogWithLocation_andDestLocation(raw, dest);
    EXPECT_TRUE(nowhere.positionLogPath().empty());
    EXPECT_TRUE(nowhere.stopSaveLog());
    EXPECT_TRUE(nowhere.readLog().empty());
}

}  // namespace
