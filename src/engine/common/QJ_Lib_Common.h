// Common utilities of the engine side: conversions between UTF-8 strings and
// zero-terminated GB18030 or UTF-8 bytes, UUID texts, rounded-rectangle paths, and plane
// geometry on float points.
#pragma once

#include <memory>
#include <string>

#include "engine/geo/GeoPoint.h"
#include "platform/graphics/GraphicsTypes.h"

namespace pellox::gfx {
class GraphicsContext;
}

class QJ_Lib_Common {
public:
    static QJ_Lib_Common& Instance();

    // Writes text as GB18030 into buf (size bytes with the terminator); whole characters
    // only, unconvertible ones as "?". Nothing for an empty text.
    void changeUTF8ToGBK_target_targetLen(const std::string& text, char* buf, int size);
    // Decodes zero-terminated GB18030; " " when the bytes are not GB18030.
    std::string changeUnicodeToUTF8(const char* gb18030);
    // Null gives an empty string.
    std::string charToNSString(const char* utf8);
    std::unique_ptr<char[]> NsstringToChar(const std::string& text);
    // The UTF-8 bytes of text into buf (size bytes with the terminator), whole characters.
    void changeUTF8ToChar_target_targetLen(const std::string& text, char* buf, int size);

    // 32 upper-case hexadecimal digits of a new random UUID.
    static std::string createUUId();

    // Adds a closed rounded rectangle (corner ellipses cornerWidth x cornerHeight) to the
    // context's path; a plain rectangle when either is 0.
    static void addRoundedRectToPath_rect_width_height(pellox::gfx::GraphicsContext* context,
                                                       const pellox::gfx::Rect& rect,
                                                       double cornerWidth, double cornerHeight);
    // The same with only the two corners at the smaller y rounded.
    static void addOnlyTopRoundedRectToPath_rect_width_height(pellox::gfx::GraphicsContext* context,
                                                              const pellox::gfx::Rect& rect,
                                                              double cornerWidth,
                                                              double cornerHeight);

    static double calc_point_distance_endPoint(GeoPoint p, GeoPoint q);
    // Same point: both coordinates differ by less than 0.0001.
    static bool com_points_same_cmpPoint(GeoPoint p, GeoPoint q);
    // 0 when p lies on segment a-b within tolerance; non-zero otherwise.
    static int relation_point_at_line_permit_beginPoint_endpoint(GeoPoint p, float tolerance,
                                                                 GeoPoint a, GeoPoint b);
    // Crossing of segment p1-p2 with p3-p4: 0 crossing (in *out), 3 parallel apart,
    // 4 the lines cross outside the segments (*out still set), 5 the same segment.
    static int relation_lines_cross_by_permit_line1EndPoint_line2BeginPoint_line2EndPoint_permitValue_result(
        GeoPoint p1, GeoPoint p2, GeoPoint p3, GeoPoint p4, float tolerance, GeoPoint* out);
    static int relation_lines_cross_line1EndPoint_line2BeginPoint_line2EndPoint_result(
        GeoPoint p1, GeoPoint p2, GeoPoint p3, GeoPoint p4, GeoPoint* out);
    // Where begin-end crosses the border of the box, whose fields are read as left
    // (origin.x), top (origin.y), right (size.width) and bottom (size.height). Edges are
    // tried left, right, top, bottom; with no crossing the result is end.
    static GeoPoint calcCrossPointLineAndRect_beginPoint_endPoint(const pellox::gfx::Rect& box,
                                                                  GeoPoint begin, GeoPoint end);
    // The angle at p2 between p2-p1 and p2-p3, in degrees.
    static float calcAngleByThreedNode_second_third(GeoPoint p1, GeoPoint p2, GeoPoint p3);

private:
    QJ_Lib_Common() = default;
};
