/*
 * Tests the settings store against real SQLite files in temporary folders. To see what lasts, a
 * test writes through one EDBManger, lets it close at the end of a block and opens another on the
 * same path; the blocks matter because an open store holds its file alone. Later tests pass a
 * keychain folder as well, where the device id has a copy, and damage or obstruct the file between
 * two opens to see what returns, what is refused and what the user is told. Notices are shared by
 * the whole process, so the tests that count them reset them first.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "edbfixture/Damage.h"
#include "edbfixture/TempFolder.h"
#include "engine/config/Config.h"
#include "engine/db/StoreOpen.h"
#include "engine/os/UserNotice.h"
#include "engine/settings/EDBManger.h"
#include "engine/settings/EDBSettingSlot.h"
#include "platform/keychain/Keychain.h"

namespace {

namespace Slot = EDBSettingSlot;

// Counts rows straight from the file, past the store's own reading.
int rowsIn(const std::string& file, const char* sql) {
    // Opens a second connection, so call it only after the store on that file has been destroyed.
    // A failed open gives -1, which no expected count can equal.
    DataBaseTemplate db;
    if (db.open_DB(file.c_str()) != 0) return -1;
    return db.getDataCountBySql(sql);
}

TEST(EDBManger, AFreshFolderGetsEveryDefaultRowOnceAndReopeningAddsNone) {
    edbfixture::TempFolder dir;
    const std::string file = dir.file("setting");
    // The first run creates the rows and the second finds them. Had the second inserted them
    // again, the integer table would hold 46 rows and not 23.
    for (int run = 0; run < 2; ++run) {
        EDBManger store(file);
        ASSERT_NE(store.m_edb_handle(), nullptr);
        for (int slot = 0; slot < Slot::Int::Count; ++slot) EXPECT_EQ(store.edb_db_get_single_val(slot), 0);
        for (int slot = 0; slot < Slot::Float::Count; ++slot) EXPECT_EQ(store.edb_db_get_single_val_float(slot), 0.0);
        for (int slot = 0; slot < Slot::Str::Count; ++slot) EXPECT_EQ(store.edb_db_get_single_val_str(slot), "1");
    }
    EXPECT_EQ(rowsIn(file, "select count(*) from eyeecheckruned;"), 23);
    // Together with the total above, 23 distinct positions mean one row for each slot, with no
    // duplicates and each at 0.
    EXPECT_EQ(rowsIn(file, "select count(distinct position) from eyeecheckruned where isruned = 0;"), 23);
    EXPECT_EQ(rowsIn(file, "select count(*) from signal_val_float;"), 6);
    EXPECT_EQ(rowsIn(file, "select count(*) from signal_val_str;"), 3);
}

// Matching writes a slot at every fix: the store keeps a write-ahead log synchronised
// normally, holds its file's locks (no locking per write), and the write's statement
// stays prepared for the next one.
TEST(EDBManger, RepeatedWritesGoToAWriteAheadLogThroughAKeptStatement) {
    edbfixture::TempFolder dir;
    EDBManger store(dir.file("setting"));
    sqlite3* db = store.m_edb_handle();
    ASSERT_NE(db, nullptr);
    const auto pragma = [&](const char* sql) {
        // Null at the start, so the finalize below does nothing if the prepare fails.
        sqlite3_stmt* s = nullptr;
        std::string out;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        // Finalizing comes after the copy, since the column text belongs to the statement. It also
        // keeps these queries out of the statement count further down.
        sqlite3_finalize(s);
        return out;
    };
    EXPECT_EQ(pragma("pragma journal_mode;"), "wal");
    // SQLite reports NORMAL as 1.
    EXPECT_EQ(pragma("pragma synchronous;"), "1");
    EXPECT_EQ(pragma("pragma locking_mode;"), "exclusive");
    // Asking for the statement after null yields the connection's first one. None may exist yet,
    // so the one found after the writes must come from them.
    EXPECT_EQ(sqlite3_next_stmt(db, nullptr), nullptr);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(store.edb_db_set_single_str_val_type(std::to_string(i), Slot::Str::LastMatchedPosition), 0);
    sqlite3_stmt* kept = sqlite3_next_stmt(db, nullptr);
    ASSERT_NE(kept, nullptr) << "the write's statement is kept";
    EXPECT_EQ(sqlite3_next_stmt(db, kept), nullptr) << "one statement for every write of the kind";
    // Read last, so that a statement the getter may prepare cannot disturb the count above.
    EXPECT_EQ(store.edb_db_get_single_val_str(Slot::Str::LastMatchedPosition), "2");
}

// The store keeps its file's locks but commits every write: a process that dies right
// after a write (no close, no checkpoint) leaves the value for the next start.
TEST(EDBManger, AWriteIsInTheFileWhenItReturnsEvenIfTheProcessDiesAfter) {
    edbfixture::TempFolder dir;
    const std::string file = dir.file("setting");
    { EDBManger made(file); }
    // No store is open at this point: a SQLite connection must not be carried across a fork, so
    // the child opens its own.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        EDBManger store(file);
        const int rc = store.edb_db_set_single_str_val_type("1072721447 367566336", Slot::Str::LastMatchedPosition);
        // _exit skips destructors and exit handlers, so the child's store is never closed. The
        // write's result travels back as the exit code, because a failed check in the child would
        // not reach this process.
        _exit(rc == 0 ? 0 : 1);
    }
    int status = 0;
    // Waiting comes before reopening, as the child keeps the file's locks until it ends.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EDBManger store(file);
    EXPECT_EQ(store.edb_db_get_single_val_str(Slot::Str::LastMatchedPosition), "1072721447 367566336");
}

TEST(EDBManger, ValuesSurviveReopeningAndMissingRowsAreAddedBack) {
    edbfixture::TempFolder dir;
    const std::string file = dir.file("setting");
    {
        EDBManger store(file);
        ASSERT_EQ(store.edb_db_set_single_val_type(98, Slot::Int::FirstLaunchDone), 0);
        // The float setter reports success as true, whereas the integer and text setters return 0.
        ASSERT_TRUE(store.edb_db_set_single_val_float_type(1.5e12, Slot::Float::RunStartTime));
        ASSERT_EQ(store.edb_db_set_single_str_val_type("1072721447 367566336", Slot::Str::LastMatchedPosition), 0);
    }
    {
        // A row lost from the file comes back with its default at the next start.
        DataBaseTemplate raw;
        ASSERT_EQ(raw.open_DB(file.c_str()), 0);
        // Takes away the last integer slot. The next open has to put back that one row without
        // resetting its neighbours, which is why slot values set earlier are read again below.
        ASSERT_EQ(raw.execSql("delete from eyeecheckruned where position = 22;"), 0);
    }
    {
        EDBManger store(file);
        EXPECT_EQ(store.edb_db_get_single_val(Slot::Int::FirstLaunchDone), 98);
        // 1.5e12 needs more significant bits than a 32-bit float has, so exact equality shows that
        // full double precision is kept.
        EXPECT_EQ(store.edb_db_get_single_val_float(Slot::Float::RunStartTime), 1.5e12);
        EXPECT_EQ(store.edb_db_get_single_val_str(Slot::Str::LastMatchedPosition), "1072721447 367566336");
    }
    // Read past the store once it has let the file go (it holds the file alone while open).
    EXPECT_EQ(rowsIn(file, "select count(*) from eyeecheckruned where position = 22;"), 1);
}

// Each kind's getter and setter, in range and out of it; a slot without a row reads
// as "no row" and a write to it succeeds without creating one.
TEST(EDBManger, EachKindReadsWritesAndHandlesSlotsWithoutRows) {
    edbfixture::TempFolder dir;
    EDBManger store(dir.file("setting"));
    struct Case {
        const char* what;
        int slot;
        bool hasRow;
    };
    // With 23 integer slots the valid range is 0 to 22. Slot 23 accepts the write with 0 and then
    // reads 0, so a caller cannot tell from the return code that nothing was stored.
    const Case intCases[] = {{"first", 0, true}, {"last", 22, true}, {"past the end", 23, false},
                             {"far past", 30, false}, {"negative", -1, false}};
    for (const Case& c : intCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(store.edb_db_set_single_val_type(-12345, c.slot), 0);
        EXPECT_EQ(store.edb_db_get_single_val(c.slot), c.hasRow ? -12345 : 0);
    }
    const Case floatCases[] = {{"first", 0, true}, {"last", 5, true}, {"past the end", 6, false},
                               {"negative", -3, false}};
    for (const Case& c : floatCases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(store.edb_db_set_single_val_float_type(0.1, c.slot));
        // Exact comparison is intended: the double must come back bit for bit, although 0.1 has no
        // exact binary form.
        EXPECT_EQ(store.edb_db_get_single_val_float(c.slot), c.hasRow ? 0.1 : 0.0);
    }
    const Case strCases[] = {{"first", 0, true}, {"last", 2, true}, {"past the end", 3, false},
                             {"negative", -1, false}};
    for (const Case& c : strCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(store.edb_db_set_single_str_val_type("广告 42", c.slot), 0);
        // Text can express a missing row as no value, while the number getters can only give 0.
        if (c.hasRow) {
            EXPECT_EQ(store.edb_db_get_single_val_str(c.slot), "广告 42");
        } else {
            EXPECT_FALSE(store.edb_db_get_single_val_str(c.slot).has_value());
        }
    }
    // An empty text reads as none.
    EXPECT_EQ(store.edb_db_set_single_str_val_type("", Slot::Str::StartupAdId), 0);
    EXPECT_FALSE(store.edb_db_get_single_val_str(Slot::Str::StartupAdId).has_value());
    // Neighbouring slots were not touched.
    EXPECT_EQ(store.edb_db_get_single_val(1), 0);
    EXPECT_EQ(store.edb_db_get_single_val_float(1), 0.0);
    EXPECT_EQ(store.edb_db_get_single_val_str(1), "1");
}

TEST(EDBManger, HostileTextsRoundTripUnchanged) {
    edbfixture::TempFolder dir;
    EDBManger store(dir.file("setting"));
    // Quotes of both kinds and SQL fragments must be stored as plain data. The last text has an
    // explicit length of 10, three letters, the NUL and six more, since building it from the
    // pointer alone would stop at the NUL.
    const std::string texts[] = {
        "say \"hi\"",
        "it's",
        "\"; update eyeecheckruned set isruned = 7; --",
        "x' where position = 0 or '1'='1",
        std::string("nul\0inside", 10),
    };
    for (const std::string& t : texts) {
        ASSERT_EQ(store.edb_db_set_single_str_val_type(t, Slot::Str::UserRegisterRecord), 0);
        EXPECT_EQ(store.edb_db_get_single_val_str(Slot::Str::UserRegisterRecord), t);
        // The fourth text, if it were run as part of a condition, would match every row and change
        // this slot too.
        EXPECT_EQ(store.edb_db_get_single_val_str(Slot::Str::StartupAdId), "1");
    }
    // The third text would turn these values into 7 if it were executed.
    for (int slot = 0; slot < Slot::Int::Count; ++slot) EXPECT_EQ(store.edb_db_get_single_val(slot), 0);
}

TEST(EDBManger, AStoreThatCouldNotOpenReportsErrorsOfEachKind) {
    edbfixture::TempFolder dir;
    // The parent folder does not exist, so SQLite cannot create the file.
    EDBManger store(dir.file("missing/setting"));
    EXPECT_EQ(store.m_edb_handle(), nullptr);
    // An unopened store reads -1 for numbers, unlike an open store's slot without a row, which
    // reads 0. Text gives no value in both cases.
    EXPECT_EQ(store.edb_db_get_single_val(0), -1);
    EXPECT_EQ(store.edb_db_set_single_val_type(1, 0), -1);
    EXPECT_EQ(store.edb_db_get_single_val_float(0), -1.0);
    EXPECT_FALSE(store.edb_db_set_single_val_float_type(1.0, 0));
    EXPECT_FALSE(store.edb_db_get_single_val_str(0).has_value());
    EXPECT_EQ(store.edb_db_set_single_str_val_type("x", 0), -1);
}

TEST(EDBManger, ThreadsWritingTheirOwnSlotsLoseNothing) {
    edbfixture::TempFolder dir;
    EDBManger store(dir.file("setting"));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&store, t] {
            for (int i = 1; i <= 50; ++i) {
                // Each thread has its own integer and float slot, 0 to 3, so the last value it
                // wrote must remain: 50, and 50 * 0.5 = 25.0.
                store.edb_db_set_single_val_type(i, t);
                store.edb_db_set_single_val_float_type(i * 0.5, t);
                // There are only three text slots, so threads 0 and 3 share slot 0. Whichever
                // writes last there ends with "50", which keeps the final check independent of
                // timing.
                store.edb_db_set_single_str_val_type(std::to_string(i), t % 3);
            }
        });
    }
    for (auto& th : threads) th.join();
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(store.edb_db_get_single_val(t), 50);
        EXPECT_EQ(store.edb_db_get_single_val_float(t), 25.0);
    }
    EXPECT_EQ(store.edb_db_get_single_val_str(0), "50");
}

constexpr const char* kDeviceId = "0123456789abcdef0123456789abcdef";

// A damaged settings file is set aside and the user told once; the device id comes back
// from its copy beside the data folder (else every start would be a new device), and what
// is set after it is kept.
TEST(EDBManger, ADamagedStoreIsSetAsideKeepingTheDeviceIdAndWhatIsSetAfter) {
    for (const edbfixture::DamageCase& c : edbfixture::kDamages) {
        SCOPED_TRACE(c.name);
        // A text is told only once per process, so without this a later case with the same message
        // would find nothing new said.
        pellox::notice::resetForTest();
        edbfixture::TempFolder dir;
        const std::string file = dir.file("setting");
        const std::string kept = dir.file("Keychain");
        {
            EDBManger store(file, kept);
            ASSERT_EQ(0, store.edb_db_set_single_str_val_type(kDeviceId, Slot::Str::UserRegisterRecord));
            // This slot has no copy outside the file. It is the contrast to the id: after the
            // damage it must be back at 0.
            ASSERT_EQ(0, store.edb_db_set_single_val_type(Slot::Int::FirstLaunchDoneValue, Slot::Int::FirstLaunchDone));
        }
        ASSERT_TRUE(edbfixture::damage(file, c.damage));
        {
            EDBManger store(file, kept);
            ASSERT_NE(nullptr, store.m_edb_handle());
            // value_or turns a missing id into a plain mismatch with "?" in place of an access to
            // an empty optional.
            EXPECT_EQ(kDeviceId, store.edb_db_get_single_val_str(Slot::Str::UserRegisterRecord).value_or("?"));
            EXPECT_EQ(0, store.edb_db_get_single_val(Slot::Int::FirstLaunchDone)) << "the rest starts from defaults";
            ASSERT_EQ(0, store.edb_db_set_single_val_type(Slot::Int::MapColorDark, Slot::Int::MapColorMode));
        }
        // Counted while no store is open: the damaged file was set aside once, by the second open.
        EXPECT_EQ(1u, pellox::db::DB_RescueCopiesOf(file).size());
        {
            // A third open shows that the replacement file is itself sound and holds both the
            // restored id and the setting written after the rescue.
            EDBManger store(file, kept);
            EXPECT_EQ(kDeviceId, store.edb_db_get_single_val_str(Slot::Str::UserRegisterRecord).value_or("?"));
            EXPECT_EQ(Slot::Int::MapColorDark, store.edb_db_get_single_val(Slot::Int::MapColorMode));
        }
        // A file cut to nothing gets its own wording. The list must hold this single text after
        // three opens, so the first and the third have nothing different to say.
        const std::string told = c.damage == edbfixture::Damage::CutToNothing
                                     ? "设置文件已被清空，已新建，各项设置已恢复默认"
                                     : "设置文件已损坏，已另存备份并新建，各项设置已恢复默认";
        EXPECT_EQ((std::vector<std::string>{told}), pellox::notice::said());
    }
    // Leaves no notices behind for tests that run later in this process.
    pellox::notice::resetForTest();
}

// A settings file that cannot be opened is no new device: the kept id is the one read,
// and nothing takes its place in the keychain (else the old id would be lost for good).
// Every write is refused, the user told once, and the file found again as it was.
TEST(EDBManger, AStoreThatCannotBeOpenedKeepsTheDeviceIdOfTheKeychain) {
    // Differs from the stored id, so a refused write that still got through would be visible.
    constexpr const char* kOtherId = "fedcba9876543210fedcba9876543210";
    for (const edbfixture::ObstacleCase& c : edbfixture::kObstacles) {
        SCOPED_TRACE(c.name);
        pellox::notice::resetForTest();
        edbfixture::TempFolder dir;
        // The settings file gets a folder of its own with the keychain outside it, so that making
        // the data folder unwritable need not affect the keychain.
        std::filesystem::create_directories(dir.path() / "EDB");
        const std::string file = (dir.path() / "EDB" / "setting").string();
        const pellox::keychain::Keychain kept(dir.file("Keychain"));
        {
            EDBManger store(file, kept.folder());
            ASSERT_EQ(0, store.edb_db_set_single_str_val_type(kDeviceId, Slot::Str::UserRegisterRecord));
            ASSERT_EQ(0, store.edb_db_set_single_val_type(Slot::Int::MapColorDark, Slot::Int::MapColorMode));
        }
        ASSERT_TRUE(edbfixture::obstruct(file, c.obstacle));
        {
            EDBManger store(file, kept.folder());
            EXPECT_EQ(nullptr, store.m_edb_handle());
            // With no database open, this value can only come from the keychain.
            EXPECT_EQ(kDeviceId, store.edb_db_get_single_val_str(Slot::Str::UserRegisterRecord).value_or("?"));
            EXPECT_EQ(-1, store.edb_db_set_single_str_val_type(kOtherId, Slot::Str::UserRegisterRecord));
            // Read again after the refused write: a store that cannot open must not replace an id
            // that is already kept.
            EXPECT_EQ(kDeviceId, store.edb_db_get_single_val_str(Slot::Str::UserRegisterRecord).value_or("?"));
            EXPECT_EQ(-1, store.edb_db_set_single_val_type(Slot::Int::MapColorDay, Slot::Int::MapColorMode));
            EXPECT_FALSE(store.edb_db_set_single_val_float_type(1.5, Slot::Float::LastRunUseTimeMs));
        }
        // Asks the keychain directly, past the store, so a value merely remembered by the store
        // would not pass.
        EXPECT_EQ(kDeviceId, kept.get("pellox.device", "uuid").value_or("?"));
        const auto said = pellox::notice::said();
        ASSERT_EQ(1u, said.size());
        // rfind with position 0 can match only at the very start, so this is a prefix test. The
        // rest of the notice is left free, and the whole text is printed on failure.
        EXPECT_EQ(0u, said[0].rfind(c.obstacle == edbfixture::Obstacle::ReadOnlyFolder ? "数据目录无法写入"
                                                                                        : "设置文件无法打开",
                                    0))
            << said[0];

        ASSERT_TRUE(edbfixture::clear(file, c.obstacle));
        EDBManger store(file, kept.folder());
        EXPECT_EQ(kDeviceId, store.edb_db_get_single_val_str(Slot::Str::UserRegisterRecord).value_or("?"));
        // Dark, not the Day value refused above, shows that the file was left as it was while
        // obstructed.
        EXPECT_EQ(Slot::Int::MapColorDark, store.edb_db_get_single_val(Slot::Int::MapColorMode));
    }
    pellox::notice::resetForTest();
}

// A first id made while the store cannot take it still reaches the keychain.
TEST(EDBManger, AFirstIdIsKeptWhenTheStoreCannotTakeIt) {
    edbfixture::TempFolder dir;
    const std::string file = dir.file("setting");
    // A folder in the file's place makes the open fail, and here no id has been kept before.
    std::filesystem::create_directories(file);
    const pellox::keychain::Keychain kept(dir.file("Keychain"));
    {
        EDBManger store(file, kept.folder());
        EXPECT_FALSE(store.edb_db_get_single_val_str(Slot::Str::UserRegisterRecord).has_value());
        // The result is -1 because the settings file did not take the id, yet the next read finds
        // it. For this slot a failed write does not mean that the id is lost.
        EXPECT_EQ(-1, store.edb_db_set_single_str_val_type(kDeviceId, Slot::Str::UserRegisterRecord));
        EXPECT_EQ(kDeviceId, store.edb_db_get_single_val_str(Slot::Str::UserRegisterRecord).value_or("?"));
    }
    // Clears the path so that the next store can create its file. The new file has no id of its
    // own, so the one read below comes from the keychain.
    std::filesystem::remove(file);
    EDBManger store(file, kept.folder());
    EXPECT_EQ(kDeviceId, store.edb_db_get_single_val_str(Slot::Str::UserRegisterRecord).value_or("?"));
    pellox::notice::resetForTest();
}

// A device updated from a version that kept the id in the settings file only.
TEST(EDBManger, AnIdStoredBeforeItHadACopyGetsOneAtTheNextOpen) {
    edbfixture::TempFolder dir;
    const std::string file = dir.file("setting");
    const pellox::keychain::Keychain kept(dir.file("Keychain"));
    {
        // Without a keychain folder the id goes into the settings file alone, as the check after
        // this block confirms.
        EDBManger store(file);
        ASSERT_EQ(0, store.edb_db_set_single_str_val_type(kDeviceId, Slot::Str::UserRegisterRecord));
    }
    EXPECT_FALSE(kept.get("pellox.device", "uuid").has_value());
    { EDBManger store(file, kept.folder()); }
    // The block above only opened and closed the store, so opening is enough to make the copy; no
    // write of the id is needed.
    EXPECT_EQ(kDeviceId, kept.get("pellox.device", "uuid").value_or("?"));
}

TEST(EDBManger, TheSharedStoreLivesInTheConfiguredDataFolder) {
    edbfixture::TempFolder dir;
    const auto res = dir.path() / "Pellox.app";
    std::filesystem::create_directories(res);
    const std::string config = (res / "PelloxConfig").string();
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before it is loaded.
    std::ofstream(config) << "$RESPATH,.\n$EDBPATH,.\n";
    UPF_Config_Load(config.c_str(), res.string().c_str());
    // Instance() hands out one object for the whole process, so the configuration has to be loaded
    // before this first use.
    EDBManger& store = EDBManger::Instance();
    EXPECT_EQ(&store, &EDBManger::Instance());
    ASSERT_EQ(store.edb_db_set_single_val_type(3, Slot::Int::MapLayerMask), 0);
    const auto file = dir.path() / "Documents" / "EDB" / "setting";
    // The store holds its file alone while it is open: it is asked which file it holds.
    const char* held = sqlite3_db_filename(store.m_edb_handle(), "main");
    ASSERT_NE(held, nullptr);
    // equivalent compares the files themselves, so two spellings of one path, for example through
    // a symbolic link, still match.
    EXPECT_TRUE(std::filesystem::equivalent(held, file));
    EXPECT_EQ(store.edb_db_get_single_val(Slot::Int::MapLayerMask), 3);
    // The device id's copy goes to the keychain beside the documents folder.
    ASSERT_EQ(0, store.edb_db_set_single_str_val_type(kDeviceId, Slot::Str::UserRegisterRecord));
    EXPECT_EQ(kDeviceId,
              pellox::keychain::Keychain((dir.path() / "Keychain").string()).get("pellox.device", "uuid").value_or("?"));
    // Drops the loaded configuration, whose paths lead into a temporary folder.
    UPF_Config_Reset();
}

}  // namespace
