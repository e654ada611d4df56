// The data-version check on a hand-set clock: one automatic check a day, the update
// prompt's levels and quiet time, the caches cleared by changed versions, the tables and
// start picture it updates, and the comparison at engine start.
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "CodeTableCase.h"
#include "engine/config/Config.h"
#include "engine/net/NetMiddleware.h"
#include "engine/settings/EDBManger.h"
#include "engine/settings/EDBSettingSlot.h"
#include "search/codetables/CodeTableEvents.h"
#include "search/version/VersionFiles.h"
#include "search/version/VersionUpdata.h"
#include "support/wait/WaitFor.h"

namespace codetest {
namespace {

constexpr const char* kVersionCode = "80010001";
constexpr double kDay0 = 20000.0 * 86400.0 + 8 * 3600.0;  // a morning, in seconds since 1970

class VersionCheckTest : public CodeTableCase {
  protected:
    void SetUp() override {
        CodeTableCase::SetUp();
        settings_ = std::make_unique<EDBManger>(folder_.file("setting"));
        makeCheck();
    }
    void TearDown() override {
        check_.reset();
        settings_.reset();
        CodeTableCase::TearDown();
    }
    void makeCheck() {
        check_.reset();
        check_ = std::make_unique<VersionUpdata>(VersionUpdata::Parts{settings_.get(), regions_.get(), categories_.get(),
                                                                      startLog_.get(), bundle(), data()});
        check_->setClock([this] { return now_.load(); });
        check_->setHooks(VersionCheckHooks{[this] { ++viewCleared_; }, [this] { ++mmCleared_; },
                                           [this] { ++eyeCleared_; }, [this] { ++notUserAppData_; },
                                           {}, {}, {}});
    }
    // Starts a check and waits for its thread.
    void runCheck(bool automatic) {
        EXPECT_TRUE(check_->checkVersionFromServiceSync(automatic));
        check_->waitForChecks();
    }
    void setHours(double hours) { now_.store(kDay0 + hours * 3600.0); }
    size_t checks() const { return requests(kVersionCode).size(); }
    int count(uint16_t id) {
        int n = 0;
        for (uint16_t e : events()) n += e == id;
        return n;
    }
    void answerWith(nlohmann::json opts) {
        opts["count"] = -1;
        ASSERT_TRUE(options(kVersionCode, opts));
    }
    void writeDataFile(const std::string& name, const std::string& text) {
        std::ofstream(folder_.file(name), std::ios::binary) << text;
    }

    std::atomic<double> now_{kDay0};
    std::atomic<int> viewCleared_{0}, mmCleared_{0}, eyeCleared_{0}, notUserAppData_{0};
    std::unique_ptr<EDBManger> settings_;
    std::unique_ptr<VersionUpdata> check_;
};

TEST_F(VersionCheckTest, OneAutomaticCheckADayManualAlways) {
    answerWith({{"versions", {{"adcode", 3}, {"poitype", 3}, {"startpage", 0}}}});
    runCheck(true);
    runCheck(true);  // the same day: nothing sent
    EXPECT_EQ(1u, checks());
    runCheck(false);
    EXPECT_EQ(2u, checks());
    setHours(24);
    runCheck(true);
    EXPECT_EQ(3u, checks());
    EXPECT_EQ(2, count(EVENT_ID_APPRAISE_PROMPT));  // after each automatic check
    EXPECT_EQ(1, count(EVENT_ID_UPDATE_FORCE_NO));   // the manual one found nothing new
    EXPECT_EQ(20001, settings_->edb_db_get_single_val(EDBSettingSlot::Int::VersionCheckDay));
    // The next launch checks again on the same day.
    check_->initCheckVersionFromVersionTime();
    runCheck(true);
    EXPECT_EQ(4u, checks());

    const std::vector<std::string> sent = requests(kVersionCode);
    const std::string head = std::string(kVersionCode) + UPF_Config_GetServiceKey() + "/3.2.0?updater_type=";
    EXPECT_EQ(head + "0", sent[0]);
    EXPECT_EQ(head + "1", sent[1]);
}

TEST_F(VersionCheckTest, UpdatePromptLevels) {
    answerWith({{"level", 2}, {"tip_frequency", 24}, {"title", "新版本"}, {"description", "改进"}});
    struct Step {
        const char* name;
        double hours;
        bool automatic;
        bool prompts;
    };
    const Step steps[] = {
        {"first automatic check", 0, true, true},
        {"automatic three hours later", 3, true, false},
        {"manual at that time", 3, false, true},
        {"automatic after the clock went back", -30, true, true},
        {"automatic a day after that", -6, true, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        clearEvents();
        setHours(s.hours);
        check_->initCheckVersionFromVersionTime();  // as after a restart
        runCheck(s.automatic);
        EXPECT_EQ(s.prompts ? 1 : 0, count(EVENT_ID_UPDATE_FORCE));
        if (s.automatic) { EXPECT_EQ(s.prompts ? 1 : 0, check_->getVersionUpdataFlag()); }
    }
    const std::shared_ptr<const VersionInfoRecord> answer = check_->getVersionInf();
    EXPECT_EQ(2, answer->stUpdater.iUpdatelevel);
    EXPECT_EQ("改进", answer->stUpdater.pcdesc);
    EXPECT_EQ("新版本", answer->stUpdater.title);
    EXPECT_EQ("https://example.com/pellox", answer->stTarget.url);

    // A required update prompts every time; level 0 clears the prompt hour.
    answerWith({{"level", 7}});
    clearEvents();
    runCheck(false);
    runCheck(false);
    EXPECT_EQ(2, count(EVENT_ID_UPDATE_FORCE));
    answerWith({{"level", 0}});
    clearEvents();
    setHours(48);
    runCheck(true);
    EXPECT_EQ(0, count(EVENT_ID_UPDATE_FORCE_NO));  // automatic: silent
    EXPECT_EQ(0, check_->getVersionUpdataFlag());
    EXPECT_EQ(0, settings_->edb_db_get_single_val(EDBSettingSlot::Int::UpdatePromptHour));
}

TEST_F(VersionCheckTest, ChangedComponentVersionsClearTheirCaches) {
    answerWith({{"versions", {{"adcode", 3}, {"poitype", 3}, {"startpage", 0}}}});
    runCheck(false);  // the packaged versions: nothing changes
    EXPECT_EQ(0, viewCleared_ + mmCleared_ + eyeCleared_);
    EXPECT_TRUE(std::filesystem::exists(folder_.file("version.txt")));
    // Lower counts as changed, compared with the saved answer.
    answerWith({{"versions", {{"view", 0}, {"mm", 5}, {"adcode", 3}, {"poitype", 3}, {"startpage", 0}}}});
    runCheck(false);
    EXPECT_EQ(1, viewCleared_.load());
    EXPECT_EQ(1, mmCleared_.load());
    EXPECT_EQ(0, eyeCleared_.load());
    VersionInfoRecord saved;
    ASSERT_EQ(0, readLocalVersionFile(data(), &saved));
    EXPECT_EQ(5, saved.stComponents.iMMDataCode);
}

TEST_F(VersionCheckTest, ACheckUpdatesTheTablesAndTheStartPicture) {
    runCheck(false);
    EXPECT_EQ(1, count(EVENT_ID_CITY_CODE_UPDATED));
    EXPECT_EQ(1, count(EVENT_ID_TYPE_CODE_UPDATED));
    EXPECT_TRUE(regions_->readsUserCopy());
    EXPECT_TRUE(categories_->readsUserCopy());
    EXPECT_STREQ("新城区", region(*regions_, 110107).name);
    EXPECT_TRUE(startLog_->getCurShowPicture(nullptr));
    // A failed table update leaves the others and the check's result alone.
    ASSERT_TRUE(options("10080001", {{"fault", "garbage"}}));
    answerWith({{"versions", {{"adcode", 9}, {"poitype", 9}}}});
    clearEvents();
    runCheck(false);
    EXPECT_EQ(4, userVersion(kVersionKeyRegion));
    EXPECT_EQ(9, userVersion(kVersionKeyCategory));
    EXPECT_EQ(0, count(EVENT_ID_UPDATE_FORCE_ERROR));
}

TEST_F(VersionCheckTest, AFailedCheckChangesNothing) {
    const nlohmann::json faults[] = {
        {{"fault", "drop"}, {"count", 2}}, {{"fault", "garbage"}}, {{"fault", "status"}, {"status", 503}},
        {{"fault", "cut"}}, {{"reply_status", 500}},
        {{"fault", "omit"}, {"key", "components"}, {"level", 2}, {"description", nullptr}},
    };
    for (const nlohmann::json& f : faults) {
        SCOPED_TRACE(f.dump());
        ASSERT_TRUE(options(kVersionCode, f));
        clearEvents();
        runCheck(false);
        EXPECT_EQ(1, count(EVENT_ID_UPDATE_FORCE_ERROR));
        ASSERT_TRUE(options(kVersionCode, f));
        clearEvents();
        check_->initCheckVersionFromVersionTime();
        runCheck(true);
        EXPECT_EQ((std::vector<uint16_t>{EVENT_ID_APPRAISE_PROMPT}), events());
        EXPECT_EQ(0, check_->getVersionUpdataFlag());
    }
    EXPECT_FALSE(std::filesystem::exists(folder_.file("version.txt")));
    EXPECT_FALSE(userFileExists());
}

TEST_F(VersionCheckTest, ChecksRunOneAtATimeBesideLookups) {
    ASSERT_TRUE(options(kVersionCode, {{"fault", "delay"}, {"delay_ms", 200}, {"count", 2}}));
    EXPECT_TRUE(check_->checkVersionFromServiceSync(false));
    EXPECT_TRUE(check_->checkVersionFromServiceSync(false));
    // The screens read the tables while the check replaces them: old rows or new, never a mix.
    int lookups = 0;
    while (count(EVENT_ID_TYPE_CODE_UPDATED) == 0 && lookups < 100000) {
        const int found = regions_->getAddrCntSrchWithStr_CityAttr("XCQ", 0);
        EXPECT_TRUE(found == 0 || found == 1);
        EXPECT_EQ(7, regions_->getAddrCntByCityLevel_lastCityIndex_IsGetNullName(1, 0, 0));
        ++lookups;
    }
    check_->waitForChecks();
    EXPECT_EQ(1, count(EVENT_ID_CITY_CODE_UPDATED));
    EXPECT_EQ(1, count(EVENT_ID_TYPE_CODE_UPDATED));
    EXPECT_EQ(1, regions_->getAddrCntSrchWithStr_CityAttr("XCQ", 0));
    EXPECT_LE(requests(kVersionCode).size(), 2u);
}

size_t threadCount() {
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return static_cast<size_t>(std::distance(std::filesystem::begin(tasks), std::filesystem::end(tasks)));
}

// A process that ends without the way out still joins the process's check threads: a
// finished one left unjoined fails the exit under the thread sanitizer.
TEST_F(VersionCheckTest, AProcessEndingWithoutTheWayOutJoinsTheProcesssChecks) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // The process's own check, on a data folder inside this case's folder, without
            // a network: its request fails at once and it starts no thread but its own.
            std::filesystem::create_directories(folder_.file("app"));
            UPF_Config_Reset();
            UPF_Config_Load(server_.clientConfig().c_str(), folder_.file("app").c_str());
            Net_Stop();
            VersionUpdata* check = VersionUpdata::Instance();
            std::thread([] {}).join();  // a sanitizer starts a helper thread with the first thread
            const size_t threads = threadCount();
            check->checkVersionFromServiceSync(false);
            // Ended and not joined: only the exit can join it now.
            if (!pellox::test::waitFor([&] { return threadCount() == threads; })) std::exit(2);
            std::error_code ec;
            std::filesystem::remove_all(folder_.path(), ec);  // exit runs no destructor of this child's folder
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(VersionCheckTest, EngineStartDeletesCachesOlderThanThePackage) {
    for (const char* cache : {"mapview", "mm", "eeye"}) writeDataFile(cache, "cache");
    // No saved answer: nothing is compared.
    EXPECT_TRUE(check_->checkVersionFromAppAndLocation());
    EXPECT_TRUE(std::filesystem::exists(folder_.file("mm")));
    // A saved "mm" below the packaged one deletes "mm" only.
    writeDataFile("version.txt", R"({"components":[{"code":1,"name":"view"},{"code":0,"name":"mm"},)"
                                 R"({"code":1,"name":"eeye"}]})");
    EXPECT_TRUE(check_->checkVersionFromAppAndLocation());
    EXPECT_FALSE(std::filesystem::exists(folder_.file("mm")));
    EXPECT_TRUE(std::filesystem::exists(folder_.file("mapview")));
    EXPECT_TRUE(std::filesystem::exists(folder_.file("eeye")));
    EXPECT_EQ(0, notUserAppData_.load());
    // A differing view code marks the map data; a lower one deletes it.
    writeDataFile("version.txt", R"({"components":[{"code":0,"name":"view"},{"code":1,"name":"mm"},)"
                                 R"({"code":0,"name":"eeye"}]})");
    EXPECT_TRUE(check_->checkVersionFromAppAndLocation());
    EXPECT_EQ(1, notUserAppData_.load());
    EXPECT_FALSE(std::filesystem::exists(folder_.file("mapview")));
    EXPECT_FALSE(std::filesystem::exists(folder_.file("eeye")));
}

TEST_F(VersionCheckTest, VersionFileForms) {
    VersionInfoRecord packaged;
    ASSERT_EQ(0, readPackagedVersionFile(bundle(), &packaged));
    EXPECT_STREQ("3.2.0", packaged.stComponents.cVersionName);
    EXPECT_EQ(3, packaged.stComponents.iAdrCode);
    EXPECT_EQ(0, packaged.stComponents.iStartLog);
    VersionInfoRecord current;
    ASSERT_EQ(0, readCurrentVersionFile(bundle(), data(), &current));  // no saved answer: the package
    EXPECT_EQ(3, current.stComponents.iPoiType);

    struct Case {
        const char* text;
        bool server;
        int result;
    };
    const Case cases[] = {
        {R"({"IOS":{"version":"1","versioncode":1,"lowchange":0,"view":1,"mm":1,"eeye":1,"adcode":1}})", false, -1},
        {R"({"IOS":{"version":1,"versioncode":1,"lowchange":0,"view":1,"mm":1,"eeye":1,"adcode":1,"poitype":1}})", false, -1},
        {R"({"components":[{"code":2,"name":"view"},{"name":"mm"},{"code":3,"name":"other"}]})", true, 0},
        {R"({})", true, 0},
        {R"({"updater":{"level":2,"description":"d"}})", true, -1},
        {R"({"target":{"code":1,"url":"u"}})", true, -1},
        {R"({"updater":{"level":2,"description":"d","title":"t"},"target":{"code":1,"url":"u","name":"n"}})", true, 0},
        {R"([1,2])", true, -1},
        {"garbage", true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        VersionInfoRecord r;
        const std::string text = c.text;
        EXPECT_EQ(c.result, c.server ? parseServerVersionJson(text.data(), text.size(), &r)
                                     : parsePackagedVersionJson(text.data(), text.size(), &r));
    }
}

}  // namespace
}  // namespace codetest
