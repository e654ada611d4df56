// The locations and the program of one of the map's four GL programs, passed by value to
// every draw call. A location the program lacks is -1, so that setting it does nothing.
#pragma once

#include <cstdint>

#include "map/view/MapViewDrawPar.h"

struct ShaderDrawPar {
    int32_t positionhandle = -1;  // attribute "Position"
    int32_t colorHandle = -1;     // uniform "elementColor"
    int32_t offsetHandle = -1;    // attribute "Offset"
    int32_t textureHandle = -1;   // attribute "SourceColor" (texture coordinates)
    int32_t typeHandle = -1;      // uniform "iType" (point program only)
    int32_t angleHandle = -1;     // uniform "fAngle"
    int32_t lineWidthHandle = -1;
    int32_t projectionHandle = -1;
    int32_t modelviewHandle = -1;  // never loaded
    int32_t corrdinateType = 0;
    int32_t mapCenterPointx = -1;
    int32_t mapCenterPointy = -1;
    int32_t isRollUFO = -1;
    // Uniform locations kept as floats; converted back to integers when used.
    float ufoAngle = -1.0f;
    float fMapScale = -1.0f;
    float fLon_100M = -1.0f;
    float fLat_100M = -1.0f;
    float fSinMapAngle = -1.0f;
    float fCosMapAngle = -1.0f;
    float fHeadUpViewHeight = -1.0f;
    uint32_t programID = 0;
    uint32_t indexBuffer = 0;  // no index buffer is used
};
static_assert(sizeof(ShaderDrawPar) == 22 * 4);

// The view of the frame followed by the program in use.
struct MapDrawPar {
    MapViewDrawPar viewPar;
    ShaderDrawPar shaderPar;
};
