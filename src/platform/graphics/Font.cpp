#include "platform/graphics/Font.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QString>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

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

// A recursive lock served in the order asked for: a plain mutex lets the thread that
// just let go take it straight back, and a label thread drawing label after label would
// keep the main thread's text waiting for many of them. A turn usually comes within one
// string's work, so a waiter first waits awake (a thread put to sleep on a busy machine
// may wake a scheduler tick late), then asleep.
class TurnLock {
public:
    void lock() {
        const std::thread::id self = std::this_thread::get_id();
        if (owner_.load(std::memory_order_relaxed) == self) {
            ++depth_;
            return;
        }
        const uint64_t ticket = next_.fetch_add(1, std::memory_order_relaxed);
        const auto awakeUntil = std::chrono::steady_clock::now() + kAwake;
        while (serving_.load(std::memory_order_acquire) != ticket) {
            if (std::chrono::steady_clock::now() < awakeUntil) {
                std::this_thread::yield();
                continue;
            }
            std::unique_lock<std::mutex> guard(m_);
            ++sleepers_;
            turn_.wait(guard, [&] { return serving_.load(std::memory_order_acquire) == ticket; });
            --sleepers_;
        }
        owner_.store(self, std::memory_order_relaxed);
        depth_ = 1;
    }
    void unlock() {
        if (--depth_ > 0) return;
        owner_.store(std::thread::id(), std::memory_order_relaxed);
        serving_.fetch_add(1, std::memory_order_release);
        // Under the mutex: a waiter about to sleep either sees the new turn or is woken.
        std::lock_guard<std::mutex> guard(m_);
        if (sleepers_ > 0) turn_.notify_all();
    }

private:
    static constexpr std::chrono::microseconds kAwake{200};

    std::atomic<uint64_t> next_{0};     // the next ticket handed out
    std::atomic<uint64_t> serving_{0};  // the ticket whose holder may go
    std::atomic<std::thread::id> owner_{};
    int depth_ = 0;  // the owner's own
    std::mutex m_;
    std::condition_variable turn_;
    int sleepers_ = 0;  // under m_
};

// Never destroyed: threads still stopping at exit may measure text.
TurnLock& textLock() {
    static TurnLock* lock = new TurnLock;
    return *lock;
}

// Qt's fonts need a graphical application; a plain core one cannot draw text.
bool guiPresent() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

}  // namespace

TextLock::TextLock() { textLock().lock(); }
TextLock::~TextLock() { textLock().unlock(); }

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
    if (text.empty()) return {};
    const QString s = QString::fromStdString(text);
    // Asked under the lock: the application may be going (see TextLock).
    TextLock held;
    if (!textReady()) return {};
    const QFontMetricsF m(toQFont(*this, held));
    return {m.horizontalAdvance(s), m.height()};
}

double Font::lineHeight() const {
    TextLock held;
    if (!textReady()) return 0.0;
    return QFontMetricsF(toQFont(*this, held)).height();
}

}  // namespace pellox::gfx
