// The repeat of a patterned line: its length in pixels and the width of the texture that
// holds one repeat. The line layers lay their texture coordinates out by that width and
// the line textures are painted at it, so both read it from here.
#pragma once

#include <cstdint>

#include "map/style/StyleRecords.h"

// The pattern length, summed segment by segment and truncated to whole pixels each time.
int32_t LinePattern_GetLength(const LineTypePara& lineType);
// The smallest power of two not below the pattern length of the layer's line type; 0 when
// the layer has no line type or its pattern has no length.
int32_t LinePattern_GetTextureWidth(int32_t layerCode);
