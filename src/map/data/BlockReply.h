// The reply of the map block service: a signed count byte N (1 to 127), N entries of 13
// bytes (type "0" or "2", level, column and row as unsigned big-endian 32-bit numbers,
// payload length in 16-bit words, one byte not read), then the payloads in entry order.
// An entry prefixed with 0x01 is the header of the block's stored record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "map/grid/BlockID.h"

class SqliteDataPool;

inline constexpr size_t kBlockReplyEntrySize = 13;

// What one splitting stores into: the requests of a batch and the block cache.
struct BlockReplyTarget {
    std::vector<BlockID>* batch = nullptr;
    SqliteDataPool* store = nullptr;
};

// Stores, from the reply received so far, every block whose bytes have all arrived and
// whose request in the batch (same column and row) is not stored yet, and marks that
// request stored (iReqStatus 4). Nothing is read past `length`; splitting stops at the
// first block still incomplete. 1 to go on; -1 at an entry whose type is neither "0"
// nor "2" (the blocks before it stay stored).
int BlockReply_Split(const uint8_t* data, size_t length, const BlockReplyTarget& target);

// The same as the progress hook of a reply record; the argument is a BlockReplyTarget.
int BlockReply_OnPiece(const char* data, int length, void* argument);
