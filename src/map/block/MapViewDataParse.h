// One parsed map block: per layer its drawable data and point records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "map/block/ElementData.h"
#include "map/grid/BlockID.h"

// A stored block record: a 14-byte header (of which only the payload length at offset
// 11 is read, and only tested for zero), then the payload.
inline constexpr size_t kBlockHeaderSize = 14;

class MapViewDataParse {
  public:
    BlockID pcBlockId;
    std::vector<ElementData> elementDataArray;
    // What the last first pass answered: whether the block is drawn whole.
    bool parsedWhole = false;

    // The first pass over a stored record. Every count, offset and length is checked
    // against the record: a record that is cut short or broken keeps the layers and
    // entries read before the fault and answers false. An empty block answers true.
    bool parseBlockData_data(const BlockID& id, const uint8_t* record, size_t length);

  private:
    bool parseRecord(const uint8_t* record, size_t length);
};
