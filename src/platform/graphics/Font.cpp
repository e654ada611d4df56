#include "platform/graphics/Font.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QString>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/graphics/QtFont.h"

namespace pellox::gfx {
namespace {

constexpr const char* kPinnedFontFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
constexpr const char* kPinnedFamily = "WenQuanYi Micro Hei";

std::string& family() {
    static std::string f = kPinnedFamily;
    return f;
}

std::atomic<bool> g_fontLoaded{false};

std::recursive_mutex& textMutex() {
    static std::recursive_mutex m;
    return m;
}

// Qt's fonts need a graphical application; a plain core one cannot draw text.
bool guiPresent() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

}  // namespace

TextLock::TextLock() : hold_(textMutex()) {}
TextLock::~TextLock() = default;

bool startText() {
    TextLock held;
    if (!QCoreApplication::instance()) {
        // Nothing to show on: draw off screen.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "pellox";
        static char* argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);  // lives for the process, like the phone's application
    }
    if (!guiPresent()) return false;
    if (!g_fontLoaded.load()) {
        const int id = QFontDatabase::addApplicationFont(QString::fromUtf8(kPinnedFontFile));
        if (id < 0) return false;
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (!families.isEmpty()) family() = families.first().toStdString();
        // Settle the font database here, before other threads reach it.
        QFontMetricsF(toQFont(Font::systemFont(12), held)).height();
        g_fontLoaded.store(true);
    }
    return true;
}

bool textReady() { return g_fontLoaded.load() && guiPresent(); }

const std::string& systemFontFamily() { return family(); }

QFont toQFont(const Font& f, const TextLock& /*held*/) {
    QFont q(QString::fromStdString(family()));
    q.setPixelSize(std::max(1, static_cast<int>(std::lround(f.size))));
    q.setHintingPreference(QFont::PreferNoHinting);  // measuring and drawing agree
    return q;
}

Size Font::sizeOfText(const std::string& text) const {
    if (text.empty() || !textReady()) return {};
    const QString s = QString::fromStdString(text);
    TextLock held;
    const QFontMetricsF m(toQFont(*this, held));
    return {m.horizontalAdvance(s), m.height()};
}

double Font::lineHeight() const {
    if (!textReady()) return 0.0;
    TextLock held;
    return QFontMetricsF(toQFont(*this, held)).height();
}

}  // namespace pellox::gfx
