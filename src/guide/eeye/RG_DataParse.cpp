/*
 * Turns big-endian camera bytes into BlockEeyeInfo records. For a download, the cached slots of
 * the request are parsed first; then replyBlocks measures the whole reply before a block of it is
 * parsed. Each reply block is matched by column and row to the request entry it answers, which
 * gets a copy of the raw bytes, so one call fills both the output list and the request. No state
 * is kept between calls.
 */
#include "guide/eeye/RG_DataParse.h"

#include <algorithm>

namespace {

uint16_t u16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

uint32_t u32(const uint8_t* p) {
    // Each byte is widened before its shift: 0x80 or more, promoted to a signed int, would not fit
    // once shifted by 24.
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// The reply must hold at least this much to carry anything.
constexpr size_t kMinReply = 5;

}  // namespace

size_t RG_DataParse::parseBlockEeyeData_eeyeSize_blockEeyeInfo(const uint8_t* data, size_t size,
                                                               BlockEeyeInfo* out) {
    if (!data || !out || size < kBlockHead) return 0;
    const size_t count = u16(data + 8);
    // A 16-bit count cannot overflow this: 2 cameras give 10 + 2 * 14 = 38 bytes, 65535 give
    // 917500. A block without cameras is valid and returns 10, not 0.
    const size_t total = kBlockHead + count * kCameraSize;
    if (total > size) return 0;
    out->blockInfo.ulBlockX = u32(data);
    out->blockInfo.ulBlockY = u32(data + 4);
    out->eeyeInfoList.clear();
    out->eeyeInfoList.reserve(count);
    for (const uint8_t* p = data + kBlockHead; p < data + total; p += kCameraSize) {
        EeyeInfo eeye;
        eeye.position = GeoLocation(static_cast<int32_t>(u32(p)), static_cast<int32_t>(u32(p + 4)));
        eeye.usAngle = u16(p + 8);
        eeye.ucFactory = p[10];
        eeye.ucType = p[11];
        eeye.ucSpeed = p[12];
        eeye.ucRoadLevel = p[13];
        out->eeyeInfoList.push_back(std::move(eeye));
    }
    return total;
}

std::vector<std::pair<size_t, size_t>> RG_DataParse::replyBlocks(const uint8_t* reply, size_t length) {
    std::vector<std::pair<size_t, size_t>> spans;
    if (!reply || length < kMinReply || u16(reply) != 0) return spans;
    const size_t count = u16(reply + 2);
    size_t at = kReplyHead;
    for (size_t i = 0; i < count; ++i) {
        // The unsigned subtraction cannot wrap: the reply is longer than its head, and each size
        // added to at was checked against the bytes left.
        if (length - at < kBlockHead) return {};
        const size_t size = kBlockHead + u16(reply + at + 8) * kCameraSize;
        if (size > length - at) return {};
        spans.emplace_back(at, size);
        at += size;
    }
    return spans;
}

int RG_DataParse::parseDownData_netMem_downEeye(EeyeDataReq* request, const uint8_t* reply, size_t length,
                                                std::vector<BlockEeyeInfo>* out) {
    if (!request || !out) return -1;
    const size_t slots = std::min(request->blocks.size(), request->datas.size());
    for (size_t i = 0; i < slots; ++i) {
        const EeyeBlockSlot& slot = request->blocks[i];
        const std::vector<uint8_t>& bytes = request->datas[i];
        if (!(slot.flags & EeyeBlockSlot::kFromCache) || bytes.empty() || slot.dataType == EeyeBlockInfo::kPrefetch)
            continue;
        BlockEeyeInfo block;
        if (parseBlockEeyeData_eeyeSize_blockEeyeInfo(bytes.data(), bytes.size(), &block) == 0) continue;
        block.blockInfo.iDataType = slot.dataType;
        out->push_back(std::move(block));
    }
    // A reply whose blocks do not fit it gives nothing (and nothing of it is cached).
    const auto spans = replyBlocks(reply, length);
    for (const auto& [at, size] : spans) {
        BlockEeyeInfo block;
        // The result needs no test, as replyBlocks measured this span with the same formula.
        parseBlockEeyeData_eeyeSize_blockEeyeInfo(reply + at, size, &block);
        bool append = true;
        // The first entry with the same column and row wins. A prefetch entry takes the bytes but
        // keeps the block out of *out; a block that matches no entry is appended as kGuide.
        for (size_t i = 0; i < slots; ++i) {
            EeyeBlockSlot& slot = request->blocks[i];
            if (slot.x != block.blockInfo.ulBlockX || slot.y != block.blockInfo.ulBlockY) continue;
            request->datas[i].assign(reply + at, reply + at + size);
            block.blockInfo.iDataType = slot.dataType;
            if (slot.dataType != EeyeBlockInfo::kGuide) {
                append = false;
            }
            break;
        }
        if (append) out->push_back(std::move(block));
    }
    return 0;
}
