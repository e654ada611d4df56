/*
 * Tests the growing buffer that collects received bytes. Data goes in through ChunkStruct_Append,
 * which returns the number of bytes taken, or 0 when the progress hook stops it. The block can
 * then be dropped with clear() or handed to the caller with release().
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/net/ChunkStruct.h"

namespace {

// The last piece is shorter when the size is no multiple of piece.
void appendAll(ChunkStruct& chunk, const std::string& data, size_t piece) {
    for (size_t at = 0; at < data.size(); at += piece) {
        size_t n = std::min(piece, data.size() - at);
        ASSERT_EQ(static_cast<int>(n), ChunkStruct_Append(data.data() + at, 1, n, &chunk));
    }
}

TEST(ChunkStructTest, GrowsByDoublingAndStaysZeroTerminated) {
    struct Case {
        size_t size;
        int capacity;
    };
    // One byte is kept for the terminator: 131070 + 1 still fits below 131072, but 131071 + 1
    // reaches it and doubles the block. 600000 needs three doublings.
    const Case cases[] = {
        {5, 131072},      {131070, 131072},  {131071, 262144},  // length + 1 would reach the capacity
        {200000, 262144}, {600000, 1048576},
    };
    for (const auto& c : cases) {
        std::string data(c.size, 'q');
        data[c.size / 2] = 'z';
        ChunkStruct chunk;
        appendAll(chunk, data, 7000);
        ASSERT_EQ(static_cast<int>(c.size), chunk.length);
        EXPECT_EQ(c.capacity, chunk.capacity) << c.size;
        EXPECT_EQ(data, std::string(chunk.data, chunk.length));
        EXPECT_EQ('\0', chunk.data[chunk.length]);
    }
}

struct Progress {
    int calls = 0;
    int stopAt = 0;  // 0: never stop
    int lastLength = 0;
};

int onProgress(const char*, int length, void* argument) {
    auto* p = static_cast<Progress*>(argument);
    p->lastLength = length;
    // Counts first, so stopAt = 5 refuses the fifth call, and 0 matches no call.
    return ++p->calls == p->stopAt ? 0 : 1;
}

TEST(ChunkStructTest, ProgressHookSeesEveryPieceAndCanStop) {
    Progress progress;
    ChunkCallback hook{onProgress, &progress};
    ChunkStruct chunk;
    chunk.callback = &hook;
    appendAll(chunk, std::string(1000, 'a'), 300);
    // 1000 bytes in pieces of 300 make 300, 300, 300 and 100.
    EXPECT_EQ(4, progress.calls);
    EXPECT_EQ(1000, progress.lastLength);

    progress.stopAt = progress.calls + 1;
    EXPECT_EQ(0, ChunkStruct_Append("xy", 1, 2, &chunk));

    // A hook without its argument is not called.
    ChunkCallback half{onProgress, nullptr};
    ChunkStruct other;
    other.callback = &half;
    EXPECT_EQ(3, ChunkStruct_Append("abc", 1, 3, &other));
}

TEST(ChunkStructTest, ClearKeepsCapacityAndReleaseHandsTheBlockOver) {
    ChunkStruct chunk;
    ASSERT_EQ(3, ChunkStruct_Append("abc", 1, 3, &chunk));
    chunk.clear();
    EXPECT_EQ(nullptr, chunk.data);
    EXPECT_EQ(0, chunk.length);
    EXPECT_EQ(ChunkStruct::kFirstBlock, chunk.capacity);

    ASSERT_TRUE(ChunkStruct_EnsureBlock(&chunk));
    EXPECT_STREQ("", chunk.data);
    ASSERT_EQ(2, ChunkStruct_Append("hi", 1, 2, &chunk));
    char* block = chunk.release();
    EXPECT_EQ(nullptr, chunk.data);
    EXPECT_STREQ("hi", block);
    // After release() the block belongs to the caller, who returns it with free.
    std::free(block);
}

}  // namespace
