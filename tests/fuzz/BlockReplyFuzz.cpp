// Fuzzes the block service's reply splitter as the reply streams in, over an in-memory
// block cache: arrivals cut anywhere, requests of both kinds, a cache that refuses.
// Whatever the bytes, each request is settled once and every stored row is one whole
// record: 0x01, the entry, and exactly the payload its entry announces.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "FuzzFiles.h"
#include "engine/net/ChunkStruct.h"
#include "map/data/BlockReply.h"
#include "map/data/SqliteDataPool.h"
#include "map/grid/DataBuffer.h"

namespace {

std::unique_ptr<SqliteDataPool> g_cache;

void checkRecord(const uint8_t* record, size_t length) {
    if (length < 14 || record[0] != 0x01) std::abort();
    if (length != 14 + DataBuffer::readSWS_readByteleng(record + 11, 2)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzfiles::quiet();
    g_cache = std::make_unique<SqliteDataPool>(std::string(), ":memory:");
    std::atexit([] { g_cache.reset(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // Choices taken from the reply's own bytes, so that the records of a store seed it.
    const size_t step = 1 + data[size / 2] % 64;
    const uint8_t prefetches = data[size / 3];
    const bool refusing = (data[size / 4] & 1) != 0;

    // The batch asks for the blocks the table names (up to ten), and one it does not.
    std::vector<BlockID> batch;
    const int count = static_cast<int8_t>(data[0]);
    for (int i = 0; i < count && i < 10 && 1 + 13 * static_cast<size_t>(i + 1) <= size; ++i) {
        const uint8_t* entry = data + 1 + 13 * i;
        batch.emplace_back(static_cast<int8_t>(entry[1]), static_cast<int32_t>(DataBuffer::read_readByteleng(entry + 2, 4)),
                           static_cast<int32_t>(DataBuffer::read_readByteleng(entry + 6, 4)),
                           static_cast<int16_t>((prefetches >> i) & 1 ? 2 : 0));
    }
    batch.emplace_back(0, -7, -7);

    g_cache->clear_db_cache();
    size_t settled = 0;
    BlockReplyTarget target;
    target.batch = &batch;
    target.store = refusing ? nullptr : g_cache.get();
    target.keep = [&](const BlockID&, const uint8_t* record, size_t length) {
        checkRecord(record, length);
        return (length & 2) == 0;
    };
    target.arrived = [&](const BlockID&) { ++settled; };
    for (size_t length = step; length < size; length += step) {
        const int r = BlockReply_Split(data, length, target);
        if (r != 1 && r != -1) std::abort();
    }
    BlockReply_Split(data, size, target);

    if (settled > batch.size()) std::abort();
    for (const BlockID& request : batch) {
        const int32_t s = request.iReqStatus;
        if (s != 0 && s != kBlockStored && s != kBlockKept && s != kBlockLost) std::abort();
        ChunkStruct row;
        if (g_cache->getDataByInputData_OutPutData(request, &row) == 0) {
            if (refusing) std::abort();
            checkRecord(reinterpret_cast<const uint8_t*>(row.data), static_cast<size_t>(row.length));
        }
    }
    return 0;
}
