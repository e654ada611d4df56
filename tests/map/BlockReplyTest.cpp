// Splitting a block reply while it streams in: each block is stored once, as soon as
// its bytes are complete, nothing is read past what arrived, and a malformed entry ends
// the splitting.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <string>
#include <vector>

#include "SupplyTestEnv.h"
#include "edbfixture/TempFolder.h"
#include "map/data/BlockReply.h"
#include "map/data/SqliteDataPool.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Payloads must have an even number of bytes. The table gives their length in two-byte words, so a
// payload of 5 bytes would be announced as 2 words and its last byte would shift every payload
// after it.
struct Entry {
    char type;
    uint8_t level;
    uint32_t column;
    uint32_t row;
    Bytes payload;
};

// High byte first: 1234 is 0x04D2 and goes out as 00 00 04 D2. The shift has to be signed, since
// the loop ends when it drops from 0 to -8.
void put32(Bytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// One count byte, then 13 bytes per entry (type, level, four of column, four of row, two of word
// count, one more), then the payloads back to back in table order. Where a payload starts
// therefore follows only from the lengths of those before it.
Bytes reply(const std::vector<Entry>& entries) {
    Bytes out = {static_cast<uint8_t>(entries.size())};
    for (const Entry& e : entries) {
        out.push_back(static_cast<uint8_t>(e.type));
        out.push_back(e.level);
        put32(out, e.column);
        put32(out, e.row);
        out.push_back(static_cast<uint8_t>(e.payload.size() / 2 >> 8));
        out.push_back(static_cast<uint8_t>(e.payload.size() / 2));
        // The thirteenth byte is not zero, so the comparisons with storedRecord also show that it
        // reaches the cache unchanged.
        out.push_back(0xEE);
    }
    for (const Entry& e : entries) out.insert(out.end(), e.payload.begin(), e.payload.end());
    return out;
}

// The cache keeps a block as a reply of one entry: a count of 1, its 13 table bytes and its
// payload. Building it with reply() ties the expected records to the layout used there.
Bytes storedRecord(const Entry& e) {
    Bytes one = reply({e});
    one[0] = 0x01;
    return one;
}

// The requests keep the order of the entries, so batch[i] asks for entries[i]; the checks of
// status by index rely on it.
std::vector<BlockID> batchOf(const std::vector<Entry>& entries, int16_t dataType = 0) {
    std::vector<BlockID> batch;
    for (const Entry& e : entries)
        batch.emplace_back(static_cast<int8_t>(e.level), static_cast<int32_t>(e.column),
                           static_cast<int32_t>(e.row), dataType);
    return batch;
}

class BlockReplyTest : public ::testing::Test {
  protected:
    // Reads the cache file by its path and not through stores_, so the tests see what was really
    // written.
    std::map<std::string, Bytes> cache() {
        std::map<std::string, Bytes> rows;
        for (auto& row : supplytest::readCache(folder_.path() / "cache")) rows[row.key] = row.value;
        return rows;
    }
    // The target only points at the batch and at stores_, and its callback holds this fixture, so
    // all of them must outlive the split. No keep callback is set here; a test whose cache refuses
    // blocks adds its own.
    BlockReplyTarget target(std::vector<BlockID>& batch) {
        BlockReplyTarget t;
        t.batch = &batch;
        t.store = &stores_;
        t.arrived = [this](const BlockID& request) { arrivals_.push_back(request.iDataType()); };
        return t;
    }
    int split(const Bytes& data, size_t length, std::vector<BlockID>& batch) {
        return BlockReply_Split(data.data(), length, target(batch));
    }

    std::vector<int16_t> arrivals_;  // data types of the requests that arrived
    edbfixture::TempFolder folder_;
    // Must stay below folder_: members are built in the order of declaration, and the path comes
    // from folder_. In reverse, the stores are gone before the folder is.
    SqliteDataPool stores_{std::string(), folder_.file("cache")};
    // Types '0' and '2' are both accepted. The second block has no payload and is still stored, as
    // a header alone.
    const std::vector<Entry> entries_ = {{'0', 3, 1234, 5678, {1, 2, 3, 4}},
                                         {'0', 3, 1235, 5678, {}},
                                         {'2', 3, 1236, 5678, {5, 6, 7, 8, 9, 10}},
                                         {'0', 3, 1237, 5678, {11, 12}}};
};

TEST_F(BlockReplyTest, StoresEachBlockOnceAsSoonAsItsBytesHaveArrived) {
    const Bytes data = reply(entries_);
    std::vector<BlockID> batch = batchOf(entries_);
    // A data type of its own for the third request lets arrivals_ show the order of the reports
    // and not just their number.
    batch[2].setIDataType(2);
    // Payload ends: a block is complete once the received length reaches its end.
    std::vector<size_t> ends;
    // The table ends at 1 + 13 * 4 = 53, and the payloads of 4, 0, 6 and 2 bytes end at 57, 57, 63
    // and 65. At 57 bytes the count of stored blocks thus jumps from 0 to 2, as the empty block
    // completes with the one before it.
    size_t at = 1 + 13 * entries_.size();
    for (const Entry& e : entries_) ends.push_back(at += e.payload.size());

    // One batch goes through all the runs, as with a reply that grows. Status 4 marks a request as
    // stored, and later runs must pass over it, or arrivals_ would hold more than four reports.
    for (size_t length = 0; length <= data.size(); ++length) {
        ASSERT_EQ(1, split(data, length, batch));
        const bool tableIn = length >= 1 + 13 * entries_.size();
        size_t complete = 0;
        while (tableIn && complete < ends.size() && ends[complete] <= length) ++complete;
        ASSERT_EQ(complete, cache().size()) << "after " << length << " bytes";
        for (size_t i = 0; i < batch.size(); ++i) EXPECT_EQ(i < complete ? 4 : 0, batch[i].iReqStatus);
    }
    ASSERT_EQ(1, split(data, data.size(), batch));  // the last run over the whole reply
    const auto rows = cache();
    for (const Entry& e : entries_) {
        const std::string key = std::to_string(e.column) + "." + std::to_string(e.row) + ".\x03";
        ASSERT_TRUE(rows.count(key)) << e.column;
        EXPECT_EQ(storedRecord(e), rows.at(key));
    }
    // Each request arrived once.
    EXPECT_EQ((std::vector<int16_t>{0, 0, 2, 0}), arrivals_);
}

// A result of -1 does not mean an untouched cache. With the bad second type, 1234 is already
// stored, while 1237 behind the fault is not, although it was asked for and is whole.
TEST_F(BlockReplyTest, MalformedRepliesStoreNothingAfterTheFault) {
    struct Case {
        const char* name;
        std::vector<Entry> entries;  // as sent
        long received;               // bytes received: 0 all, below 0 short of the end
        int result;
        std::vector<uint32_t> stored;  // columns
    };
    const Entry a = entries_[0], b = entries_[2], c = entries_[3];
    Entry badType = b, dup = a;
    badType.type = '1';
    dup.payload = {0xAB, 0xCD};
    // A cut reply is no fault but one still waiting for bytes, hence the result 1. Three entries
    // make a table of 40 bytes, with payloads ending at 44, 50 and 52. At 51 bytes two blocks are
    // whole. At 20 bytes the first entry can be read, but nothing is stored until the table is
    // complete.
    const std::vector<Case> cases = {
        {"bad first type", {{'1', 3, 1234, 5678, {1, 2}}, b, c}, 0, -1, {}},
        {"bad second type", {a, badType, c}, 0, -1, {1234}},
        {"duplicate", {a, dup, b}, 0, 1, {1234, 1236}},
        {"cut in the third payload", {a, b, c}, -1, 1, {1234, 1236}},
        {"cut in the table", {a, b, c}, 20, 1, {}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        // The cases share the fixture's cache, so rows of the case before would spoil the count.
        stores_.clear_db_cache();
        const Bytes data = reply(t.entries);
        // A negative value wraps when it turns unsigned, and the sum wraps back: 52 + (-1) gives
        // 51.
        const size_t length = t.received > 0 ? static_cast<size_t>(t.received) : data.size() + t.received;
        std::vector<BlockID> batch = batchOf({a, b, c});
        EXPECT_EQ(t.result, split(data, length, batch));
        const auto rows = cache();
        ASSERT_EQ(t.stored.size(), rows.size());
        for (uint32_t column : t.stored) {
            const std::string key = std::to_string(column) + ".5678.\x03";
            ASSERT_TRUE(rows.count(key)) << column;
        }
        // The first of two equal entries wins: the row holds 1, 2, 3, 4 and not the bytes of dup.
        if (std::string(t.name) == "duplicate") {
            EXPECT_EQ(storedRecord(a), rows.at("1234.5678.\x03"));
        }
    }
}

TEST_F(BlockReplyTest, EntriesAreMatchedByColumnAndRowAndStoredUnderTheirOwnLevel) {
    Entry otherLevel = entries_[0];
    // The request asks for level 3 and the reply says 4. The request still counts as answered, but
    // the row's key ends with the 4.
    otherLevel.level = 4;
    // A block nobody asked for is passed over without a row and without failing the reply.
    const Entry unasked = {'0', 3, 999, 999, {1, 2}};
    const Bytes data = reply({otherLevel, unasked});
    std::vector<BlockID> batch = batchOf({entries_[0]});
    ASSERT_EQ(1, split(data, data.size(), batch));
    const auto rows = cache();
    ASSERT_EQ(1u, rows.size());
    EXPECT_TRUE(rows.count("1234.5678.\x04"));
    EXPECT_EQ(4, batch[0].iReqStatus);

    // Counts of zero or below and empty data store nothing.
    for (const uint8_t count : {uint8_t{0}, uint8_t{0x80}, uint8_t{0xFF}}) {
        // This entry has no payload, so its 14 bytes would be complete with a count of 1, and only
        // the count byte holds the block back. Read as signed, 0x80 is -128 and 0xFF is -1.
        Bytes bad = reply({entries_[1]});
        bad[0] = count;
        std::vector<BlockID> again = batchOf({entries_[1]});
        EXPECT_EQ(1, split(bad, bad.size(), again));
        EXPECT_EQ(0, again[0].iReqStatus);
    }
    std::vector<BlockID> none = batchOf({entries_[1]});
    EXPECT_EQ(1, BlockReply_Split(nullptr, 0, target(none)));
}

// A block the cache does not take is never taken as stored: a view block goes to memory
// when it can, and each request is settled once.
TEST_F(BlockReplyTest, BlocksTheCacheRefusesAreKeptInMemoryOrLost) {
    // A cache whose table the records break (a column they do not fill).
    const std::string refusingPath = folder_.file("refusing");
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_open(refusingPath.c_str(), &db));
        // The size column has no default, so a record written without it breaks the not null rule.
        ASSERT_EQ(SQLITE_OK, sqlite3_exec(db, "create table tmap(key TEXT PRIMARY KEY, value blob, size int not null);",
                                          nullptr, nullptr, nullptr));
        sqlite3_close(db);
    }
    SqliteDataPool refusing(std::string(), refusingPath);
    struct Case {
        const char* name;
        SqliteDataPool* store;
        int16_t dataType;
        bool keepTakes;
        int32_t status;
        size_t keeps;  // calls of keep
    };
    // Only a block of data type 0 is offered to keep; the refused one of type 2 is lost at once,
    // even though keep would take it.
    const Case cases[] = {
        {"stored", &stores_, 0, true, kBlockStored, 0},
        {"refused, kept in memory", &refusing, 0, true, kBlockKept, 1},
        {"refused, memory full", &refusing, 0, false, kBlockLost, 1},
        {"refused prefetch", &refusing, 2, true, kBlockLost, 0},
        {"no cache at all", nullptr, 0, true, kBlockKept, 1},
    };
    const Bytes data = reply({entries_[0]});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stores_.clear_db_cache();
        std::vector<BlockID> batch = batchOf({entries_[0]}, c.dataType);
        BlockReplyTarget t = target(batch);
        t.store = c.store;
        std::vector<Bytes> kept;
        t.keep = [&](const BlockID& block, const uint8_t* record, size_t length) {
            EXPECT_TRUE(block.isEqual(batch[0]));
            // Copied here because the bytes are compared only after the split has returned.
            kept.emplace_back(record, record + length);
            return c.keepTakes;
        };
        // A cache that refuses a record says so on the console; the capture keeps that out of the
        // test's output.
        testing::internal::CaptureStdout();
        EXPECT_EQ(1, BlockReply_Split(data.data(), data.size(), t));
        // A lost request is settled too: the second run must neither offer it to keep again nor
        // change its status.
        EXPECT_EQ(1, BlockReply_Split(data.data(), data.size(), t));  // settled by the first
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(c.status, batch[0].iReqStatus);
        ASSERT_EQ(c.keeps, kept.size());
        if (!kept.empty()) {
            EXPECT_EQ(storedRecord(entries_[0]), kept[0]);
        }
        EXPECT_EQ(c.status == kBlockStored ? 1u : 0u, cache().size());
    }
}

TEST_F(BlockReplyTest, DamagedRepliesNeverReadPastWhatArrived) {
    const Bytes whole = reply(entries_);
    const size_t table = 1 + 13 * entries_.size();
    // Each byte of the count and table is damaged in turn. A count of 0x30, for example, announces
    // 48 entries and so a table of 625 bytes, where only 65 arrived.
    for (size_t at = 0; at < table; ++at) {
        for (const uint8_t value : {uint8_t{0x00}, uint8_t{0x30}, uint8_t{0x7F}, uint8_t{0xFF}}) {
            Bytes damaged = whole;
            damaged[at] = value;
            // Half the reply is 32 bytes, which ends inside the table of 53.
            for (const size_t length : {damaged.size(), damaged.size() / 2}) {
                // Exactly sized, so that a read past the end is caught.
                const Bytes received(damaged.begin(), damaged.begin() + static_cast<long>(length));
                std::vector<BlockID> batch = batchOf(entries_);
                const int result = split(received, received.size(), batch);
                EXPECT_TRUE(result == 1 || result == -1);
            }
        }
    }
}

}  // namespace
