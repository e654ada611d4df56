// Parsing of camera blocks: one block (as the cache keeps it and as it stands in a
// reply) and a whole download (the cached blocks of the request and the reply). Every
// read is checked against the bytes there are; a malformed reply is refused whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "guide/eeye/EeyeRecords.h"

class RG_DataParse {
  public:
    static constexpr size_t kBlockHead = 10;   // column, row, camera count
    static constexpr size_t kCameraSize = 14;  // one camera record
    static constexpr size_t kReplyHead = 4;    // status, block count

    // Parses the block at the start of the bytes into *out: the size of the block (the
    // position after it), or 0 when the bytes cannot hold it.
    static size_t parseBlockEeyeData_eeyeSize_blockEeyeInfo(const uint8_t* data, size_t size, BlockEeyeInfo* out);

    // Appends to *out the request's cached blocks (those of a data type other than 1)
    // and the blocks of the reply; a reply block that answers a request entry gives that
    // entry its bytes. A reply whose blocks do not fit it is refused whole (a refused
    // reply still leaves the cached blocks). 0, or -1 without a request or an output.
    static int parseDownData_netMem_downEeye(EeyeDataReq* request, const uint8_t* reply, size_t length,
                                             std::vector<BlockEeyeInfo>* out);

    // The spans (offset, size) of the reply's blocks, or none when the status is not 0 or
    // the blocks do not fit the reply.
    static std::vector<std::pair<size_t, size_t>> replyBlocks(const uint8_t* reply, size_t length);
};
