/*
 * Gathers a reply's bytes through ChunkStruct_Append, which gets the first block from
 * ChunkStruct_EnsureBlock, doubles it as needed, copies, terminates and then asks the progress
 * hook. Moves and release() leave the source without a block, so one owner frees it. Nothing here
 * locks, so a record must not be shared between threads while it grows.
 */
#include "engine/net/ChunkStruct.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

ChunkStruct::ChunkStruct(ChunkStruct&& other) noexcept
    : data(std::exchange(other.data, nullptr)),
      length(std::exchange(other.length, 0)),
      capacity(std::exchange(other.capacity, 0)),
      callback(std::exchange(other.callback, nullptr)) {}

ChunkStruct& ChunkStruct::operator=(ChunkStruct&& other) noexcept {
    if (this != &other) {
        // Without the self check, this would free the very block about to be taken over.
        clear();
        data = std::exchange(other.data, nullptr);
        length = std::exchange(other.length, 0);
        capacity = std::exchange(other.capacity, 0);
        callback = std::exchange(other.callback, nullptr);
    }
    return *this;
}

void ChunkStruct::clear() {
    std::free(data);
    data = nullptr;
    length = 0;
}

// Read the length before calling this, since it is zeroed here.
char* ChunkStruct::release() {
    length = 0;
    capacity = 0;
    return std::exchange(data, nullptr);
}

bool ChunkStruct_EnsureBlock(ChunkStruct* chunk) {
    if (chunk->data) return true;
    chunk->data = static_cast<char*>(std::malloc(ChunkStruct::kFirstBlock));
    if (!chunk->data) return false;
    // clear() leaves the old capacity standing, so a fresh block must set it anew.
    chunk->capacity = ChunkStruct::kFirstBlock;
    chunk->length = 0;
    chunk->data[0] = '\0';
    return true;
}

int ChunkStruct_Append(const void* bytes, size_t size, size_t count, void* argument) {
    auto* chunk = static_cast<ChunkStruct*>(argument);
    if (!chunk || (size != 0 && count > static_cast<size_t>(INT_MAX) / size)) return 0;
    size_t n = size * count;
    if (!ChunkStruct_EnsureBlock(chunk)) return 0;
    // length + n + 1 must stay below the capacity, which must stay an int.
    if (n > static_cast<size_t>(INT_MAX) - static_cast<size_t>(chunk->length) - 2) return 0;
    // With 131000 bytes held in the first block, 70 more fit, but 71 give 131072 >= 131072 and
    // double it to 262144.
    while (static_cast<size_t>(chunk->length) + n + 1 >= static_cast<size_t>(chunk->capacity)) {
        if (chunk->capacity > INT_MAX / 2) return 0;
        int bigger = chunk->capacity > 0 ? chunk->capacity * 2 : ChunkStruct::kFirstBlock;
        // realloc may grow large blocks in place instead of copying them.
        auto* block = static_cast<char*>(std::realloc(chunk->data, static_cast<size_t>(bigger)));
        if (!block) return 0;
        chunk->data = block;
        chunk->capacity = bigger;
    }
    if (n > 0) memcpy(chunk->data + chunk->length, bytes, n);
    chunk->length += static_cast<int>(n);
    chunk->data[chunk->length] = '\0';
    ChunkCallback* hook = chunk->callback;
    // The hook runs after the copy, so bytes it stops at are already in the record.
    if (hook && hook->function && hook->argument &&
        hook->function(chunk->data, chunk->length, hook->argument) == 0) {
        return 0;
    }
    return static_cast<int>(n);
}
