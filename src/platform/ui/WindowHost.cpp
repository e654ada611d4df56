// The window on a real display: one Qt widget that paints the view tree, turns mouse
// and touch-screen input into touches, and is the desktop input method's client for the
// focused text input (pinyin is composed there and committed into the field).
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QTimer>
#include <QTouchEvent>
#include <QWheelEvent>
#include <QWidget>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Painter.h"
#include "platform/ui/WindowImpl.h"
#include "platform/ui/text/TextInput.h"
#include "platform/ui/text/Utf8.h"

namespace pellox::ui {
namespace {

constexpr int kWheelNotch = 120;  // Qt's angle of one notch, in eighths of a degree

// The event destroys the window. Read without the thread sanitizer: the event comes from
// Qt's reader thread through Qt's own hand-over, which the sanitizer cannot see (Qt is not
// built with it), and the bytes are Qt's, read once here on the main thread.
__attribute__((no_sanitize("thread"))) bool destroys(const void* message, WId window) {
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & ~0x80) != XCB_DESTROY_NOTIFY) return false;
    return window != 0 && static_cast<const xcb_destroy_notify_event_t*>(message)->window == window;
}

// Another X client may destroy the window (not a window manager's close, which asks the
// app): Qt then goes on without it, so the app is told to quit as if it had been closed.
class DestroyWatch : public QAbstractNativeEventFilter {
public:
    explicit DestroyWatch(const QWidget& host) : host_(host) { QCoreApplication::instance()->installNativeEventFilter(this); }
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type == "xcb_generic_event_t" && destroys(message, host_.internalWinId())) foundation::quitMainLoop();
        return false;
    }

private:
    const QWidget& host_;
};

class WindowHost : public QWidget {
public:
    explicit WindowHost(Window& w) : window_(w) {
        setAttribute(Qt::WA_AcceptTouchEvents);
        setWindowTitle(QStringLiteral("Pellox"));
        fit();
        // Animations move without anything asking for a repaint.
        QObject::connect(&ticker_, &QTimer::timeout, this, [this] {
            if (Animator::anyActive()) update();
        });
        ticker_.start(16);
        setFocusPolicy(Qt::StrongFocus);
        inputChanged();  // a field may have the focus already
    }

    // The focused input or its caret changed: the input method follows.
    void inputChanged() {
        const bool on = input() != nullptr;
        setAttribute(Qt::WA_InputMethodEnabled, on);
        if (on && !hasFocus()) setFocus();
        QGuiApplication::inputMethod()->update(Qt::ImQueryAll);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        window_.layoutPending();
        fit();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        Painter::paintContents(p, window_);
    }
    void mousePressEvent(QMouseEvent* e) override { send(0, TouchPhase::Began, e->position()); }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (e->buttons() != Qt::NoButton) send(0, TouchPhase::Moved, e->position());
    }
    void mouseReleaseEvent(QMouseEvent* e) override { send(0, TouchPhase::Ended, e->position()); }
    // The wheel goes to the view under the pointer by whole notches (the map zooms, a list
    // scrolls); a fine wheel's smaller turns add up to a notch.
    void wheelEvent(QWheelEvent* e) override {
        wheelTurn_ += e->angleDelta().y();
        const int notches = wheelTurn_ / kWheelNotch;
        wheelTurn_ -= notches * kWheelNotch;
        if (notches != 0) window_.sendWheel({e->position().x(), e->position().y()}, notches);
        e->accept();
    }
    bool event(QEvent* e) override {
        if (e->type() == QEvent::TouchBegin || e->type() == QEvent::TouchUpdate || e->type() == QEvent::TouchEnd ||
            e->type() == QEvent::TouchCancel) {
            std::vector<Window::TouchInput> in;
            for (const QEventPoint& pt : static_cast<QTouchEvent*>(e)->points()) {
                Window::TouchInput t;
                t.finger = 1000 + pt.id();  // apart from the mouse's finger 0
                t.location = {pt.position().x(), pt.position().y()};
                switch (pt.state()) {
                    case QEventPoint::Pressed: t.phase = TouchPhase::Began; break;
                    case QEventPoint::Released: t.phase = TouchPhase::Ended; break;
                    case QEventPoint::Stationary: continue;
                    default: t.phase = TouchPhase::Moved; break;
                }
                if (e->type() == QEvent::TouchCancel) t.phase = TouchPhase::Cancelled;
                in.push_back(t);
            }
            window_.sendTouches(in);
            e->accept();
            return true;
        }
        return QWidget::event(e);
    }

    void keyPressEvent(QKeyEvent* e) override {
        View* fr = window_.typingTarget();
        TextInput* in = TextInput::of(fr);
        if (!fr) return QWidget::keyPressEvent(e);
        if (in && e->matches(QKeySequence::Copy)) return (void)in->copySelection();
        if (in && e->matches(QKeySequence::Paste)) return (void)in->pasteText();
        if (in && e->matches(QKeySequence::SelectAll)) return in->selectAllText();
        switch (e->key()) {
            case Qt::Key_Backspace: return fr->deleteBackward();
            case Qt::Key_Return:
            case Qt::Key_Enter: return fr->insertText("\n");
            case Qt::Key_Escape: return (void)window_.sendEscapeKey();
            case Qt::Key_Left:
                if (in) in->moveCaret(-1);
                return;
            case Qt::Key_Right:
                if (in) in->moveCaret(1);
                return;
            default: break;
        }
        const QString t = e->text();
        if (!t.isEmpty() && t.at(0).isPrint()) fr->insertText(t.toStdString());
    }
    void inputMethodEvent(QInputMethodEvent* e) override {
        TextInput* in = TextInput::of(window_.typingTarget());  // nothing under a dialog
        if (!in) return;
        if (!e->commitString().isEmpty()) in->inputView().insertText(e->commitString().toStdString());
        in->setMarkedText(e->preeditString().toStdString());
        e->accept();
    }
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override {
        TextInput* in = input();
        if (!in) return QWidget::inputMethodQuery(query);
        switch (query) {
            case Qt::ImEnabled: return true;
            case Qt::ImCursorRectangle: {
                const Rect r = in->inputView().convertRect_toView(in->caretRect(), nullptr);
                return QRectF(r.origin.x, r.origin.y, r.size.width, r.size.height).toRect();
            }
            case Qt::ImHints: return int(hints(in->textInputTraits()));
            case Qt::ImSurroundingText: return QString::fromStdString(in->inputText());
            case Qt::ImCursorPosition:
            case Qt::ImAnchorPosition:
                return int(QString::fromStdString(utf8Substr(in->inputText(), 0, in->caretIndex())).size());
            default: return QWidget::inputMethodQuery(query);
        }
    }

private:
    TextInput* input() const { return TextInput::of(window_.firstResponder()); }
    static Qt::InputMethodHints hints(const TextInputTraits& t) {
        Qt::InputMethodHints h = Qt::ImhNone;
        switch (t.keyboardType) {
            case KeyboardType::NumberPad: h |= Qt::ImhDigitsOnly; break;
            case KeyboardType::DecimalPad: h |= Qt::ImhFormattedNumbersOnly; break;
            case KeyboardType::PhonePad: h |= Qt::ImhDialableCharactersOnly; break;
            case KeyboardType::EmailAddress: h |= Qt::ImhEmailCharactersOnly; break;
            case KeyboardType::URL: h |= Qt::ImhUrlCharactersOnly; break;
            case KeyboardType::Default: break;
        }
        if (t.secureTextEntry) h |= Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText;
        if (!t.autocorrection) h |= Qt::ImhNoPredictiveText;
        if (t.autocapitalizationType == AutocapitalizationType::None) h |= Qt::ImhNoAutoUppercase;
        return h;
    }
    void send(int finger, TouchPhase phase, QPointF p) { window_.sendTouches({{finger, phase, {p.x(), p.y()}}}); }
    void fit() {
        const Size s = window_.bounds().size;
        if (width() != int(s.width) || height() != int(s.height)) setFixedSize(int(s.width), int(s.height));
    }
    Window& window_;
    QTimer ticker_;
    int wheelTurn_ = 0;  // less than a notch, waiting for more
    DestroyWatch destroyWatch_{*this};  // removes itself from the application when it goes
};

}  // namespace

void inputFocusChanged(Window& w) {
    if (auto* host = static_cast<WindowHost*>(w.impl().host.get())) host->inputChanged();
}

void Window::attachToDisplay() {
    if (impl_->host) return;
    impl_->host = std::make_unique<WindowHost>(*this);
    impl_->host->show();
}

}  // namespace pellox::ui
