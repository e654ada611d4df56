/*
 * Makes the pinned system family the application's default and turns interface fonts into Qt fonts
 * for measuring and drawing. Measuring and painting share one conversion and, for wrapped text,
 * one line layout, so sizes computed here match what the canvas draws. Work on Qt fonts is done
 * while holding the text lock.
 */
#include <QFontMetricsF>
#include <QGuiApplication>

#include <cmath>
#include <mutex>

#include "platform/graphics/Font.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/text/LineBreak.h"

namespace pellox::ui {

const std::string& systemFontFamily() { return gfx::systemFontFamily(); }

bool installFonts() {
    // The drawing layer pins the family; the interface makes it every widget's default.
    if (!gfx::startText()) return false;
    static std::once_flag once;
    std::call_once(once, [] {
        const QString family = QString::fromStdString(systemFontFamily());
        gfx::TextLock held;
        QGuiApplication::setFont(QFont(family));
    });
    return true;
}

// The unnamed lock parameter is proof that the caller holds the lock; it is not used otherwise.
QFont toQt(const Font& f, const gfx::TextLock& /*held*/) {
    QFont q(QString::fromStdString(f.family.empty() ? systemFontFamily() : f.family));
    // Sizes become whole pixels, at least 1 because Qt rejects zero: 14.6 becomes 15 and 0.3
    // becomes 1.
    q.setPixelSize(std::max(1, static_cast<int>(std::lround(f.size))));
    q.setBold(f.bold);
    q.setHintingPreference(QFont::PreferNoHinting);  // measurement and scaled drawing agree
    return q;
}

Size Font::sizeOfText(const std::string& text) const {
    const QString s = QString::fromStdString(text);
    gfx::TextLock held;
    const QFontMetricsF m(toQt(*this, held));
    return {m.horizontalAdvance(s), m.height()};
}

double Font::lineHeight() const {
    gfx::TextLock held;
    return QFontMetricsF(toQt(*this, held)).height();
}

Size Font::sizeOfText(const std::string& text, double maxWidth) const {
    gfx::TextLock held;
    // Zero sets no limit on the number of lines, and false asks for lines filled as far as they
    // fit rather than evened out.
    const TextLines& laid = layOutLines(text, *this, maxWidth, false, 0, held);
    double widest = 0;
    for (const double w : laid.widths) widest = std::max(widest, w);
    // The widest line decides the width, capped so that the result never exceeds maxWidth.
    return {std::min(maxWidth, widest), laid.lineHeight * static_cast<double>(laid.lines.size())};
}

}  // namespace pellox::ui
