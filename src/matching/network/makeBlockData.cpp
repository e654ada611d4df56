/*
 * Maps positions to blocks of the grid and to unit coordinates inside a block, and back again.
 * Both directions measure from the corner that getLeft and getBottom give, so a unit point makes
 * sense only together with the block id it was made for. parseHead_blockID fills such an id from a
 * reply entry, and fromBlock_blockID builds the road model for one.
 */
#include "matching/network/makeBlockData.h"

#include <cmath>

#include "matching/network/Block.h"
#include "matching/network/BlockDataEvolution.h"

using namespace roadnet;

BlockDataID makeBlockData::getBlockIDbyGeoPoint_lat(int32_t longitude, int32_t latitude) {
    // Integer division truncates toward zero, as the grid is defined.
    const auto x = static_cast<int32_t>((int64_t{longitude} - kGridOriginLon) / kBlockWidth);
    // For example, latitude 100000 gives row 100000 / 48000 = 2, whose bottom edge getBottom puts
    // at 96000.
    return BlockDataID(x, latitude / kBlockHeight);
}

double makeBlockData::getLeft(const BlockDataID& id) {
    return static_cast<double>(id.m_iIndexX) * kBlockWidth + kGridOriginLon;
}

double makeBlockData::getBottom(const BlockDataID& id) {
    return static_cast<double>(id.m_iIndexY) * kBlockHeight;
}

GeoRect makeBlockData::getRect(const BlockDataID& id) {
    const auto left = static_cast<int32_t>(getLeft(id));
    const auto bottom = static_cast<int32_t>(getBottom(id));
    return GeoRect::getRectLeft_Top_Right_Bottom(left, bottom + kBlockHeight, left + kBlockWidth, bottom);
}

GeoPoint makeBlockData::getUnitPoint_lat_blockID(int32_t longitude, int32_t latitude, const BlockDataID& id) {
    return GeoPoint{static_cast<float>((longitude - getLeft(id)) * 255.0 / kBlockWidth),
                    static_cast<float>((latitude - getBottom(id)) * kModelHeight / kBlockHeight)};
}

GeoLocation makeBlockData::getGeoPoint_lat_blockID(const GeoPoint& unit, const BlockDataID& id) {
    return GeoLocation(
        static_cast<int32_t>(unit.fX * static_cast<double>(kBlockWidth) / 255.0 + getLeft(id)),
        static_cast<int32_t>(unit.fY * static_cast<double>(kBlockHeight) / kModelHeight + getBottom(id)));
}

GeoLocation makeBlockData::getRoadGeoPoint_lat_blockID(const GeoPoint& unit, const BlockDataID& id) {
    // Half a unit of height is 0.5 * 48000 / 215.73, about 111 units of latitude; a kept height of
    // 10 goes back from 10.5.
    return getGeoPoint_lat_blockID(GeoPoint{unit.fX, unit.fY + 0.5f}, id);
}

std::vector<BlockDataID> makeBlockData::getBlockIDsByGeoRect(const GeoRect& rect) {
    const auto column = [](int32_t lon) {
        return static_cast<int32_t>(
            std::floor(static_cast<float>(int64_t{lon} - kGridOriginLon) / static_cast<float>(kBlockWidth)));
    };
    const auto row = [](int32_t lat) {
        return static_cast<int32_t>(std::floor(static_cast<float>(lat) / static_cast<float>(kBlockHeight)));
    };
    std::vector<BlockDataID> ids;
    // The loops count upward from LocationA to LocationB, so a LocationB in a lower column or row
    // than LocationA gives an empty list.
    const int32_t x0 = column(rect.LocationA.longitude), x1 = column(rect.LocationB.longitude);
    const int32_t y0 = row(rect.LocationA.latitude), y1 = row(rect.LocationB.latitude);
    for (int32_t x = x0; x <= x1; ++x) {
        for (int32_t y = y0; y <= y1; ++y) ids.emplace_back(x, y);
    }
    return ids;
}

const uint8_t* makeBlockData::parseHead_blockID(const uint8_t* entry, size_t available, BlockDataID& id) {
    constexpr size_t kHeader = 11;
    if (!entry || available < kHeader) return nullptr;
    const auto be32 = [](const uint8_t* p) {
        return static_cast<int32_t>(uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]);
    };
    const size_t length = size_t{entry[9]} << 8 | entry[10];
    // The id is filled only past this check, so a refused entry leaves it untouched. Length bytes
    // 1 and 4 make 260 and a body of 249; a length of 11 passes as an empty body.
    if (length < kHeader || length > available) return nullptr;
    id.m_iIndexX = be32(entry + 1);
    id.m_iIndexY = be32(entry + 5);
    id.m_iSize = static_cast<int32_t>(length - kHeader);
    return entry + kHeader;
}

std::shared_ptr<BlockData> makeBlockData::fromBlock_blockID(Block& block, const BlockDataID& id) {
    auto data = std::make_shared<BlockData>();
    data->m_roads = BlockDataEvolution::makeRoads_blockID(block, id);
    data->m_nodes = BlockDataEvolution::makeNodes();
    // Works on the road list made above, so the roads have to be in place first.
    BlockDataEvolution::makeTopology_list2(data->m_roads);
    BlockDataEvolution::makeRules();
    return data;
}
