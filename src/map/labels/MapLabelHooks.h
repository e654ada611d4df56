// Puts the labels into the map: the map control's label steps (which layers hold road
// names, the placement, the drawing of a layer) and the block supply's second parse pass.
#pragma once

struct MapControlHooks;

void MapLabels_Attach(MapControlHooks& hooks);
