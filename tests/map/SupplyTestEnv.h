// What the block-supply tests share: a view the tests move (the map control's part),
// a count of redraw requests (the renderer's part), and a fixture with its own resource
// and data folders and the socket channel pointed at the reference server.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "RefServerControl.h"
#include "edbfixture/TempFolder.h"
#include "engine/geo/GeoLocation.h"
#include "map/grid/BlockID.h"

namespace supplytest {

inline constexpr int32_t kCentreLon = 1072000000;
inline constexpr int32_t kCentreLat = 367777468;

// The view the supply judges its requests by, at the map screen size in pixels.
void setView(int32_t lon, int32_t lat, int32_t mapScale, int32_t widthPx = 640, int32_t heightPx = 960);
// The size the map control searches blocks for in place of the screen's (a turned map
// searches a larger area); 0, 0: the screen's again.
void setSearchSize(int32_t widthPx, int32_t heightPx);
// The blocks covering that view at the size searched.
std::vector<BlockID> viewBlocks();
// A centre near the city's at which the square the grid searches for a view of that
// size has its south-west corner one unit short of a block corner: there it spans the
// most blocks.
GeoLocation crowdedCentre(int32_t mapScale, int32_t widthPx, int32_t heightPx);
int redrawCount();
// Runs once, on the supply's thread, the next time the supply asks for the view.
void onNextViewQuery(std::function<void()> action);

// The test's view and redraw counter registered with the supply for a scope.
class SupplyHooks {
  public:
    SupplyHooks();
    ~SupplyHooks();
    SupplyHooks(const SupplyHooks&) = delete;
    SupplyHooks& operator=(const SupplyHooks&) = delete;
};

// A stored cache row, read from the file as the client left it.
struct CacheRow {
    std::string key;
    std::vector<uint8_t> value;
};
std::vector<CacheRow> readCache(const std::filesystem::path& file);
// The payload of a block in the sample city's store (none when it has no such block).
std::optional<std::vector<uint8_t>> cityPayload(const BlockID& id);

// Resource folder with the style tables, configuration of the server fixture, the
// socket channel started; every single instance of the supply is released afterwards.
class SupplyFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Puts the bundle's read-only map store into the resource folder.
    void addReadOnlyStore();
    std::filesystem::path cacheFile() const;
    // The blocks ("type.level.column.row") of each map-block request the server got.
    std::vector<std::vector<std::string>> blockRequests() const;

    RefServerControl server_ = RefServerControl::fromEnvironment();
    edbfixture::TempFolder folder_;
    std::filesystem::path resources_;

  private:
    std::optional<SupplyHooks> hooks_;
    std::string savedResPath_;
};

}  // namespace supplytest
