// Saturation helpers shared inside the geo library.
#pragma once

#include <cstdint>

namespace pellox::geo {

// Clamps to the int32 range (truncating toward zero inside it); NaN gives 0.
int32_t saturateToInt32(double v);
// Clamps to the int32 range; false when it had to.
bool narrowToInt32(int64_t v, int32_t* out);

}  // namespace pellox::geo
