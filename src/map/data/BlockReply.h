// The reply of the map block service: a signed count byte N (1 to 127), N entries of 13
// bytes (type "0" or "2", level, column and row as unsigned big-endian 32-bit numbers,
// payload length in 16-bit words, one byte not read), then the payloads in entry order.
// An entry prefixed with 0x01 is the header of the block's stored record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "map/grid/BlockID.h"

class SqliteDataPool;

inline constexpr size_t kBlockReplyEntrySize = 13;

// What a request of the batch came to (iReqStatus): 0 not (yet) arrived whole.
inline constexpr int32_t kBlockStored = 4;  // in the block cache
inline constexpr int32_t kBlockKept = 5;    // arrived, but could be kept in memory only
inline constexpr int32_t kBlockLost = 6;    // arrived, but neither stored nor kept

// What one splitting stores into: the requests of a batch and the block cache (none:
// every block goes to `keep`).
struct BlockReplyTarget {
    using Record = std::function<bool(const BlockID& block, const uint8_t* record, size_t length)>;

    std::vector<BlockID>* batch = nullptr;
    SqliteDataPool* store = nullptr;
    // A block of a view request (not a prefetch) whose record the cache did not take:
    // true when it was kept in memory instead.
    Record keep;
    // Once for every request that arrived and was stored or kept.
    std::function<void(const BlockID& request)> arrived;
};

// Stores, from the reply received so far, every block whose bytes have all arrived and
// whose request in the batch (same column and row) has not arrived yet, and sets that
// request's status (kBlockStored, kBlockKept or kBlockLost). Nothing is read past
// `length`; splitting stops at the first block still incomplete. 1 to go on; -1 at an
// entry whose type is neither "0" nor "2" (the blocks before it stay stored).
int BlockReply_Split(const uint8_t* data, size_t length, const BlockReplyTarget& target);

// The same as the progress hook of a reply record; the argument is a BlockReplyTarget.
int BlockReply_OnPiece(const char* data, int length, void* argument);
