// The sample city's road network without the downloader: its block bodies read from the
// generated store ($PELLOX_SAMPLECITY/roadnet) and parsed into a pool as a download
// would, and the index of which world link became which road.
#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/geo/GeoRect.h"

class MemoryData;

namespace roadnettest {

std::filesystem::path sampleCityDir();

struct CityBlock {
    int32_t x = 0;
    int32_t y = 0;
    std::vector<uint8_t> body;  // empty for a block without roads
};
// Every block of the store, by column then row.
std::vector<CityBlock> cityBlocks();

// Parses one block body into the pool as a download would, its use time on the pool's
// stopped clock; false when the body does not parse.
bool loadBlock(MemoryData& pool, int32_t x, int32_t y, const std::vector<uint8_t>& body);

// Parses every block of the city (or those the rectangle touches) into the pool. The
// pool's clock is stopped, so that nothing loaded ages out. The number of blocks loaded,
// or -1 when a body did not parse.
int loadCity(MemoryData& pool);
int loadCity(MemoryData& pool, const GeoRect& rect);

// roadnet.json: the grid, the blocks with their first road id and world links, and the
// pieces (world link, block, index, road id, metres along the link).
nlohmann::json cityIndex();
// world.json.
nlohmann::json cityWorld();

}  // namespace roadnettest
