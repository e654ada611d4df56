// Internal to the interface layer: where wrapped text breaks into lines and where a line
// too long for its width is cut, for the drawing and the measuring of text alike.
#pragma once

#include <QFontMetricsF>
#include <QList>
#include <QString>

#include <vector>

namespace pellox::ui {

// The lines of text at most width wide in the font: breaks at newlines, at spaces and
// between CJK characters, never inside a run of Latin letters and digits, between a number
// and its unit ("1.1公里"), before closing or after opening punctuation. A piece wider than
// the whole width breaks between characters. Balanced: as many lines, as even as they go.
// With maxLines, the last line allowed ends the text with an ellipsis when more follows.
std::vector<QString> breakLines(const QString& text, const QFontMetricsF& metrics, double width,
                                bool balanced = false, int maxLines = 0);

// The line as it stands when it fits; else the whole characters that fit before "…",
// then "…" (nothing when not even that fits).
QString elideLine(const QString& line, const QFontMetricsF& metrics, double width);

}  // namespace pellox::ui
