// The screens' string and image services: engine byte strings (UTF-8 and GB18030) to and
// from the screens' text, bundle pictures with their Retina and tall-screen variants,
// line breaking by width, marked substrings, distance and direction between two points,
// and identifier texts. No state; safe from any thread except the image and text
// measuring calls, which belong to the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/geo/GeoLocation.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

class UILib_Common {
  public:
    static UILib_Common& Instance();

    // Decodes zero-terminated GB18030; " " when the bytes are not GB18030.
    std::string changeUnicodeToUTF8(const char* gb18030);
    // Writes the text as GB18030 into target, at most targetLen bytes of whole
    // characters, then a zero byte (target holds targetLen + 1). An empty text leaves
    // the target untouched; a character that cannot be converted becomes "?".
    void changeUTF8ToGBK_target_targetLen(const std::string& text, char* target, int targetLen);
    // The same with UTF-8.
    void changeUTF8ToChar_target_targetLen(const std::string& text, char* target, int targetLen);
    // None for null or for bytes that are not UTF-8.
    std::optional<std::string> charToNSString(const char* utf8);
    std::unique_ptr<char[]> NsstringToChar(const std::string& text);
    std::string changeIntToUTF8(int value);

    // A point in view units to pixels, each coordinate truncated.
    void changeLogicPosToRealPos_target(const pellox::ui::Point& logic, pellox::ui::Point* target);

    // A bundle picture by file name ("dir/name.png"), the Retina variant first; a null
    // image for an empty name or a missing file.
    pellox::ui::Image getUIImageObject(const std::string& fileName);
    pellox::ui::Image initWithContentsOfResolutionIndependentFile(const std::string& fileName);
    // On the tall screen the tall-screen variant first (no Retina variant on this path).
    pellox::ui::Image getIPhone5UIImageObject(const std::string& fileName);
    pellox::ui::Image initWithContentsOfResolutionIndependentFileIPone5(const std::string& fileName);

    // How many leading characters of the text fit in the width in the system font of that
    // size; at least 1.
    int breakText_FontSize_width(const std::string& text, double fontSize, double width);
    // The texts between each start mark and the next end mark.
    std::vector<std::string> cutoutSubStringByFlags_endFlag_sourceString(const std::string& startFlag,
                                                                         const std::string& endFlag,
                                                                         const std::string& source);

    // Metres between the points; 360 when they cannot be measured.
    uint32_t calcDistancePointToPoint(const GeoLocation& from, const GeoLocation& to);
    // Direction from the first point to the second in whole degrees: east 90, north 180,
    // west 270, south 0.
    int calcAnglePointAndPoint(const GeoLocation& from, const GeoLocation& to);
    // 32 hexadecimal digits, no hyphens.
    std::string createUUId();

  private:
    UILib_Common() = default;
};
