// The reply of the road-network block service: an entry count (signed byte), then per
// block a spare byte, column and row (u32), the entry length with its 11 header bytes
// (u16) and the body, all big-endian. Every entry is checked against the reply before it
// is read, and every body is parsed before it is cached: a malformed one is refused, so
// that neither the cache nor the pool takes it.
#include <algorithm>

#include "engine/os/UPF.h"
#include "engine/diag/DebugInfo.h"
#include "matching/network/Block.h"
#include "matching/network/makeBlockData.h"
#include "matching/store/MemoryData.h"
#include "matching/store/NetWork.h"
#include "matching/store/SqlitePool.h"

namespace {

constexpr size_t kEntryHeader = 11;
constexpr size_t kMinEntry = 9;  // the reply must hold this much per counted entry

}  // namespace

std::shared_ptr<BlockDataID> NetWork::parseData_blockID(const uint8_t* body, size_t size,
                                                        const BlockDataID& id) {
    auto entry = std::make_shared<BlockDataID>(id.m_iIndexX, id.m_iIndexY);
    entry->m_iSize = static_cast<int32_t>(size);
    if (size == 0) {
        entry->m_data = std::make_shared<BlockData>();  // a block without roads
        return entry;
    }
    Block block;
    block.initWithBlockID(*entry);
    if (!body || !block.parse(body, size)) return nullptr;
    entry->m_data = makeBlockData::fromBlock_blockID(block, *entry);
    return entry;
}

bool NetWork::storeEntry(BlockDataID& id, const uint8_t* body, size_t size) {
    std::shared_ptr<BlockDataID> parsed = parseData_blockID(body, size, id);
    if (!parsed) {
        UPF_DebugLog("[MM] road-network block %d.%d refused: malformed body of %zu bytes\n", id.m_iIndexX,
                     id.m_iIndexY, size);
        return false;
    }
    const uint8_t placeholder = SqlitePool::kEmptyBlock;
    const uint8_t* stored = size ? body : &placeholder;
    const size_t storedSize = size ? size : 1;
    if (cache_.insert_data_by_para_data(id, stored, storedSize) != 0) keep(id, body, size);
    const DebugBlock shown{0, id.m_iIndexX, id.m_iIndexY};
    if (id.iDataType == BlockDataID::kPrefetch) {
        DebugInfo::addPreBlock_Type(shown, DebugInfoType::kRoadNetPrefetch);
    } else {
        pool_.saveDataToMemory(std::move(parsed));
        DebugInfo::addPreBlock_Type(shown, DebugInfoType::kRoadNetMatching);
    }
    if (NetWorkDelegate* listener = dele()) listener->downLoadSuccess_data(id, stored, storedSize);
    id.iReqStatus = BlockDataID::kDelivered;
    return true;
}

void NetWork::dealPartdata_data(const uint8_t* reply, size_t length, std::vector<BlockDataID>& batch) {
    if (!reply || length == 0) return;
    const int count = static_cast<int8_t>(reply[0]);
    // A count the reply cannot hold makes it unreadable. Only an entry of its own marks a
    // block as without roads: a block left out, or behind a refused entry, stays unknown
    // and is asked for again, so that no odd reply hides its roads for good.
    if (count < 1 || length < kMinEntry * static_cast<size_t>(count) + 1) return;
    const bool inTransaction = cache_.begin_transaction() == 0;
    struct Stored {
        BlockDataID id;
        const uint8_t* body;
        size_t size;
    };
    std::vector<Stored> stored;
    size_t at = 1;
    for (int i = 0; i < count; ++i) {
        BlockDataID head;
        const uint8_t* body = makeBlockData::parseHead_blockID(reply + at, length - at, head);
        if (!body) break;  // an entry running past the end: what was read stays
        const auto size = static_cast<size_t>(head.m_iSize);
        const auto it = std::find_if(batch.begin(), batch.end(),
                                     [&](const BlockDataID& b) { return b.isEqual(head); });
        // An entry for a block not asked for, or delivered already, is passed over.
        if (it != batch.end() && it->iReqStatus != BlockDataID::kDelivered) {
            it->m_iSize = head.m_iSize;
            if (storeEntry(*it, body, size)) stored.push_back({*it, body, size});
        }
        at += kEntryHeader + size;
    }
    if (inTransaction && cache_.commit_transaction() != 0) {
        // Left open, the transaction would hold every later write; what it held is kept
        // in memory instead, so that it is not fetched again.
        cache_.rollback_rollback();
        for (const Stored& s : stored) keep(s.id, s.body, s.size);
    }
}
