/*
 * Measures text and finds how many characters fit a width, with the font lock of the single
 * instance held around the measuring. Lengths are counted in code points, not bytes.
 */
#include <vector>

#include "map/grid/ViewLibrary.h"

namespace {

// Byte offsets at which each code point of a UTF-8 text ends; a stray continuation byte
// counts with the character before it.
std::vector<size_t> characterEnds(const std::string& text) {
    std::vector<size_t> ends;
    for (size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character, so a three-byte character yields one
        // end, 3.
        const bool continues = i + 1 < text.size() && (static_cast<uint8_t>(text[i + 1]) & 0xC0) == 0x80;
        if (!continues) ends.push_back(i + 1);
    }
    return ends;
}

}  // namespace

// Must be paired with fontUnLock() on the same thread.
void ViewLibrary::fontLock() {
    Instance().m_fontLock.lock();
}

void ViewLibrary::fontUnLock() {
    Instance().m_fontLock.unlock();
}

pellox::gfx::Font ViewLibrary::getFontWithSize(float size) {
    return pellox::gfx::Font::systemFont(size);
}

pellox::gfx::Size ViewLibrary::getStr_SizeWithFontSize_FontType(const std::string& text, float fontSize,
                                                                 int /*fontType*/) {
    if (text.empty()) return {};
    ScopedFontLock lock;
    return getFontWithSize(fontSize).sizeOfText(text);
}

int ViewLibrary::breakText_FontSize_width(const std::string& text, float fontSize, float width) {
    const std::vector<size_t> ends = characterEnds(text);
    const int count = static_cast<int>(ends.size());
    if (count == 0) return 0;
    ScopedFontLock lock;
    const pellox::gfx::Font font = getFontWithSize(fontSize);
    if (font.sizeOfText(text).width <= width) return count;
    for (int k = 1; k < count; ++k) {
        // The first k characters reach the width, so one fewer is taken: at 10 per character, five
        // characters and width 35, k = 4 gives 3. At least 1 comes back, so a caller breaking
        // lines moves on.
        if (font.sizeOfText(text.substr(0, ends[k - 1])).width >= width) return std::max(1, k - 1);
    }
    return count;
}
