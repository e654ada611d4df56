/*
 * Cuts a block reply into stored records while it is still arriving. The progress hook passes the
 * bytes received so far to the splitter, which walks the entry table and the payloads side by side
 * and matches each complete block to a request of the batch. A request's status is the only memory
 * between calls: each call starts again at the first entry and passes over requests already
 * settled.
 */
#include "map/data/BlockReply.h"

#include <cstring>

#include "map/block/MapViewDataParse.h"
#include "map/data/BlockRequestQueue.h"
#include "map/data/SqliteDataPool.h"
#include "map/grid/DataBuffer.h"
#include "engine/diag/DebugInfo.h"

namespace {

// Lets a record's header be built as one marker byte followed by the 13 entry bytes copied
// unchanged.
static_assert(kBlockHeaderSize == 1 + kBlockReplyEntrySize);

BlockID* findRequest(std::vector<BlockID>& batch, int32_t column, int32_t row) {
    for (BlockID& request : batch) {
        if (request.iNo_x() == column && request.iNo_y() == row) return &request;
    }
    return nullptr;
}

}  // namespace

int BlockReply_Split(const uint8_t* data, size_t length, const BlockReplyTarget& target) {
    if (!data || length < 1 || !target.batch) return 1;
    // Read as signed, so a byte of 0x80 or above is negative and, like zero, leaves nothing to
    // split.
    const int count = static_cast<int8_t>(data[0]);
    if (count <= 0) return 1;
    // With three entries the payloads begin at 1 + 13 * 3 = 40; until the whole table is here the
    // call just asks for more.
    const size_t tableEnd = 1 + kBlockReplyEntrySize * static_cast<size_t>(count);
    if (length < tableEnd) return 1;

    std::vector<uint8_t> record;
    size_t payloadAt = tableEnd;
    for (int i = 0; i < count; ++i) {
        const uint8_t* entry = data + 1 + kBlockReplyEntrySize * static_cast<size_t>(i);
        if (entry[0] != '0' && entry[0] != '2') return -1;
        const size_t payloadSize = DataBuffer::readSWS_readByteleng(entry + 10, 2);
        // payloadAt grows only by sizes that passed this test, so it never exceeds length and the
        // unsigned subtraction cannot wrap. With length 100 and payloadAt 40, a payload of 61
        // bytes ends the loop.
        if (payloadSize > length - payloadAt) break;  // not all here yet
        const auto column = static_cast<int32_t>(DataBuffer::read_readByteleng(entry + 2, 4));
        const auto row = static_cast<int32_t>(DataBuffer::read_readByteleng(entry + 6, 4));
        BlockID* request = findRequest(*target.batch, column, row);
        // Each request is settled once, by the first complete block for it.
        if (request && request->iReqStatus == 0) {
            record.assign(1, 0x01);
            record.insert(record.end(), entry, entry + kBlockReplyEntrySize);
            record.insert(record.end(), data + payloadAt, data + payloadAt + payloadSize);
            const BlockID stored(static_cast<int8_t>(entry[1]), column, row);
            // The cache comes first, where 0 means stored; memory is the fallback for requests
            // other than prefetches. A lost block counts as settled too, so later pieces of the
            // reply do not try it again.
            if (target.store && target.store->insert_data_by_para_data(stored, record.data(), record.size()) == 0)
                request->iReqStatus = kBlockStored;
            else if (request->iDataType() != blockqueue::kPrefetch && target.keep &&
                     target.keep(stored, record.data(), record.size()))
                request->iReqStatus = kBlockKept;
            else
                request->iReqStatus = kBlockLost;
            if (request->iReqStatus != kBlockLost) {
                if (target.arrived) target.arrived(*request);
                if (request->iDataType() != 0)
                    DebugInfo::addPreBlock_Type(DebugBlock{stored.iLevel(), column, row},
                                                DebugInfoType::kMapView);
            }
        }
        // Advances for unmatched and settled blocks as well, because a payload's position follows
        // only from the sizes before it.
        payloadAt += payloadSize;
    }
    return 1;
}

int BlockReply_OnPiece(const char* data, int length, void* argument) {
    if (!argument || length < 0) return 1;
    return BlockReply_Split(reinterpret_cast<const uint8_t*>(data), static_cast<size_t>(length),
                            *static_cast<const BlockReplyTarget*>(argument));
}
