// The map panel's own controls on a map screen: a check for any screen and size.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Geometry.h"

class Cell_MapBase;
class SDKMap;

namespace pellox::ui {
class View;
}

namespace pellox::test {

// Every control of the screen's map panel (the scale and the distance box too, as they
// show once the map tells its scale or is moved) lies inside the panel and the window and
// over no other view on show of the screen, nor over another control; else every fault,
// one a line.
::testing::AssertionResult mapPanelControlsClear(Cell_MapBase& screen);

// The map panel's own controls.
std::vector<const ui::View*> mapPanelControls(const SDKMap& panel);

// The screen's views on show over its map, by name, in the map panel's points, where they
// show: not layers as large as the screen, nor a sliding panel, which opens over the
// controls. None without a map panel.
std::vector<std::pair<std::string, ui::Rect>> viewsOverMap(Cell_MapBase& screen);

// Where the screen's map panel has each of its controls, one a line, by name.
std::string mapPanelControlPlaces(Cell_MapBase& screen);

}  // namespace pellox::test
