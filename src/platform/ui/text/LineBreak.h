// Internal to the interface layer: where wrapped text breaks into lines and where a line
// too long for its width is cut, for the drawing and the measuring of text alike.
#pragma once

#include <QFontMetricsF>
#include <QList>
#include <QString>

#include <vector>

#include "platform/graphics/QtFont.h"
#include "platform/ui/Font.h"

namespace pellox::ui {

// The lines of text at most width wide in the font: breaks at newlines and where the Unicode
// line breaking rules allow (between CJK characters, after spaces, never inside a Latin
// word, before closing or after opening punctuation), and never between a number and its
// unit ("1.1公里"); each line takes as much as fits. A piece wider than the whole width
// breaks between characters. Balanced: as many lines, as even as they go. With maxLines,
// the last line allowed ends the text with an ellipsis when more follows.
std::vector<QString> breakLines(const QString& text, const QFontMetricsF& metrics, double width,
                                bool balanced = false, int maxLines = 0);

// The line as it stands when it fits; else the whole characters that fit before "…",
// then "…" (nothing when not even that fits).
QString elideLine(const QString& line, const QFontMetricsF& metrics, double width);
// head + end as it stands when it fits; else head cut before "…" in the room that end
// leaves, then end whole (a row's name and its count: "很长的分组名…(3)").
QString elideLineKeepingEnd(const QString& head, const QString& end, const QFontMetricsF& metrics, double width);

// A text laid out in lines for a width: numberOfLines 1 is the one line cut before "…",
// else breakLines with that many lines at most (0: any).
struct TextLines {
    std::vector<QString> lines;
    std::vector<double> widths;  // of each line
    double lineHeight = 0, ascent = 0;
};
// The text's lines, laid out once and kept while the same text is asked for with the same
// font, width and mode: a view draws its text every frame, and lays it out again only when
// one of them changes. The reference holds until the next call; the text lock is held.
const TextLines& layOutLines(const std::string& text, const Font& font, double width, bool balanced,
                             int numberOfLines, const gfx::TextLock& held);

}  // namespace pellox::ui
