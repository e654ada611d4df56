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

// Every GL context the map makes gets a generation of its own, never 0, and a GL name is
// good only in the context of its generation: Mesa numbers names from 1 in each context,
// so a stale name may well name a live texture of another.
// A new context was made and is current on the drawing thread: its generation.
uint64_t MapLayer_NewGLContext();
// The drawing thread draws in the context of this generation from now on.
void MapLayer_UseGLContext(uint64_t generation);
// The generation of the context the map draws in (0 before the first). Any thread, but
// only the drawing thread may rely on it staying so.
uint64_t MapLayer_GLContextGeneration();

// A new texture of 16-bit 4-4-4-4 texels (rows in upload order), linear filters, wrap
// mode repeat or clamp to edge; left bound. Its name, or 0 without texels.
uint32_t MapLayer_UploadTexture4444(const uint16_t* texels, int width, int height, bool repeat);
// The same for texels of 8 bits per channel, red, green, blue, alpha.
uint32_t MapLayer_UploadTexture8888(const uint8_t* texels, int width, int height, bool repeat);
