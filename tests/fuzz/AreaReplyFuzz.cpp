// Fuzzes the parse of the area service's JSON reply.
#include <cstdint>
#include <cstdlib>

#include "guide/area/AreaGuide.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    stAreaInfo_t area;
    area.acCity = "kept";
    const int rc = AreaGuide::ParseAreaData_AraInfo(reinterpret_cast<const char*>(data), size, &area);
    if (rc != 0 && rc != -1) std::abort();
    return 0;
}
