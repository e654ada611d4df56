#include <QFontMetricsF>
#include <QGuiApplication>
#include <QTextLayout>

#include <cmath>
#include <mutex>

#include "platform/graphics/Font.h"
#include "platform/ui/QtBridge.h"

namespace pellox::ui {

const std::string& systemFontFamily() { return gfx::systemFontFamily(); }

bool installFonts() {
    // The drawing layer pins the family; the interface makes it every widget's default.
    if (!gfx::startText()) return false;
    static std::once_flag once;
    std::call_once(once, [] { QGuiApplication::setFont(QFont(QString::fromStdString(systemFontFamily()))); });
    return true;
}

QFont toQt(const Font& f) {
    QFont q(QString::fromStdString(f.family.empty() ? systemFontFamily() : f.family));
    q.setPixelSize(std::max(1, static_cast<int>(std::lround(f.size))));
    q.setBold(f.bold);
    q.setHintingPreference(QFont::PreferNoHinting);  // measurement and scaled drawing agree
    return q;
}

Size Font::sizeOfText(const std::string& text) const {
    QFontMetricsF m(toQt(*this));
    return {m.horizontalAdvance(QString::fromStdString(text)), m.height()};
}

double Font::lineHeight() const { return QFontMetricsF(toQt(*this)).height(); }

Size Font::sizeOfText(const std::string& text, double maxWidth) const {
    QFontMetricsF m(toQt(*this));
    const QRectF r = m.boundingRect(QRectF(0, 0, maxWidth, 1e6), Qt::TextWrapAnywhere | Qt::TextWordWrap,
                                    QString::fromStdString(text));
    return {std::min(maxWidth, r.width()), r.height()};
}

}  // namespace pellox::ui
