/*
 * Converts text, loads bundle pictures and answers small measuring questions for the screens.
 * Several conversions and the identifier are passed on to QJ_Lib_Common, while UTF-8 input is
 * checked here before it is accepted. Both picture routes end in loadVariant, first with a suffix
 * if the screen calls for one and then without, so a missing variant falls back to the plain file.
 */
#include "screens/framework/UILib_Common.h"

#include <cmath>
#include <cstdio>

#include "engine/common/QJ_Lib_Common.h"
#include "engine/geo/Geodesy.h"
#include "engine/geo/SysFlags.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/Application.h"
#include "platform/ui/Font.h"
#include "platform/ui/text/Utf8.h"

namespace {

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or values
// above U+10FFFF).
bool isUtf8(const unsigned char* s) {
    while (*s) {
        const unsigned c = *s;
        int follow = 0;
        // The smallest code point a sequence of this length may carry. The bytes C0 80 decode to
        // 0, which is below 0x80, so that overlong form is refused.
        unsigned lowest = 0;
        unsigned cp = 0;
        if (c < 0x80) {
            ++s;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            follow = 1, lowest = 0x80, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            follow = 2, lowest = 0x800, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            follow = 3, lowest = 0x10000, cp = c & 0x07;
        } else {
            return false;
        }
        ++s;
        for (int i = 0; i < follow; ++i, ++s) {
            // The closing zero byte fails this test too, so a sequence cut off at the end of the
            // text is refused before anything past the end is read.
            if ((*s & 0xC0) != 0x80) return false;
            // Each following byte adds six bits. E4 BD A0 starts as 0x4, becomes 0x13D and ends as
            // 0x4F60.
            cp = (cp << 6) | (*s & 0x3F);
        }
        if (cp < lowest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    }
    return true;
}

// A bundle picture "dir/name.png" with the variant's suffix before the extension. As
// the bundle is asked, the part before the first "." names the resource and the part
// after the last one its type.
pellox::ui::Image loadVariant(const std::string& fileName, const char* suffix) {
    const size_t slash = fileName.rfind('/');
    // The search starts after the last slash, so a dot in a directory name does not split the
    // path. With the suffix "@2x", "dir/icon.9.png" asks for the resource "dir/icon@2x" of type
    // "png".
    const size_t firstDot = fileName.find('.', slash == std::string::npos ? 0 : slash + 1);
    if (firstDot == std::string::npos) return {};
    const std::string resource = fileName.substr(0, firstDot);
    const std::string type = fileName.substr(fileName.rfind('.') + 1);
    if (resource.empty() || type.empty()) return {};
    const std::string path = pellox::foundation::pathForResource(resource + suffix, type);
    if (path.empty()) return {};
    pellox::ui::Image image = pellox::gfx::Image::fromFile(path);
    // A plain picture keeps the scale it was loaded with; only a suffixed one is rebuilt at 2, so
    // a variant 150 pixels wide takes up 75 points.
    if (image.isNull() || !*suffix || image.scale() == 2.0) return image;
    // A variant is drawn at two pixels per point whatever its file is called.
    return pellox::gfx::Image::fromRGBA(image.pixelWidth(), image.pixelHeight(), image.pixels(),
                                        static_cast<size_t>(image.pixelWidth()) * 4, true, 2.0);
}

}  // namespace

UILib_Common& UILib_Common::Instance() {
    static UILib_Common instance;
    return instance;
}

std::string UILib_Common::changeUnicodeToUTF8(const char* gb18030) {
    return QJ_Lib_Common::Instance().changeUnicodeToUTF8(gb18030);
}

void UILib_Common::changeUTF8ToGBK_target_targetLen(const std::string& text, char* target, int targetLen) {
    if (targetLen < 0) return;
    // targetLen leaves out the closing zero, while the size passed on includes it: a length of 4
    // needs a buffer of 5 bytes.
    QJ_Lib_Common::Instance().changeUTF8ToGBK_target_targetLen(text, target, targetLen + 1);
}

void UILib_Common::changeUTF8ToChar_target_targetLen(const std::string& text, char* target, int targetLen) {
    if (targetLen < 0) return;
    QJ_Lib_Common::Instance().changeUTF8ToChar_target_targetLen(text, target, targetLen + 1);
}

std::optional<std::string> UILib_Common::charToNSString(const char* utf8) {
    // The null test has to come first, because isUtf8 reads the first byte at once.
    if (!utf8 || !isUtf8(reinterpret_cast<const unsigned char*>(utf8))) return std::nullopt;
    return std::string(utf8);
}

std::unique_ptr<char[]> UILib_Common::NsstringToChar(const std::string& text) {
    return QJ_Lib_Common::Instance().NsstringToChar(text);
}

std::string UILib_Common::changeIntToUTF8(int value) { return std::to_string(value); }

void UILib_Common::changeLogicPosToRealPos_target(const pellox::ui::Point& logic, pellox::ui::Point* target) {
    if (!target) return;
    const double scale = pellox::ui::Screen::scale();
    // Truncation goes towards zero: at scale 2, 10.7 becomes 21 and -1.2 becomes -2.
    target->x = std::trunc(logic.x * scale);
    target->y = std::trunc(logic.y * scale);
}

pellox::ui::Image UILib_Common::getUIImageObject(const std::string& fileName) {
    if (fileName.empty()) return {};
    return initWithContentsOfResolutionIndependentFile(fileName);
}

pellox::ui::Image UILib_Common::initWithContentsOfResolutionIndependentFile(const std::string& fileName) {
    // Only a scale of exactly 2 tries the "@2x" file; at other scales the plain picture is loaded
    // directly.
    if (pellox::ui::Screen::scale() == 2.0) {
        pellox::ui::Image retina = loadVariant(fileName, "@2x");
        if (!retina.isNull()) return retina;
    }
    return loadVariant(fileName, "");
}

pellox::ui::Image UILib_Common::getIPhone5UIImageObject(const std::string& fileName) {
    if (fileName.empty()) return {};
    return Sys_IsIPhone5() ? initWithContentsOfResolutionIndependentFileIPone5(fileName)
                           : initWithContentsOfResolutionIndependentFile(fileName);
}

pellox::ui::Image UILib_Common::initWithContentsOfResolutionIndependentFileIPone5(const std::string& fileName) {
    // Tested again although getIPhone5UIImageObject has done so, because this method is public and
    // can be called directly.
    if (Sys_IsIPhone5()) {
        pellox::ui::Image tall = loadVariant(fileName, "@3x");
        if (!tall.isNull()) return tall;
    }
    return loadVariant(fileName, "");
}

int UILib_Common::breakText_FontSize_width(const std::string& text, double fontSize, double width) {
    const pellox::ui::Font font = pellox::ui::Font::systemFont(fontSize);
    const int length = pellox::ui::utf8Length(text);
    // Lengths count characters, not bytes. An empty text gives 1, so a caller that advances by the
    // result still moves on.
    if (font.sizeOfText(text).width <= width) return std::max(1, length);
    for (int n = 1; n < length; ++n) {
        if (font.sizeOfText(pellox::ui::utf8Substr(text, 0, n)).width > width) return n;
    }
    return std::max(1, length);
}

std::vector<std::string> UILib_Common::cutoutSubStringByFlags_endFlag_sourceString(const std::string& startFlag,
                                                                                  const std::string& endFlag,
                                                                                  const std::string& source) {
    std::vector<std::string> found;
    // Empty marks are refused because find matches them at the position where it starts; with both
    // empty, the loop would never advance.
    if (startFlag.empty() || endFlag.empty() || source.empty()) return found;
    size_t start = source.find(startFlag);
    while (start != std::string::npos) {
        const size_t from = start + startFlag.size();
        const size_t end = source.find(endFlag, from);
        if (end == std::string::npos) break;
        found.push_back(source.substr(from, end - from));
        // The search resumes behind the end mark, so a mark is not used twice. With "|" as both
        // marks, "|a|b|c|" gives "a" and "c" but not "b". A start mark without an end mark stops
        // the loop and adds nothing.
        start = source.find(startFlag, end + endFlag.size());
    }
    return found;
}

uint32_t UILib_Common::calcDistancePointToPoint(const GeoLocation& from, const GeoLocation& to) {
    uint32_t meters = 0;
    // Zero is the success code; the measured value is used only then.
    if (CalcDistanceMeters(&meters, from, to) != 0) return 360;
    return meters;
}

int UILib_Common::calcAnglePointAndPoint(const GeoLocation& from, const GeoLocation& to) {
    return CalcAngleBetweenPoints(270, from, to);
}

std::string UILib_Common::createUUId() { return QJ_Lib_Common::createUUId(); }
