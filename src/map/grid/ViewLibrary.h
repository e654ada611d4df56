// The map engine's class-level toolbox: the block-grid services (the block of a position,
// the position of a block step, the blocks covering a view), icon pictures, the map font
// with text measuring under one lock, conversions between map coordinates and view
// pixels, small plane geometry, and texture pixel helpers.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/geo/GeoLocation.h"
#include "engine/geo/GeoPoint.h"
#include "engine/geo/GeoRect.h"
#include "engine/icon/IconMgr.h"
#include "map/grid/BlockID.h"
#include "map/grid/RectF.h"
#include "map/view/MapViewDrawPar.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/GraphicsTypes.h"
#include "platform/graphics/Image.h"

// The block of a position: column, row, level and the steps (1/255 of the block side)
// from the block's south-west corner.
struct BlockInf {
    int32_t x = 0;
    int32_t y = 0;
    int32_t level = 0;
    int32_t inX = 0;
    int32_t inY = 0;
};

class ViewLibrary {
  public:
    // False (and nothing written) for a level outside the grid.
    static bool MakeBlockInfoByPont_lvl_BlockInf(int32_t lon, int32_t lat, int level, BlockInf* out);
    // The same with an explicit block size; level 0. False for a size that is not positive.
    static bool MakeBlockInfoByPont_width_height_BlockInf(int32_t lon, int32_t lat, int32_t width,
                                                          int32_t height, BlockInf* out);
    static void MakePointByBlockInfo_lvl_BlockInf(int32_t* lon, int32_t* lat, int level, const BlockInf& inf);
    static void MakePointByBlockInfo_BlockInf(GeoLocation* out, const BlockInf& inf);

    // The block holding the position at the data level of the map scale, data type 0.
    static BlockID GetBlockID_Scale(int32_t lon, int32_t lat, int32_t mapScale);
    // The blocks covering a view of the given pixel size, column by column; nothing when
    // the covering range is empty or the scale has no data level. The optional rectangle
    // receives the covered area (south-west corner of the first block, north-east corner
    // of the last).
    static std::optional<std::vector<BlockID>> GetAllBlockByCenPoint_Scale_ScreenSize_Rect(
        int32_t lon, int32_t lat, int32_t mapScale, int32_t screenWidth, int32_t screenHeight, GeoRect* rect);

    static void getLevel_Lon_Lat(int level, int32_t* width, int32_t* height);
    // The smallest map scale of a data level from the screen scale table, or -1.
    static int32_t getMinMapScaleByLevel(int level);

    // The single instance: the font lock and the icon manager's ids.
    static ViewLibrary& Instance();

    // Icons. The shown icon of a code the icon file lacks.
    static constexpr uint32_t kFallbackIconCode = 0x0C17D080;
    // Fills the record (32-bit RGBA pixels) of the code, else of the fallback icon; false
    // when neither exists.
    static bool GetPoiIcon_frontInfo(uint32_t iconCode, IconRecord_t* record);
    // The icon as a picture; a null image when not even the fallback exists.
    static pellox::gfx::Image GetBitmap(uint32_t iconCode);
    // The same, and the icon's signed x and y offsets (0 when there is no icon).
    static pellox::gfx::Image GetBitmap_OffsetX_OffsetY(uint32_t iconCode, int* offsetX, int* offsetY);

    // Fonts and text. Every measure holds the font lock; the point-layer atlas holds it
    // while it draws text. The lock is recursive, so a holder may measure.
    static void fontLock();
    static void fontUnLock();
    class ScopedFontLock {
      public:
        ScopedFontLock() { fontLock(); }
        ~ScopedFontLock() { fontUnLock(); }
        ScopedFontLock(const ScopedFontLock&) = delete;
        ScopedFontLock& operator=(const ScopedFontLock&) = delete;
    };
    static pellox::gfx::Font getFontWithSize(float size);
    // One line of UTF-8 text in the system font of that size, in the unit of the size;
    // (0, 0) for no text. The font type is not used.
    static pellox::gfx::Size getStr_SizeWithFontSize_FontType(const std::string& text, float fontSize,
                                                              int fontType);
    // The number of leading characters (code points) that fit in the width; never below 1
    // for a text, 0 for no text.
    static int breakText_FontSize_width(const std::string& text, float fontSize, float width);

    // View pixels relative to the view centre, x right, y up, turned with the map.
    static GeoPoint convertPointFromCoordinate_withDrawPar(int32_t lon, int32_t lat, const MapViewDrawPar& par);
    // The inverse; each result is truncated toward zero (and held inside 32 bits).
    static GeoLocation convertCoordinateFromPoint_withDrawPar(GeoPoint point, const MapViewDrawPar& par);
    static GeoPoint calcRotatePoint_withDrawPar(GeoPoint point, const MapViewDrawPar& par);
    static double calcPixlLenBetweenTwoPoint_first_second(const MapViewDrawPar& par, const GeoLocation& first,
                                                          const GeoLocation& second);
    static double calcLenBetweenTwoPoint_firstPointY_secondPointX_secondPointY(double x1, double y1, double x2,
                                                                              double y2);
    // The position at distance from begin toward end, on a segment of the given length.
    static GeoLocation getOnePointBetweenTwoPoint_toNextNodeLength_beginPoint_endPoint(
        double distance, double segmentLength, const GeoLocation& begin, const GeoLocation& end);
    // p1 moved by distance toward p2; p1 itself when both are the same point.
    static GeoPoint calcPointBetweenTwoPoint_secondPoint_distance(GeoPoint p1, GeoPoint p2, float distance);
    // Radians: the direction perpendicular to the segment p1 to p2.
    static double calcVerticalAngle_endPoint(GeoPoint p1, GeoPoint p2);
    // The application frame in points, as the status bar's orientation shows it.
    static pellox::gfx::Size getScreenSize();
    // A rectangle of the screen's size in pixels centred on the point.
    static RectF getScreenRect(GeoPoint centre);
    // The index of the nearest point less than 1000 pixels away (distances truncated; the
    // first of equals), or -1.
    static int nearestRectFToPoint_centerPoint(GeoPoint point, const std::vector<GeoPoint>& points);

    // 16-bit 4-4-4-4 texels from 4-byte pixels (red, green, blue, alpha); empty for a null
    // source or a size that is not positive.
    static std::vector<uint16_t> coverRGB8888ToRGB4444_width_height(const uint8_t* pixels, int width,
                                                                    int height);
    // The smallest power of two not below n; 1 for n below 2, and at most 2^30.
    static int32_t Pow2(int32_t n);
    static std::vector<int32_t> sortNumberArray_ascending(std::vector<int32_t> numbers, bool ascending);
    // Grows a buffer of 4-byte elements to newCount, zero-filled, keeping the first
    // oldCount elements (never more than the buffer holds or the new count takes).
    template <typename T>
    static void mallocMoreMemory_memorySize_memoryData(int oldCount, int newCount, std::vector<T>* data) {
        static_assert(sizeof(T) == 4 && std::is_trivially_copyable_v<T>);
        std::vector<T> grown(newCount > 0 ? static_cast<size_t>(newCount) : 0);
        size_t keep = oldCount > 0 ? static_cast<size_t>(oldCount) : 0;
        keep = std::min({keep, data->size(), grown.size()});
        if (keep > 0) std::memcpy(grown.data(), data->data(), keep * sizeof(T));
        *data = std::move(grown);
    }

  private:
    ViewLibrary();
    bool iconIds(int32_t* userId, uint32_t* mediaId);
    static int lookUpIcon(uint32_t iconCode, IconRecord_t* record);

    std::recursive_mutex m_fontLock;  // "fontLock"
    std::mutex m_iconLock;
    int32_t iIconUserID = -1;
    uint32_t iIconMediaID = ICON_NO_MEDIA;
};
