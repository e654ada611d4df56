// What the drawing of map layers shares: positions kept relative to an origin, and GL
// names that belong to the context they were made in.
#pragma once

#include <cstdint>

#include "engine/geo/GeoLocation.h"
#include "map/shader/ShaderDrawPar.h"

// Loads the view centre, relative to the origin of the positions about to be drawn, into
// the program in use. The difference is formed in whole map units, so positions near the
// centre keep their full precision at the closest scales.
void MapLayer_LoadCentre(const MapDrawPar& par, const GeoLocation& origin);
// Back to absolute positions (origin 0, 0), for whatever draws with the program next.
void MapLayer_LoadAbsoluteCentre(const MapDrawPar& par);

// A new GL context is current for the map: every GL name made before belongs to the old
// one, and what is drawn from now on makes its own again. Main thread.
void MapLayer_NewGLContext();
// Counts the contexts the map has drawn in; a name made under another count is stale.
uint64_t MapLayer_GLContextCount();

// A new texture of 16-bit 4-4-4-4 texels (rows in upload order), linear filters, wrap
// mode repeat or clamp to edge; left bound. Its name, or 0 without texels.
uint32_t MapLayer_UploadTexture4444(const uint16_t* texels, int width, int height, bool repeat);
