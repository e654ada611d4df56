// The reply record of a service request: the reply bytes in one heap block that grows
// by doubling from 128 KiB and always has a zero byte after the data.
#pragma once

#include <cstddef>

// Progress hook: (bytes gathered so far, their length, argument) -> 0 stops the transfer.
struct ChunkCallback {
    int (*function)(const char* data, int length, void* argument) = nullptr;
    void* argument = nullptr;
};

// Owns its block: it is freed with the record, or handed over with release() (free()
// it then). Callers create it zeroed, usually on the stack.
struct ChunkStruct {
    static constexpr int kFirstBlock = 131072;

    char* data = nullptr;
    int length = 0;
    int capacity = 0;
    ChunkCallback* callback = nullptr;

    ChunkStruct() = default;
    ~ChunkStruct() { clear(); }
    ChunkStruct(const ChunkStruct&) = delete;
    ChunkStruct& operator=(const ChunkStruct&) = delete;
    ChunkStruct(ChunkStruct&& other) noexcept;
    ChunkStruct& operator=(ChunkStruct&& other) noexcept;

    // Frees the block; data null and length 0, the capacity stays as it was.
    void clear();
    char* release();
};

// The append step of a request: appends size * count bytes, growing the block, and asks
// the progress hook. Returns the number of bytes taken, or 0 to stop the transfer (the
// hook said stop, or the block cannot grow).
int ChunkStruct_Append(const void* bytes, size_t size, size_t count, void* chunk);
// Makes sure a block exists (an empty, zero-terminated one for a reply of no bytes).
bool ChunkStruct_EnsureBlock(ChunkStruct* chunk);
