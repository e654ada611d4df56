// The icon manager's plain-function front: the map engine asks for an icon by its
// 32-bit key (category in the high 16 bits, icon id in the low 16 bits).
#pragma once

#include <cstdint>

// Result codes.
inline constexpr int ICON_OK = 0;
inline constexpr int ICON_ERR_FORMAT = -3;  // pixels not allocated, bad bits per pixel, alias without target
inline constexpr int ICON_ERR_NO_SLOT = -21;
inline constexpr int ICON_ERR_NOT_FOUND = -22;
inline constexpr int ICON_ERR_FILE = -50;  // no icon file, unknown magic, file not readable whole

inline constexpr uint32_t ICON_NO_MEDIA = 0x7FFFFFFE;
inline constexpr uint32_t ICON_MEDIA_FILE = 1;
inline constexpr int ICON_USER_SLOTS = 5;

// Kinds of the icon record.
inline constexpr uint8_t ICON_KIND_8BIT = 2;   // one palette index per pixel
inline constexpr uint8_t ICON_KIND_32BIT = 3;  // R, G, B, A per pixel

// The record the manager fills for its callers. The pixels stay owned by the icon,
// which lives as long as the manager.
struct IconRecord_t {
    const uint8_t* pixels = nullptr;
    uint8_t width = 0;
    uint8_t height = 0;
    uint8_t kind = 0;
    uint8_t zero = 0;
    int8_t x = 0;
    int8_t y = 0;
    uint16_t pad = 0;
    uint32_t reserved[6] = {};
};

// The module's initialising step; the file is loaded by IconMgr_Create.
int IconMgr_Init();
// Creates the manager (replacing one that exists) and loads the icon file: 0 or the
// load's error code.
int IconMgr_Create();
// Drops the manager and every icon it holds; records handed out before are invalid.
void IconMgr_Destroy();
// The loaded media id: 1 after a successful load, 0x7FFFFFFE otherwise.
int IconMgr_GetMediaID(uint32_t* mediaId);
// Takes the first free user slot: 0 and its index, or -21.
int IconMgr_CreateUserID(int32_t* userId);
// Looks the (remapped) key up and fills the record: 0, -22 when not found (the record
// is left as it was), -21 for a user id that is not a used slot.
int IconMgr_GetPoiIcon(int32_t userId, uint32_t mediaId, uint32_t key, IconRecord_t* record);
// The same for callers that read every icon as 32-bit RGBA: 8-bit icons are given
// expanded through the file's palette (kind 3).
int IconMgr_GetPoiIconRGBA(int32_t userId, uint32_t mediaId, uint32_t key, IconRecord_t* record);
// The key that IconMgr_GetPoiIcon looks up for a caller's key.
uint32_t IconMgr_RemapKey(uint32_t key);
