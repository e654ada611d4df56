// The system font of the drawing layer: the pinned CJK family at a size in pixels of the
// bitmap drawn into (one point of a bitmap context is one pixel).
#pragma once

#include <string>

#include "platform/graphics/GraphicsTypes.h"

namespace pellox::gfx {

struct Font {
    double size = 17.0;

    static Font systemFont(double size) { return Font{size}; }

    // Advance width and line height of one line of UTF-8 text; (0, 0) for no text or
    // before startText().
    Size sizeOfText(const std::string& text) const;
    double lineHeight() const;
};

// Main thread, before any other thread measures or draws text: makes the graphical
// application (headless when there is none) and loads the pinned font. Idempotent; false
// when text cannot be drawn (the font file is missing or a non-graphical application
// runs), in which case measuring gives (0, 0) and drawing draws nothing.
bool startText();
bool textReady();
// The family the system font stands for.
const std::string& systemFontFamily();

}  // namespace pellox::gfx
