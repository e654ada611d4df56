// The map demo's drive route. There is no route service yet, so the demo finds a route of
// its own along the sample city's roads (the world model the map was made from: its road
// nodes and link shapes, $PELLOX_SAMPLECITY/world.json) and hands it to the route
// drawing, which shows it with its start and destination bubbles. Main thread.
#pragma once

#include <string>

#include "engine/geo/GeoLocation.h"

// Shows a drive route across the centre; false (with the reason in *summary) when the
// world model is missing or has no route there.
bool DemoRoute_Show(const GeoLocation& centre, std::string* summary);
// Hides it again and forgets it.
void DemoRoute_Hide();
