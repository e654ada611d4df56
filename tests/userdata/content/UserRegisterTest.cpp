// Device identity and usage reports: the uuid, the push subscription under it, the use
// record, and the "boot" and "active" bodies the usage-logging service gets.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ContentServerCase.h"
#include "edbfixture/Damage.h"
#include "engine/config/Config.h"
#include "engine/os/UserNotice.h"
#include "engine/settings/EDBSettingSlot.h"
#include "userdata/content/ContentService.h"
#include "platform/keychain/Keychain.h"
#include "userdata/content/UserRegister.h"

namespace {

using contenttest::ContentCase;
using contenttest::kNoon;
namespace Slot = EDBSettingSlot;

// Top-level keys in the order the body spells them. ordered_json keeps that order, where plain
// nlohmann::json would sort the keys by name and hide a change in their order.
std::vector<std::string> keysOf(const std::string& body) {
    std::vector<std::string> keys;
    const auto parsed = nlohmann::ordered_json::parse(body);
    for (const auto& [k, v] : parsed.items()) keys.push_back(k);
    return keys;
}

// Each test gets its own register over the settings of ContentCase, with the clock held at kNoon.
// Reports go out in the background, so a test calls joinReports() and then waitReports() before it
// reads what the server got.
class UserRegisterTest : public ContentCase {
  protected:
    void SetUp() override {
        ContentCase::SetUp();
        ids_ = std::make_unique<UserRegistEDB>(*settings_);
        register_ = std::make_unique<UserRegister>(*settings_, *ids_, nullptr);
        // A standing clock lets run start and use time be compared as exact values.
        pellox::content::setClockForTest([] { return kNoon; });
    }
    void TearDown() override {
        // Join first: a report still under way must not run on into the base class's tear-down.
        register_->joinReports();
        ContentCase::TearDown();
    }
    // A use record of the last run, waiting to be reported.
    void waitingRecord() {
        // The start time and the use time agree: 600.5 seconds before kNoon is 600500 ms of use.
        settings_->edb_db_set_single_val_float_type(kNoon - 600.5, Slot::Float::RunStartTime);
        settings_->edb_db_set_single_val_float_type(600500, Slot::Float::LastRunUseTimeMs);
        settings_->edb_db_set_single_val_float_type(4096, Slot::Float::LastRunBytesReceived);
        settings_->edb_db_set_single_val_float_type(512, Slot::Float::LastRunBytesSent);
        settings_->edb_db_set_single_val_type(1, Slot::Int::UseRecordWaiting);
        // One below the count the tests expect afterwards: the next reported run makes it 5.
        settings_->edb_db_set_single_val_type(4, Slot::Int::LaunchCount);
    }
    // Reports whose body has this "type". The body is kept as text inside the record, so it is
    // parsed once more here; the whole record is returned, so that path and content type can be
    // checked too.
    std::vector<nlohmann::json> reportsOf(const std::string& type) {
        std::vector<nlohmann::json> out;
        for (const auto& r : reports())
            if (nlohmann::json::parse(r["body"].get<std::string>())["type"] == type) out.push_back(r);
        return out;
    }

    // Declared before register_, which is built on it: members are destroyed in reverse order, so
    // the register goes first.
    std::unique_ptr<UserRegistEDB> ids_;
    std::unique_ptr<UserRegister> register_;
};

TEST_F(UserRegisterTest, FirstRunMakesTheUuidAndSubscribesUnderIt) {
    DeviceRegisterInfo info;
    EXPECT_FALSE(ids_->EDB_getUserRegisterInfo(&info));
    register_->init();
    ASSERT_TRUE(ids_->EDB_getUserRegisterInfo(&info));
    // A copy, since the second read below writes into info again.
    const std::string uuid = info.uuid;
    EXPECT_EQ(32u, uuid.size());
    EXPECT_EQ(std::string::npos, uuid.find_first_not_of("0123456789ABCDEFabcdef"));
    ASSERT_TRUE(server_.waitFor("psp", "messages", 1, 10000, uuid));
    // Kept: a second start uses the same one.
    register_->init();
    ASSERT_TRUE(ids_->EDB_getUserRegisterInfo(&info));
    EXPECT_EQ(uuid, info.uuid);
}

// Only a record of exactly 32 characters counts as a uuid. The three tried are 1, 31 and 33 long,
// so both sides of the limit are covered.
TEST_F(UserRegisterTest, StoredUuidCountsOnlyWhenWhole) {
    for (const char* stored : {"1", "0123456789ABCDEF0123456789ABCDE", "0123456789ABCDEF0123456789ABCDEF0"}) {
        settings_->edb_db_set_single_str_val_type(stored, Slot::Str::UserRegisterRecord);
        DeviceRegisterInfo info;
        EXPECT_FALSE(ids_->EDB_getUserRegisterInfo(&info)) << stored;
    }
}

// A data folder that cannot be written: one identity for the whole run all the same.
TEST_F(UserRegisterTest, AUuidThatCannotBeStoredIsKeptForTheRun) {
    std::filesystem::create_directories(dataFile("setting-blocked"));  // a folder where the file should be
    EDBManger unwritable(dataFile("setting-blocked"));
    UserRegistEDB ids(unwritable);
    const std::string uuid = ids.ensureUuid();
    EXPECT_EQ(32u, uuid.size());
    // Nothing could be written between the two calls, so the second answer has to come from
    // memory; a fresh uuid here would split one run into two devices.
    EXPECT_EQ(uuid, ids.ensureUuid());
    DeviceRegisterInfo info;
    ASSERT_TRUE(ids.EDB_getUserRegisterInfo(&info));
    EXPECT_EQ(uuid, info.uuid);
    // The reports of the run carry it.
    UserRegister reports(unwritable, ids, nullptr);
    reports.UserLoginIn();
    reports.UserLoginOut();
    reports.joinReports();
    ASSERT_TRUE(waitReports(2));
    for (const auto& r : reportsOf("boot")) EXPECT_EQ(uuid, nlohmann::json::parse(r["body"].get<std::string>())["uuid"]);
}

// A settings file that cannot be opened is no new device: the id kept beside the data
// folder is used, never replaced, and is the one the store holds again once it opens.
TEST_F(UserRegisterTest, ASettingsFileThatCannotBeOpenedKeepsTheDevicesId) {
    const std::string file = dataFile("setting-kept");
    const std::string kept = dataFile("Keychain");
    std::string uuid;
    {
        // The block ends this manager's life before the file is obstructed, so the later ones must
        // open the file anew.
        EDBManger settings(file, kept);
        uuid = UserRegistEDB(settings).ensureUuid();
    }
    for (const edbfixture::ObstacleCase& c : edbfixture::kObstacles) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(edbfixture::obstruct(file, c.obstacle));
        {
            EDBManger blocked(file, kept);
            // The settings file gives nothing here, so the id can only come from the keychain at
            // kept.
            EXPECT_EQ(uuid, UserRegistEDB(blocked).ensureUuid());
        }
        ASSERT_TRUE(edbfixture::clear(file, c.obstacle));
        EDBManger settings(file, kept);
        EXPECT_EQ(uuid, UserRegistEDB(settings).ensureUuid());
        // The keychain entry must have survived the blocked start unchanged. A missing entry reads
        // as "?", which fails the comparison and shows in the message.
        EXPECT_EQ(uuid, pellox::keychain::Keychain(kept).get("pellox.device", "uuid").value_or("?"));
    }
    pellox::notice::resetForTest();
}

TEST_F(UserRegisterTest, StartWithAWaitingRecordSendsOneActiveAndTwoBootReports) {
    waitingRecord();
    register_->init();
    DeviceRegisterInfo info;
    ASSERT_TRUE(ids_->EDB_getUserRegisterInfo(&info));
    register_->sendAppRunInf(true);
    // The record is taken when sendAppRunInf returns, before the reports are joined: the flag is
    // down, the count has gone from 4 to 5 and a new run starts at kNoon.
    EXPECT_EQ(0, settings_->edb_db_get_single_val(Slot::Int::UseRecordWaiting));
    EXPECT_EQ(5, settings_->edb_db_get_single_val(Slot::Int::LaunchCount));
    EXPECT_EQ(kNoon, settings_->edb_db_get_single_val_float(Slot::Float::RunStartTime));
    register_->joinReports();
    ASSERT_TRUE(waitReports(3));

    const std::string key = UPF_Config_GetServiceKey();
    const auto boots = reportsOf("boot");
    const auto actives = reportsOf("active");
    ASSERT_EQ(2u, boots.size());
    ASSERT_EQ(1u, actives.size());
    for (const auto& r : boots) {
        EXPECT_EQ("application/json-rpc", r["content_type"]);
        EXPECT_EQ("/register/log/mobile/client/" + key + "/" + info.uuid, r["path"]);
        const std::string body = r["body"];
        // The order of the keys is part of the check. No carrier is known here, so the three
        // carrier keys are absent.
        EXPECT_EQ((std::vector<std::string>{"type", "key", "channel", "uuid", "lon", "lat", "soft_version_code",
                                            "soft_version", "resolution", "prison", "os_version", "device_model"}),
                  keysOf(body));
        const auto j = nlohmann::json::parse(body);
        EXPECT_EQ(98, j["soft_version_code"]);
        EXPECT_EQ(false, j["prison"]);
        EXPECT_EQ("640*960", j["resolution"]);
        EXPECT_EQ(info.uuid, j["uuid"]);
        EXPECT_EQ("91", j["channel"]);
    }
    const std::string active = actives[0]["body"];
    // Unlike the boot path, this one carries neither key nor uuid; both are in the body alone.
    EXPECT_EQ("/register/log/mobile/client", actives[0]["path"]);
    // Compared as raw text, which also pins how numbers are written: start_time with six decimals,
    // use_time as a whole number. With kNoon at 1765000800, the start is 1765000800 - 600.5 =
    // 1765000199.500000.
    EXPECT_EQ("{\"type\":\"active\",\"key\":\"" + key + "\",\"channel\":\"91\",\"uuid\":\"" + info.uuid +
                  "\",\"start_time\":1765000199.500000,\"use_time\":600500,\"traffics_down\":4096,"
                  "\"traffics_up\":512}",
              active);
    // A start logs no appraise prompt even though the launch count is now 5; a return to the
    // foreground with the same count does.
    EXPECT_EQ(0, events().count("engine", EVENT_ID_APPRAISE_PROMPT));
}

// Without a waiting record the call does nothing visible: no report, no prompt, and the launch
// count stays 0. With one, it sends the same three reports as a start, and the count reaching 5
// logs the prompt once.
TEST_F(UserRegisterTest, ReturnToForegroundReportsOnlyWhenARecordWaits) {
    register_->sendAppRunInf(false);
    register_->joinReports();
    EXPECT_TRUE(reports().empty());
    EXPECT_EQ(0, events().count("engine", EVENT_ID_APPRAISE_PROMPT));
    EXPECT_EQ(0, settings_->edb_db_get_single_val(Slot::Int::LaunchCount));

    waitingRecord();
    register_->sendAppRunInf(false);
    EXPECT_TRUE(register_->getIsReStart());
    register_->joinReports();
    ASSERT_TRUE(waitReports(3));
    EXPECT_EQ(2u, reportsOf("boot").size());
    EXPECT_EQ(1u, reportsOf("active").size());
    EXPECT_EQ(0, settings_->edb_db_get_single_val(Slot::Int::UseRecordWaiting));
    EXPECT_EQ(5, settings_->edb_db_get_single_val(Slot::Int::LaunchCount));
    EXPECT_EQ(1, events().count("engine", EVENT_ID_APPRAISE_PROMPT));
}

TEST_F(UserRegisterTest, CarrierKeysOnlyWhenThePhoneKnowsOne) {
    pellox::content::ContentLinks links;
    // The quotes inside the name check the escaping: written bare, they would end the JSON string
    // early and the body would not parse.
    links.carrier = [](std::string* name, std::string* type, std::string* country) {
        *name = "中国\"移动\"";
        *type = "46000";
        *country = "cn";
        return true;
    };
    links.matchedPosition = [](int32_t* lon, int32_t* lat) {
        *lon = 1072000000;
        *lat = 367777468;
        return true;
    };
    pellox::content::setContentLinks(links);
    DeviceRegisterInfo info;
    // The uuid is a fixed char array, so the copy is bounded by its size; 32 digits need 33 bytes
    // with the closing zero.
    snprintf(info.uuid, sizeof info.uuid, "%s", "0123456789ABCDEF0123456789ABCDEF");
    const std::string body = register_->bootBody(info);
    const auto keys = keysOf(body);
    // The 12 keys of a plain boot body and the three carrier keys, which stand at 9 to 11, between
    // "resolution" and "prison".
    ASSERT_EQ(15u, keys.size());
    EXPECT_EQ("carrier", keys[9]);
    EXPECT_EQ("connect_type", keys[10]);
    EXPECT_EQ("sys_country", keys[11]);
    const auto j = nlohmann::json::parse(body);
    EXPECT_EQ("中国\"移动\"", j["carrier"]);
    EXPECT_EQ(1072000000, j["lon"]);
    EXPECT_EQ(367777468, j["lat"]);
}

// A record waiting to be reported is not overwritten. The first save stores 10 seconds as 10000 ms
// and raises the flag; the second comes 50 seconds later, when the same start would give 60000,
// yet the stored time stays 10000.
TEST_F(UserRegisterTest, SecondSaveWithoutAReportKeepsTheFirstRecord) {
    settings_->edb_db_set_single_val_float_type(kNoon - 10, Slot::Float::RunStartTime);
    register_->saveUseTime();
    EXPECT_EQ(1, settings_->edb_db_get_single_val(Slot::Int::UseRecordWaiting));
    EXPECT_DOUBLE_EQ(10000, settings_->edb_db_get_single_val_float(Slot::Float::LastRunUseTimeMs));
    pellox::content::setClockForTest([] { return kNoon + 50; });
    register_->saveUseTime();
    EXPECT_DOUBLE_EQ(10000, settings_->edb_db_get_single_val_float(Slot::Float::LastRunUseTimeMs));
}

}  // namespace
