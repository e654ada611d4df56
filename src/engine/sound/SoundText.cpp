// Prompt texts: plain pieces, recorded-prompt leads and marked pieces.
#include <cstdio>
#include <cstring>

#include "engine/sound/SoundManager.h"

namespace {

constexpr uint32_t kMaxRecordedPrompt = 16;

// Length of the buffer's text, or -1 when it has no terminator inside the buffer.
int textLength(const char* buffer) {
    const void* end = std::memchr(buffer, '\0', SM_TEXT_SIZE);
    return end ? static_cast<int>(static_cast<const char*>(end) - buffer) : -1;
}

}  // namespace

int SM_MakeSoundText(char* buffer, const void* value, int type) {
    if (!buffer) return -2;
    int length = textLength(buffer);
    if (length < 0) return -2;
    switch (type) {
        case 0:
        case 2: {
            if (!value) return -2;
            const char* text = static_cast<const char*>(value);
            // Whole pieces or nothing: a piece is never cut, so no GBK character is split.
            size_t add = std::strlen(text) + (type == 2 ? 3 : 0);
            if (length + add >= SM_TEXT_SIZE) return -2;
            char* end = buffer + length;
            if (type == 2) {
                std::memcpy(end, "[=", 2);
                end += 2;
            }
            std::memcpy(end, text, std::strlen(text));
            end += std::strlen(text);
            if (type == 2) *end++ = ']';
            *end = '\0';
            return 0;
        }
        case 1: {
            auto number = static_cast<uintptr_t>(reinterpret_cast<uintptr_t>(value));
            if (number == 0) return 0;
            if (number > kMaxRecordedPrompt) return -2;
            if (length + 3 >= SM_TEXT_SIZE) return -2;
            std::memmove(buffer + 3, buffer, static_cast<size_t>(length) + 1);
            char lead[4];
            std::snprintf(lead, sizeof lead, "*%02u", static_cast<unsigned>(number));
            std::memcpy(buffer, lead, 3);
            return 0;
        }
        default:
            return -2;
    }
}
