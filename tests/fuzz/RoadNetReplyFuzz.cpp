// Fuzzes the road-network block service's reply splitter over an in-memory cache and a
// pool of its own. Each input is split twice: as a reply of its own, and as the body of
// the one block of a reply wrapped round it (the seeds are block bodies). A block is
// delivered only with a body that parses, and then both the cache and the pool hold it; a
// block is cached as without roads only when an entry of its own was empty, and a block
// not delivered is not cached at all.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "FuzzFiles.h"
#include "matching/network/BlockDataID.h"
#include "matching/store/MemoryData.h"
#include "matching/store/NetWork.h"
#include "matching/store/SqlitePool.h"

namespace {

struct Stores {
    MemoryData pool;
    SqlitePool cache{":memory:"};
    NetWork network{pool, cache, false};
};
std::unique_ptr<Stores> g_stores;

int32_t be32(const uint8_t* p) {
    return static_cast<int32_t>(uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]);
}

// The blocks that the reply's readable entries give an empty body, read here on their own.
std::set<std::pair<int32_t, int32_t>> emptyEntries(const uint8_t* reply, size_t size) {
    std::set<std::pair<int32_t, int32_t>> empties;
    if (size == 0) return empties;
    const int count = static_cast<int8_t>(reply[0]);
    size_t at = 1;
    for (int i = 0; i < count && at + 11 <= size; ++i) {
        const size_t length = size_t{reply[at + 9]} << 8 | reply[at + 10];
        if (length < 11 || at + length > size) break;
        if (length == 11) empties.emplace(be32(reply + at + 1), be32(reply + at + 5));
        at += length;
    }
    return empties;
}

void check(const std::vector<BlockDataID>& batch, const uint8_t* reply, size_t size) {
    const auto empties = emptyEntries(reply, size);
    for (const BlockDataID& id : batch) {
        std::vector<uint8_t> stored;
        const bool cached = g_stores->cache.getDataByInputData_OutPutData(id, &stored) == 0;
        if (id.iReqStatus != BlockDataID::kDelivered) {
            const bool twin = std::any_of(batch.begin(), batch.end(), [&](const BlockDataID& b) {
                return b.isEqual(id) && b.iReqStatus == BlockDataID::kDelivered;
            });
            if (cached && !twin) std::abort();
            continue;
        }
        if (!cached || stored.empty()) std::abort();
        if (stored.size() == 1 && stored[0] == SqlitePool::kEmptyBlock &&
            !empties.count({id.m_iIndexX, id.m_iIndexY}))
            std::abort();
        if (id.iDataType != BlockDataID::kPrefetch && !g_stores->pool.getDataByBlockID(id)) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzfiles::quiet();
    g_stores = std::make_unique<Stores>();
    std::atexit([] { g_stores.reset(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    g_stores->network.clearMMData();

    // As a reply: the batch asks for the blocks its table would name (up to ten), and one
    // it does not; some of them as prefetches.
    if (size >= 1) {
        std::vector<BlockDataID> batch;
        const uint8_t prefetches = data[size / 2];
        for (size_t at = 1, i = 0; i < 10 && at + 11 <= size; ++i, at += 11) {
            batch.emplace_back(be32(data + at + 1), be32(data + at + 5),
                               (prefetches >> i) & 1 ? BlockDataID::kPrefetch : BlockDataID::kMatching);
        }
        batch.emplace_back(-7, -7);
        g_stores->network.dealPartdata_data(data, size, batch);
        check(batch, data, size);
    }

    // As the body of a block, wrapped in a reply of one entry.
    if (size + 11 <= 0xFFFF) {
        const BlockDataID id(12328, 7662);
        std::vector<uint8_t> reply = {1, 0};
        for (const int32_t v : {id.m_iIndexX, id.m_iIndexY})
            for (int shift = 24; shift >= 0; shift -= 8) reply.push_back(static_cast<uint8_t>(v >> shift));
        reply.push_back(static_cast<uint8_t>((size + 11) >> 8));
        reply.push_back(static_cast<uint8_t>(size + 11));
        reply.insert(reply.end(), data, data + size);
        std::vector<BlockDataID> batch = {id};
        g_stores->network.clearMMData();
        g_stores->network.dealPartdata_data(reply.data(), reply.size(), batch);
        check(batch, reply.data(), reply.size());
        const bool parses = NetWork::parseData_blockID(data, size, id) != nullptr;
        if (parses != (batch[0].iReqStatus == BlockDataID::kDelivered)) std::abort();
    }
    return 0;
}
