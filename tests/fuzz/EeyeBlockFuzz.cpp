// Fuzzes the camera reply parser: the reply (as a whole), and the same bytes as a cached
// block of a request, so that both paths of the parse are exercised.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "guide/eeye/RG_DataParse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EeyeDataReq request;
    request.add({770, 478, 0});
    request.add({771, 478, 1});
    request.add({0, 0, 0});
    request.blocks[2].flags = EeyeBlockSlot::kFromCache;
    request.datas[2].assign(data, data + size);
    std::vector<BlockEeyeInfo> out;
    if (RG_DataParse::parseDownData_netMem_downEeye(&request, data, size, &out) != 0) std::abort();
    size_t cameras = 0;
    for (const BlockEeyeInfo& block : out) cameras += block.eeyeInfoList.size();
    // Every camera took 14 bytes of the reply or of the cached block.
    if (cameras * RG_DataParse::kCameraSize > 2 * size) std::abort();
    for (size_t i = 0; i < 2; ++i) {
        const std::vector<uint8_t>& bytes = request.datas[i];
        BlockEeyeInfo block;
        if (!bytes.empty() &&
            RG_DataParse::parseBlockEeyeData_eeyeSize_blockEeyeInfo(bytes.data(), bytes.size(), &block) != bytes.size())
            std::abort();
    }
    return 0;
}
