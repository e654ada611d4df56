// What the bus screens share: the two-line result row, the departure-time test, and the
// opening of the bus map with the request it shows.
#pragma once

#include <memory>
#include <string>

#include "engine/geo/GeoLocation.h"

namespace pellox::ui {
class TableView;
class TableViewCell;
}  // namespace pellox::ui

class Cell;

namespace busrows {

// Map types of the bus map: the stops of a stop search, the stops of one line.
inline constexpr int kMapStops = 11;
inline constexpr int kMapLineStops = 13;

// What the bus map shows when it opens: its stop index, place, city code, map type,
// extra type and stop name.
struct BusMapRequest {
    int index = 0;
    GeoLocation geom;
    int cityCode = 0;
    int mapType = 0;
    int externType = -1;
    std::string stationName;
};

// The request the bus map opened last reads (set right before it is pushed).
BusMapRequest& pendingBusMap();
void openBusMap(Cell& from, const BusMapRequest& request);

// A departure time the server gave ("--:--" when it gave none).
bool knownTime(const std::string& time);

// A reused subtitle row: the title in the 18-point system font, black; the subtitle grey.
std::shared_ptr<pellox::ui::TableViewCell> twoLineCell(pellox::ui::TableView& table, const std::string& reuseIdentifier);

}  // namespace busrows
