// The second pass over a parsed block: its point records become point layers, the names
// along roads of each record list in a layer of their own, before the other labels.
#pragma once

#include <memory>

class MapViewDataParse;

// A new parsed block with the same identifier holding, per layer with point records, one
// element whose drawable data are the layer's point layers. Layers without point
// records are left out.
std::shared_ptr<MapViewDataParse> MapViewDataParse_parsePointGraphicData(const MapViewDataParse& viewData);

// Has the block supply make text data with the pass above.
void MapLabels_InstallPointPass();
