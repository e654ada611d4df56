/*
 * Shapes text with QTextLayout and answers size, caret and hit-test questions in character
 * indexes. The constructor breaks the lines and builds a table from characters to Qt's UTF-16
 * positions; the other methods convert through it on the way in or out. Work on the Qt layout is
 * done while a gfx::TextLock is held.
 */
#include "platform/ui/text/TextLayout.h"

#include <QTextLayout>

#include <algorithm>
#include <vector>

#include "platform/ui/QtBridge.h"

namespace pellox::ui {

// The Qt layout is private and handed out only against a TextLock, so code that forgets the lock
// does not compile.
struct TextLayout::Impl {
    // Qt shapes lazily: every use of the layout, its lines or its end is text work.
    QTextLayout& layout(const gfx::TextLock& /*held*/) { return layout_; }
    const QTextLayout& layout(const gfx::TextLock& /*held*/) const { return layout_; }

    std::vector<int> utf16;  // UTF-16 position of each character index (and the end)
    double lineHeight = 0;

    // Indexes outside the text are clamped to its start or end. For "a😀b" the table is 0, 1, 3, 4,
    // so index 2 gives position 3 and index 9 gives 4.
    int toUtf16(int index) const { return utf16[static_cast<size_t>(std::clamp(index, 0, int(utf16.size()) - 1))]; }
    int fromUtf16(int pos) const {
        // A position inside a surrogate pair goes to the character after it: 2 in "a😀b" becomes
        // index 2. The table holds at least the 0 for the start, so the last index exists even for
        // an empty text.
        auto it = std::lower_bound(utf16.begin(), utf16.end(), pos);
        return static_cast<int>(std::min<long>(it - utf16.begin(), long(utf16.size()) - 1));
    }

private:
    QTextLayout layout_;
};

TextLayout::TextLayout(const std::string& text, const Font& font, double width) {
    QString s = QString::fromStdString(text);
    // Newlines break lines inside one layout.
    s.replace(QLatin1Char('\n'), QChar::LineSeparator);
    std::vector<int> utf16{0};
    for (int i = 0; i < s.size(); ++i) {
        // Both halves of a surrogate pair count as one character; the entry stored is the position
        // after it.
        if (s[i].isHighSurrogate() && i + 1 < s.size()) ++i;
        utf16.push_back(i + 1);
    }
    gfx::TextLock held;
    impl_ = std::make_unique<Impl>();
    impl_->utf16 = std::move(utf16);
    const QFont f = toQt(font, held);
    impl_->lineHeight = QFontMetricsF(f).height();
    QTextLayout& l = impl_->layout(held);
    l.setText(s);
    l.setFont(f);
    QTextOption option;
    // A width of 0 or less means no wrapping: lines get a very large width and break only at
    // newlines.
    option.setWrapMode(width > 0 ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    l.setTextOption(option);
    l.beginLayout();
    double y = 0;
    for (QTextLine line = l.createLine(); line.isValid(); line = l.createLine()) {
        line.setLineWidth(width > 0 ? width : 1e7);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    l.endLayout();
}

TextLayout::~TextLayout() {
    gfx::TextLock held;
    // Done in the body because members are destroyed after held is gone, and the Qt layout would
    // then be freed without the lock.
    impl_.reset();
}

double TextLayout::lineHeight() const { return impl_->lineHeight; }

Size TextLayout::size() const {
    gfx::TextLock held;
    const QTextLayout& l = impl_->layout(held);
    double w = 0, h = 0;
    for (int i = 0; i < l.lineCount(); ++i) {
        const QTextLine line = l.lineAt(i);
        // The natural width is that of the text itself; the width set on an unwrapped line is 1e7.
        w = std::max(w, line.naturalTextWidth());
        h = line.y() + line.height();
    }
    return {w, std::max(h, impl_->lineHeight)};
}

Rect TextLayout::caretRect(int index) const {
    const int pos = impl_->toUtf16(index);
    gfx::TextLock held;
    const QTextLayout& l = impl_->layout(held);
    const QTextLine line = l.lineForTextPosition(pos);
    if (!line.isValid()) return Rect(0, 0, 2, impl_->lineHeight);
    // A caret right after a newline stands at the start of the next line.
    QTextLine at = line;
    if (pos > 0 && pos == line.textStart() + line.textLength() &&
        l.text().at(pos - 1) == QChar::LineSeparator && line.lineNumber() + 1 < l.lineCount()) {
        at = l.lineAt(line.lineNumber() + 1);
    }
    const double x = at.cursorToX(pos);
    return Rect(x, at.y(), 2, at.height());
}

int TextLayout::indexAtPoint(const Point& p) const {
    gfx::TextLock held;
    const QTextLayout& l = impl_->layout(held);
    if (l.lineCount() == 0) return 0;
    QTextLine line = l.lineAt(0);
    for (int i = 0; i < l.lineCount(); ++i) {
        // Ends on the last line whose top is at or above the point, so a point above the text
        // takes the first line and one below it the last.
        if (p.y >= l.lineAt(i).y()) line = l.lineAt(i);
    }
    int pos = line.xToCursor(p.x);
    // A point past the end of a broken line stays on that line.
    if (pos > line.textStart() && pos == line.textStart() + line.textLength() &&
        l.text().at(pos - 1) == QChar::LineSeparator) {
        // The position after the separator belongs to the next line: in "ab\ncd" a tap right of
        // "ab" goes from 3 back to 2.
        --pos;
    }
    return impl_->fromUtf16(pos);
}

void TextLayout::draw(Canvas& canvas, const Point& origin, const Color& color, TextRange selection,
                      TextRange underline) const {
    QPainter& p = *Canvas::Access::painter(canvas);
    // The formats' fonts are made and dropped under the lock too.
    gfx::TextLock held;
    // Formats given at draw time leave the stored layout as it is, so a new selection needs no
    // reshaping.
    QList<QTextLayout::FormatRange> formats;
    if (selection.length > 0) {
        QTextLayout::FormatRange r;
        r.start = impl_->toUtf16(selection.location);
        // Both ends are converted, as a character may take two units: selecting the emoji in "a😀b"
        // is start 1, length 2.
        r.length = impl_->toUtf16(selection.end()) - r.start;
        r.format.setBackground(QColor(170, 200, 240));
        formats.push_back(r);
    }
    if (underline.length > 0) {
        QTextLayout::FormatRange r;
        r.start = impl_->toUtf16(underline.location);
        r.length = impl_->toUtf16(underline.end()) - r.start;
        r.format.setFontUnderline(true);
        r.format.setUnderlineColor(QColor(60, 100, 200));
        formats.push_back(r);
    }
    // The pen is changed next; restoring keeps that from the canvas's later drawing.
    p.save();
    p.setPen(toQt(color));
    impl_->layout(held).draw(&p, toQt(origin), QVector<QTextLayout::FormatRange>(formats.begin(), formats.end()));
    p.restore();
}

}  // namespace pellox::ui
