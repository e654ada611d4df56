// Camera blocks without the server: the block and reply parser, the cache "eeye", the
// grid and the store of four blocks.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "EeyeTestData.h"
#include "edbfixture/TempFolder.h"
#include "engine/geo/GeoRect.h"
#include "engine/net/ChunkStruct.h"
#include "guide/eeye/RG_DataParse.h"
#include "guide/eeye/RG_Eeye.h"
#include "guide/eeye/RG_EeyeDataManage.h"

namespace {

using eeyetest::block;
using eeyetest::Bytes;
using eeyetest::camera;
using eeyetest::reply;

// Checks the camera code in layers, each working on the bytes or objects of the one below.
// Hand-made blocks go through the parser alone, then whole replies are matched to a request, then
// such requests are saved to and read from a cache file in a fresh temporary folder. The last
// tests turn rectangles into block numbers and fill the in-memory store to its limit.
constexpr int32_t kBaseLon = EeyeDownBaseInfo::kBaseLongitude;
constexpr int32_t kSpanLon = EeyeDownBaseInfo::kLonSpan;
constexpr int32_t kSpanLat = EeyeDownBaseInfo::kLatSpan;

// Entry i of req.blocks and entry i of req.datas belong together, so the tests address a block's
// bytes by the order in which the pairs are given here.
EeyeDataReq requestOf(std::vector<std::pair<uint32_t, uint32_t>> blocks, int dataType = 0) {
    EeyeDataReq req;
    for (auto [x, y] : blocks) req.add({x, y, dataType});
    return req;
}

TEST(EeyeParse, ABlockGivesEveryFieldOfItsCameras) {
    EeyeInfo c = camera(1072000000, 367777468, 5, 60, 271, 2);
    // camera() sets the factory to 2, so 3 shows that the byte is really read. The single-byte
    // fields all differ, so two swapped ones would show, and the angle 271 needs both of its
    // bytes.
    c.ucFactory = 3;
    const Bytes bytes = block(770, 478, {c, camera(-5, 7, 0)});
    BlockEeyeInfo out;
    // The parser returns the number of bytes it used, here 10 for the header and 14 for each of
    // two cameras, 38 in all. A return of 0 means the block was refused.
    ASSERT_EQ(bytes.size(), RG_DataParse::parseBlockEeyeData_eeyeSize_blockEeyeInfo(bytes.data(), bytes.size(), &out));
    EXPECT_EQ(770u, out.blockInfo.ulBlockX);
    EXPECT_EQ(478u, out.blockInfo.ulBlockY);
    ASSERT_EQ(2u, out.eeyeInfoList.size());
    const EeyeInfo& got = out.eeyeInfoList[0];
    EXPECT_EQ(c.position, got.position);
    EXPECT_EQ(271, got.usAngle);
    EXPECT_EQ(3, got.ucFactory);
    EXPECT_EQ(5, got.ucType);
    EXPECT_EQ(60, got.ucSpeed);
    EXPECT_EQ(2, got.ucRoadLevel);
    // Origin and ID are not among the 14 bytes of a camera; the parser has to set the one and
    // leave the other empty.
    EXPECT_EQ(EeyeInfo::kDownloaded, got.ucOrigin);
    EXPECT_TRUE(got.strID.empty());
    // The longitude -5 travels as FF FF FF FB and must come back signed.
    EXPECT_EQ(GeoLocation(-5, 7), out.eeyeInfoList[1].position);
}

TEST(EeyeParse, BlocksThatDoNotFitAreRefused) {
    const Bytes whole = block(1, 2, {camera(1, 1, 4), camera(2, 2, 4)});
    BlockEeyeInfo out;
    // The whole block is 38 bytes. A cut at 9 breaks the header; at 10 the header is complete but
    // announces two cameras that do not follow; at 37 only the last byte is gone.
    for (size_t cut : {size_t{0}, size_t{9}, size_t{10}, whole.size() - 1}) {
        SCOPED_TRACE(cut);
        EXPECT_EQ(0u, RG_DataParse::parseBlockEeyeData_eeyeSize_blockEeyeInfo(whole.data(), cut, &out));
    }
    EXPECT_EQ(0u, RG_DataParse::parseBlockEeyeData_eeyeSize_blockEeyeInfo(nullptr, 10, &out));
    // A block without cameras is its 10 bytes.
    const Bytes empty = block(1, 2, {});
    EXPECT_EQ(10u, RG_DataParse::parseBlockEeyeData_eeyeSize_blockEeyeInfo(empty.data(), empty.size(), &out));
    EXPECT_TRUE(out.eeyeInfoList.empty());
}

TEST(EeyeParse, RepliesOfEveryShape) {
    const Bytes a = block(770, 478, {camera(1, 1, 4)});
    const Bytes b = block(771, 478, {});
    struct Case {
        const char* name;
        Bytes reply;
        size_t blocks;
    };
    Bytes truncated = reply({a, b});
    // Block b is a bare header of 10 bytes, so it now has nine. Block a is still whole, yet the
    // case expects no blocks at all: one bad block voids the reply.
    truncated.pop_back();
    Bytes overCounted = reply({a});
    // Bytes 2 and 3 hold the block count, high byte first, so this raises it from 1 to 2 with only
    // one block behind it.
    overCounted[3] = 2;
    const Case cases[] = {
        {"two blocks", reply({a, b}), 2},
        {"status 1, whatever follows", reply({a, b}, 1), 0},
        {"four bytes", Bytes{0, 0, 0, 1}, 0},
        {"no blocks", reply({}), 0},
        {"cut inside the last block", truncated, 0},
        {"a count past the blocks", overCounted, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EeyeDataReq req = requestOf({{770, 478}, {771, 478}});
        std::vector<BlockEeyeInfo> out;
        // A reply that gives no blocks still returns 0; callers have to look at the list to tell.
        ASSERT_EQ(0, RG_DataParse::parseDownData_netMem_downEeye(&req, c.reply.data(), c.reply.size(), &out));
        EXPECT_EQ(c.blocks, out.size());
        // The request takes the bytes of what it was answered, and of nothing else.
        EXPECT_EQ(c.blocks ? a : Bytes{}, req.datas[0]);
        EXPECT_EQ(c.blocks ? b : Bytes{}, req.datas[1]);
    }
    std::vector<BlockEeyeInfo> out;
    EXPECT_EQ(-1, RG_DataParse::parseDownData_netMem_downEeye(nullptr, nullptr, 0, &out));
}

TEST(EeyeParse, CachedBlocksComeFirstAndPrefetchedOnesStayOut) {
    const Bytes cached = block(1, 1, {camera(1, 1, 0)});
    const Bytes fetched = block(2, 1, {camera(2, 2, 0)});
    const Bytes ahead = block(3, 1, {camera(3, 3, 0)});
    const Bytes stranger = block(9, 9, {});
    EeyeDataReq req = requestOf({{1, 1}, {2, 1}});
    req.add({3, 1, EeyeBlockInfo::kPrefetch});
    // Slot 0 now stands for a block found in the cache: its bytes are already in the request, and
    // the reply below does not contain it.
    req.blocks[0].flags = EeyeBlockSlot::kFromCache;
    req.datas[0] = cached;
    const Bytes answer = reply({fetched, ahead, stranger});
    std::vector<BlockEeyeInfo> out;
    ASSERT_EQ(0, RG_DataParse::parseDownData_netMem_downEeye(&req, answer.data(), answer.size(), &out));
    // Four blocks go in, one cached and three from the reply. The prefetched one is left out,
    // which makes three.
    ASSERT_EQ(3u, out.size());
    EXPECT_EQ(1u, out[0].blockInfo.ulBlockX);
    EXPECT_EQ(2u, out[1].blockInfo.ulBlockX);
    EXPECT_EQ(9u, out[2].blockInfo.ulBlockX);  // used, though nobody asked for it
    EXPECT_EQ(ahead, req.datas[2]);            // kept for the cache, not shown
}

class EeyeCache : public ::testing::Test {
  protected:
    std::string file() const { return folder_.file(RG_EeyeDataManage::kFileName); }
    edbfixture::TempFolder folder_;
};

TEST_F(EeyeCache, KeysBlocksAndCacheFirstRequests) {
    EXPECT_EQ("3.2", RG_EeyeDataManage::makeKey(3, 2));
    RG_EeyeDataManage data(file());
    ASSERT_TRUE(data.isOpen());
    EeyeDataReq req = requestOf({{3, 2}, {4, 2}});
    req.datas[0] = block(3, 2, {camera(1, 1, 4)});
    req.datas[1] = block(4, 2, {});
    ASSERT_EQ(0, data.saveRGData(req));

    // Cache only: both come back with their bytes, flagged as cached.
    EeyeDataReq again = requestOf({{3, 2}, {4, 2}, {5, 2}});
    again.mode = EeyeDataReq::kCacheOnly;
    ChunkStruct chunk;
    // Block 5.2 was never saved, yet the call succeeds; a block the cache lacks shows only in its
    // flags staying 0.
    ASSERT_EQ(0, data.getEeyeData_netResult(&again, &chunk));
    EXPECT_EQ(req.datas[0], again.datas[0]);
    EXPECT_EQ(req.datas[1], again.datas[1]);  // a block without cameras is kept too
    EXPECT_EQ(EeyeBlockSlot::kFromCache, again.blocks[0].flags);
    EXPECT_EQ(0, again.blocks[2].flags);
    // The request text names only what the cache lacked.
    const std::string url = RG_EeyeDataManage::makeEeyeUrl_dataReq(again);
    // Finding the text at position 0 tests the beginning only, so whatever follows "key=" is left
    // open.
    EXPECT_EQ(0u, url.rfind("10050001blk=5.2&mintype=mintype&key=", 0)) << url;

    // A stored key keeps its row.
    EeyeDataReq other = requestOf({{3, 2}});
    other.datas[0] = block(3, 2, {});
    data.saveRGData(other);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(data.readBlock(3, 2, &bytes));
    // The second save offered 3.2 without cameras, but the bytes with one camera from the first
    // save are still there.
    EXPECT_EQ(req.datas[0], bytes);

    ASSERT_EQ(0, data.clearData());
    EXPECT_FALSE(data.readBlock(3, 2, &bytes));
}

TEST_F(EeyeCache, BadRequestsAndAMissingFileFail) {
    RG_EeyeDataManage data(file());
    ChunkStruct chunk;
    // A request without blocks is refused, just as an unknown mode or a null request is.
    EeyeDataReq none;
    EXPECT_EQ(-1, data.getEeyeData_netResult(&none, &chunk));
    EeyeDataReq badMode = requestOf({{1, 1}});
    badMode.mode = 4;
    EXPECT_EQ(-1, data.getEeyeData_netResult(&badMode, &chunk));
    EXPECT_EQ(-1, data.getEeyeData_netResult(nullptr, &chunk));

    // SQLite creates a missing file but not missing folders, so this cache cannot open.
    RG_EeyeDataManage absent((folder_.path() / "no" / "such" / "eeye").string());
    EXPECT_FALSE(absent.isOpen());
    EeyeDataReq req = requestOf({{1, 1}});
    req.datas[0] = block(1, 1, {});
    EXPECT_EQ(-1, absent.saveRGData(req));
    EXPECT_EQ(-1, absent.clearData());
}

TEST_F(EeyeCache, ADamagedRowIsDroppedAndFetchedAgain) {
    {
        // Opening the cache once creates the file and its table, and the end of the scope closes
        // it. Without this the inserts below would find no table "eeye".
        RG_EeyeDataManage data(file());
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(file().c_str(), &db));
    // A row cut short, and a row holding another block's bytes.
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(db,
                                      "insert into eeye values('1.1', x'0000000100000001000100'); "
                                      "insert into eeye values('2.1', x'00000009000000090000');",
                                      nullptr, nullptr, nullptr));
    sqlite3_close(db);
    RG_EeyeDataManage data(file());
    std::vector<uint8_t> bytes;
    // The row has 11 bytes: a header announcing one camera, then one of that camera's 14 bytes.
    EXPECT_FALSE(data.readBlock(1, 1, &bytes));
    // These 10 bytes are a well-formed block without cameras, but the header says 9.9 while the
    // key says 2.1.
    EXPECT_FALSE(data.readBlock(2, 1, &bytes));
    EeyeDataReq req = requestOf({{1, 1}});
    req.datas[0] = block(1, 1, {});
    ASSERT_EQ(0, data.saveRGData(req));
    // A stored key keeps its row, so reading the new bytes back shows that the damaged row was
    // gone by the time of the save.
    EXPECT_TRUE(data.readBlock(1, 1, &bytes));
}

class EeyeGrid : public ::testing::Test {
  protected:
    void SetUp() override { eeye_.getEeyeBaseInfo(); }
    edbfixture::TempFolder folder_;
    // Declared after folder_ because its initializer asks folder_ for the path; it is also
    // destroyed first, while the folder still exists.
    RG_Eeye eeye_{folder_.file(RG_EeyeDataManage::kFileName)};
};

TEST_F(EeyeGrid, RectanglesListTheirBlocksSouthRowFirst) {
    std::vector<EeyeBlockInfo> blocks;
    // Columns count from the base longitude and rows from the equator. Five units inside column 3
    // and row 2 keeps the point off the block edges.
    const GeoLocation at(kBaseLon + kSpanLon * 3 + 5, kSpanLat * 2 + 5);
    ASSERT_EQ(0, eeye_.getBlockListByScope_blockList_blockCnt(GeoRect{at, at}, &blocks, 4));
    ASSERT_EQ(1u, blocks.size());
    EXPECT_EQ(3u, blocks[0].ulBlockX);
    EXPECT_EQ(2u, blocks[0].ulBlockY);
    EXPECT_EQ("3.2", RG_EeyeDataManage::makeKey(blocks[0].ulBlockX, blocks[0].ulBlockY));

    // Three columns by two rows: only the first four, the south row first.
    const GeoRect six{GeoLocation(kBaseLon + kSpanLon * 3 + 5, kSpanLat * 2 + 5),
                      GeoLocation(kBaseLon + kSpanLon * 5 + 5, kSpanLat * 3 + 5)};
    // Columns 3 to 5 and rows 2 to 3 make six blocks; the limit of 4 drops 4.3 and 5.3 without an
    // error. The list still holds the block found above, which must be replaced, not added to.
    ASSERT_EQ(0, eeye_.getBlockListByScope_blockList_blockCnt(six, &blocks, 4));
    std::vector<std::pair<uint32_t, uint32_t>> got;
    for (const auto& b : blocks) got.emplace_back(b.ulBlockX, b.ulBlockY);
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{3, 2}, {4, 2}, {5, 2}, {3, 3}}), got);

    // West of 20 degrees east, or south of the equator: nothing.
    EXPECT_EQ(-1, eeye_.getBlockListByScope_blockList_blockCnt(
                      GeoRect{GeoLocation(kBaseLon - 1, 100), GeoLocation(kBaseLon + 10, 200)}, &blocks, 4));
    // One corner outside the grid is enough for refusal, even though the other lies inside.
    EXPECT_EQ(-1, eeye_.getBlockListByScope_blockList_blockCnt(
                      GeoRect{GeoLocation(kBaseLon + 1, -100), GeoLocation(kBaseLon + 10, 200)}, &blocks, 4));
    // The braces matter: with std::string() this line would declare a function. getEeyeBaseInfo is
    // not called on this object, so the rectangle that gave four blocks above now fails.
    RG_Eeye unfilled(std::string{});
    EXPECT_EQ(-1, unfilled.getBlockListByScope_blockList_blockCnt(six, &blocks, 4));
}

TEST_F(EeyeGrid, TheStoreHoldsFourBlocks) {
    const auto blockAt = [](uint32_t x, uint32_t y) {
        BlockEeyeInfo b;
        b.blockInfo = {x, y, 0};
        return b;
    };
    // An empty list is accepted but does not mark the store as valid.
    EXPECT_EQ(0, eeye_.setEeyeData({}));
    EXPECT_EQ(0, eeye_.dataSnapshot().bDownValild);
    ASSERT_EQ(0, eeye_.setEeyeData({blockAt(1, 1), blockAt(2, 1), blockAt(3, 1)}));
    // The second call adds to the three blocks already held, and 3 + 1 just reaches the limit.
    ASSERT_EQ(0, eeye_.setEeyeData({blockAt(4, 1)}));
    EXPECT_EQ(4u, eeye_.dataSnapshot().downEeyeInfo.blockEeyeInfoList.size());
    EXPECT_EQ(1, eeye_.dataSnapshot().bDownValild);
    // No room, and no vehicle position to tell which blocks to keep: nothing changes.
    EXPECT_EQ(-1, eeye_.setEeyeData({blockAt(5, 1)}));
    EXPECT_EQ(4u, eeye_.dataSnapshot().downEeyeInfo.blockEeyeInfoList.size());
}

}  // namespace
