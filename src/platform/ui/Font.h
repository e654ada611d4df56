// A font of the interface: the pinned system family at a size in points.
#pragma once

#include <string>

#include "platform/ui/Geometry.h"

namespace pellox::ui {

struct Font {
    std::string family;  // empty: the system family
    double size = 17.0;
    bool bold = false;

    static Font systemFont(double size) { return Font{{}, size, false}; }
    static Font boldSystemFont(double size) { return Font{{}, size, true}; }

    // Width of one line of UTF-8 text and the line height, in points.
    Size sizeOfText(const std::string& text) const;
    double lineHeight() const;
    // Size of text wrapped to maxWidth (lines broken at words, or anywhere in CJK text).
    Size sizeOfText(const std::string& text, double maxWidth) const;
};

// The family of the system font: the CJK family that the drawing layer pins.
const std::string& systemFontFamily();
// Loads the pinned font and makes it the default (idempotent); the Qt application must
// exist. False when the font cannot be loaded.
bool installFonts();

}  // namespace pellox::ui
