// The start picture: fetched when the server reports a new version, shown while its
// window is open, emptied by "default", and fetched again after a failed download.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "CodeTableCase.h"
#include "engine/config/Config.h"

namespace codetest {
namespace {

constexpr const char* kPictureCode = "10070101";
constexpr const char* kPictureFaults = "10070101.picture";

class StartPictureTest : public CodeTableCase {
  protected:
    std::string picture() const { return folder_.file("log.png"); }
    // A missing file reads as an empty string, which is why the failed-download test first checks
    // that the picture is not empty.
    std::string pictureBytes() const {
        std::ifstream in(picture(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(StartPictureTest, AWindowAroundNowShowsThePictureWithInclusiveEnds) {
    startLog_->setScreenMode(640, 1136, 2.0);
    // The height sent is 1096, 40 less than the screen's 1136, while the width goes unchanged.
    EXPECT_EQ(std::string(kPictureCode) + UPF_Config_GetServiceKey() + "/640/1096", startLog_->makeRequest());
    // Ends with fractions, which a single-precision column would round away.
    const double begin = 1797000000.5;
    const double finish = 1797003600.25;
    ASSERT_TRUE(options(kPictureCode, {{"begin", begin}, {"finish", finish}, {"show_time", nullptr}}));
    StartLogRecord none;
    EXPECT_FALSE(startLog_->getCurShowPicture(&none));  // nothing at first start
    ASSERT_TRUE(startLog_->dealStartLog(1));
    EXPECT_EQ((std::vector<std::string>{startLog_->makeRequest()}), requests(kPictureCode));
    EXPECT_TRUE(std::filesystem::exists(picture()));
    // The version is stored with the picture, and it is what stops a second fetch for version 1
    // below.
    EXPECT_EQ(1, userVersion(kVersionKeyStartPicture));

    struct Case {
        double now;
        bool shown;
    };
    for (const Case c : {Case{begin, true}, Case{finish, true}, Case{begin - 0.01, false}, Case{finish + 0.01, false},
                         Case{(begin + finish) / 2, true}}) {
        SCOPED_TRACE(c.now);
        // The clock takes the time by value because it outlives the loop's variable.
        startLog_->setClock([t = c.now] { return t; });
        StartLogRecord rec;
        const std::optional<std::string> path = startLog_->getCurShowPicture(&rec);
        EXPECT_EQ(c.shown, path.has_value());
        if (path) { EXPECT_EQ(picture(), *path); }
        EXPECT_EQ(3000, rec.showtime);  // none given
        // The record is filled even when the time lies outside the window; the returned path alone
        // tells whether to show the picture.
        EXPECT_EQ(begin, rec.begintime);
        EXPECT_EQ(finish, rec.endtime);
    }
    // The same version asks nothing more.
    EXPECT_FALSE(startLog_->dealStartLog(1));
    EXPECT_EQ(1u, requests(kPictureCode).size());
}

TEST_F(StartPictureTest, DefaultEmptiesTheTable) {
    ASSERT_TRUE(startLog_->dealStartLog(1));
    EXPECT_TRUE(startLog_->getCurShowPicture(nullptr));
    EXPECT_EQ(1, startLog_->getStartLogInfCnt());
    ASSERT_TRUE(options(kPictureCode, {{"icon", "default"}}));
    ASSERT_TRUE(startLog_->dealStartLog(2));
    // An answer of "default" is a success, not a failure: the row goes and version 2 is stored, so
    // the removal is not asked for again.
    EXPECT_EQ(2, userVersion(kVersionKeyStartPicture));
    EXPECT_EQ(0, startLog_->getStartLogInfCnt());
    EXPECT_FALSE(startLog_->getCurShowPicture(nullptr));
}

TEST_F(StartPictureTest, AFailedDownloadKeepsThePictureAndIsRetried) {
    ASSERT_TRUE(startLog_->dealStartLog(1));
    const std::string shown = pictureBytes();
    ASSERT_FALSE(shown.empty());
    struct Case {
        const char* name;
        const char* code;
        nlohmann::json options;
    };
    // The first three rows spoil the image download, the others the answer that should name the
    // image. The update has to fail the same way for both.
    const Case cases[] = {
        {"404", kPictureFaults, {{"fault", "404"}}},
        {"not an image", kPictureFaults, {{"fault", "nonimage"}}},
        {"oversize", kPictureFaults, {{"fault", "oversize"}}},
        {"not a web address", kPictureCode, {{"icon", "file:///etc/passwd"}}},
        {"answer not JSON", kPictureCode, {{"fault", "garbage"}}},
        {"answer without icon", kPictureCode, {{"fault", "omit"}, {"key", "icon"}}},
        {"no answer", kPictureCode, {{"fault", "drop"}, {"count", 2}}},
        {"answer with status 500", kPictureCode, {{"reply_status", 500}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(options(c.code, c.options));
        EXPECT_FALSE(startLog_->dealStartLog(2));
        // The version stays 1, so the next call with 2 still counts as new. Storing it before the
        // download succeeded would leave the old picture in place until the version changed again.
        EXPECT_EQ(1, userVersion(kVersionKeyStartPicture));
        EXPECT_EQ(shown, pictureBytes());
        StartLogRecord rec;
        EXPECT_TRUE(startLog_->getCurShowPicture(&rec));
        EXPECT_EQ(1, rec.version);
        // A broken download leaves no partial file beside the picture.
        EXPECT_FALSE(std::filesystem::exists(picture() + ".part"));
    }
    // This is still version 2, now without a new fault: the eight failures before it have not used
    // the version up.
    ASSERT_TRUE(startLog_->dealStartLog(2));
    EXPECT_EQ(2, userVersion(kVersionKeyStartPicture));
    StartLogRecord rec;
    ASSERT_TRUE(startLog_->getCurShowPicture(&rec));
    EXPECT_EQ(2, rec.version);
}

TEST_F(StartPictureTest, AnswerFields) {
    StartLog_Info info;
    const std::string full = R"({"begin":10,"finish":20.5,"icon":"http://h/p.png","show_time":1500})";
    // The times may be whole or fractional numbers: 10 and 20.5 are both read as doubles.
    ASSERT_TRUE(UIStartLog::parseLogData_info(full.data(), full.size(), &info));
    EXPECT_EQ(10.0, info.beginTime);
    EXPECT_EQ(20.5, info.finishTime);
    EXPECT_EQ("http://h/p.png", info.iconUrl);
    EXPECT_EQ(1500, info.showTime);
    // The begin, finish and icon keys are each required, and a time given as text is refused. A
    // null show_time is no such failure: in the first test it becomes 3000.
    for (const std::string text : {R"({"finish":1,"icon":"x"})", R"({"begin":1,"icon":"x"})", R"({"begin":1,"finish":2})",
                                   R"({"begin":"1","finish":2,"icon":"x"})", R"([1])", "nonsense"}) {
        SCOPED_TRACE(text);
        StartLog_Info out;
        EXPECT_FALSE(UIStartLog::parseLogData_info(text.data(), text.size(), &out));
    }
}

}  // namespace
}  // namespace codetest
