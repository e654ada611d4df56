// The window on a real display: one Qt widget that paints the view tree, turns mouse
// and touch-screen input into touches, and is the desktop input method's client for the
// focused text input (pinyin is composed there and committed into the field).
#include <algorithm>
#include <cstdlib>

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

#include "platform/ui/Animator.h"
#include "platform/ui/Painter.h"
#include "platform/ui/WindowImpl.h"
#include "platform/ui/text/TextInput.h"
#include "platform/ui/text/Utf8.h"

namespace pellox::ui {
namespace {

constexpr double kWheelPinchSpan = 60;  // points between the fingers at the narrow end
constexpr int kWheelPinchSteps = 4;
constexpr int kWheelFingers = 2000;  // apart from the mouse's and the touch screen's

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
    // The wheel zooms as a pinch does: each notch is a quick pinch about the pointer,
    // out to twice the span forward, in to half of it back.
    void wheelEvent(QWheelEvent* e) override {
        const int notches = e->angleDelta().y() / 120;
        if (notches == 0) return QWidget::wheelEvent(e);
        const Size s = window_.bounds().size;
        const double half = kWheelPinchSpan;  // both fingers stay inside the window
        const Point c{std::clamp(e->position().x(), half, s.width - half), e->position().y()};
        for (int n = 0; n < std::abs(notches); ++n) {
            const double from = notches > 0 ? kWheelPinchSpan : 2 * kWheelPinchSpan;
            const double to = notches > 0 ? 2 * kWheelPinchSpan : kWheelPinchSpan;
            for (int step = 0; step <= kWheelPinchSteps; ++step) {
                const double d = from + (to - from) * step / kWheelPinchSteps;
                const TouchPhase phase = step == 0 ? TouchPhase::Began : TouchPhase::Moved;
                window_.sendTouches({{kWheelFingers, phase, {c.x - d / 2, c.y}},
                                     {kWheelFingers + 1, phase, {c.x + d / 2, c.y}}});
            }
            window_.sendTouches({{kWheelFingers, TouchPhase::Ended, {c.x - to / 2, c.y}},
                                 {kWheelFingers + 1, TouchPhase::Ended, {c.x + to / 2, c.y}}});
        }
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
        View* fr = window_.firstResponder();
        TextInput* in = input();
        if (!fr) return QWidget::keyPressEvent(e);
        if (in && e->matches(QKeySequence::Copy)) return (void)in->copySelection();
        if (in && e->matches(QKeySequence::Paste)) return (void)in->pasteText();
        if (in && e->matches(QKeySequence::SelectAll)) return in->selectAllText();
        switch (e->key()) {
            case Qt::Key_Backspace: return fr->deleteBackward();
            case Qt::Key_Return:
            case Qt::Key_Enter: return fr->insertText("\n");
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
        TextInput* in = input();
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
