/*
 * Adds up the segments of a line type, drawn ones and gaps alike, and rounds the sum up to a
 * texture width.
 */
#include "map/style/LinePattern.h"

#include <bit>

#include "map/style/DrawParaInterface.h"

namespace {
constexpr float kPatternLimit = 16777216.0f;
}

// Truncating at each step loses fractions: segments of 2.6 and 2.6 give 2, then 4.6 cut to 4, not
// 5.
int32_t LinePattern_GetLength(const LineTypePara& lineType) {
    int32_t length = 0;
    const int count =
        lineType.iDrawSegmentCnt < kLineTypeMaxSegments ? lineType.iDrawSegmentCnt : kLineTypeMaxSegments;
    for (int i = 0; i < count; ++i) {
        // The negated test below is also true for NaN, which thus ends in 0.
        const float sum = static_cast<float>(length) + lineType.pstDrawMode[i].fDrawWidth;
        // Style numbers are not checked; keep the conversion to an integer defined.
        if (!(sum > -kPatternLimit && sum < kPatternLimit)) return 0;
        length = static_cast<int32_t>(sum);
    }
    return length;
}

int32_t LinePattern_GetTextureWidth(int32_t layerCode) {
    const LineTypePara* lineType = DrawParaInterface::getLineTypePara(layerCode);
    if (!lineType) return 0;
    const int32_t length = LinePattern_GetLength(*lineType);
    if (length <= 0) return 0;
    // A length of 20 gives 32, while 32 stays 32.
    return static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(length)));
}
