// Internal to the interface layer: text of one font laid out for the text controls, with
// the caret's place for each character, the character under a point, and painting with
// a selection and an underlined composition.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/text/TextBuffer.h"

namespace pellox::ui {

// The caret of every text input.
inline const Color kCaretColor = Color::rgb(0x4272DB);

class TextLayout {
public:
    // width <= 0: one line that never wraps; otherwise lines wrap at words, or anywhere
    // in CJK text, and break at newlines.
    TextLayout(const std::string& text, const Font& font, double width);
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    // The widest line and the height of all lines (at least one line).
    Size size() const;
    double lineHeight() const;
    // The caret before character index, in layout coordinates (origin top left).
    Rect caretRect(int index) const;
    // The caret index nearest to a point.
    int indexAtPoint(const Point& point) const;
    // Paints at origin; the selection on a light blue, the composed range underlined.
    void draw(Canvas& canvas, const Point& origin, const Color& color, TextRange selection = {},
              TextRange underline = {}) const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace pellox::ui
