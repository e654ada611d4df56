// The thirteen kinds of camera the user can keep: caption, default name, code and speed,
// indexed 1 to 13.
#pragma once

#include <array>
#include <cstdint>

namespace favorites {

struct EeyeType {
    const char* caption;
    const char* defaultName;
    int32_t code;
    int32_t speed;
};

inline constexpr int kEeyeTypeCount = 13;

inline constexpr std::array<EeyeType, kEeyeTypeCount> kEeyeTypes = {{
    {"用户添加电子眼", "电子眼", 0, 0},
    {"闯红灯", "闯红灯电子眼", 1, 0},
    {"流动测速", "流动测速电子眼", 8, 0},
    {"违规拍照", "违规拍照电子眼", 11, 0},
    {"限速40公里", "限速电子眼（40）", 4, 40},
    {"限速50公里", "限速电子眼（50）", 4, 50},
    {"限速60公里", "限速电子眼（60）", 4, 60},
    {"限速70公里", "限速电子眼（70）", 4, 70},
    {"限速80公里", "限速电子眼（80）", 4, 80},
    {"限速90公里", "限速电子眼（90）", 4, 90},
    {"限速100公里", "限速电子眼（100）", 4, 100},
    {"限速110公里", "限速电子眼（110）", 4, 110},
    {"限速120公里", "限速电子眼（120）", 4, 120},
}};

// Index 1 to 13; anything else reads as index 1.
inline const EeyeType& eeyeType(int index) {
    return kEeyeTypes[index >= 1 && index <= kEeyeTypeCount ? index - 1 : 0];
}

// The index of a stored camera's kind: by code, and a speed limit by its speed (40 for
// any speed not in the table).
inline int eeyeTypeIndex(int32_t code, int32_t speed) {
    switch (code) {
        case 0: return 1;
        case 1: return 2;
        case 8: return 3;
        case 11: return 4;
        default: break;
    }
    for (int i = 6; i <= kEeyeTypeCount; ++i)
        if (kEeyeTypes[i - 1].speed == speed) return i;
    return 5;
}

}  // namespace favorites
