/*
 * Reads one stored block record into an element per layer. A single cursor runs through the
 * payload in order: the layer table, the text pool, then each layer's elements, so none of these
 * reads can change places.
 */
#include "map/block/MapViewDataParse.h"

bool MapViewDataParse::parseBlockData_data(const BlockID& id, const uint8_t* record, size_t length) {
    pcBlockId = id;
    elementDataArray.clear();
    parsedWhole = parseRecord(record, length);
    return parsedWhole;
}

bool MapViewDataParse::parseRecord(const uint8_t* record, size_t length) {
    if (!record || length < kBlockHeaderSize) return false;
    // The length is tested for zero only: the read-only store writes it in its own byte order.
    if (record[11] == 0 && record[12] == 0) return true;

    BlockCursor cursor(record, length, kBlockHeaderSize);
    const std::vector<LayerData> layers = LayerData::parseLayerData(cursor);
    const TxtData pool = TxtData::parseTxtData(cursor);
    if (!cursor.ok()) return false;
    elementDataArray.reserve(layers.size());
    for (const LayerData& layer : layers) {
        ElementData element(layer.bDispLevel);
        const bool whole = element.parseElementData_txtdata_BlockID(cursor, pool, pcBlockId);
        // Stored before the result is tested, so a layer cut short still keeps what was read.
        elementDataArray.push_back(std::move(element));
        if (!whole) return false;
    }
    return true;
}
