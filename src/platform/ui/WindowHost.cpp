// The window on a real display: one Qt widget that paints the view tree and turns mouse
// and touch-screen input into touches.
#include <QMouseEvent>
#include <QPaintEvent>
#include <QTimer>
#include <QTouchEvent>
#include <QWidget>

#include "platform/ui/Animator.h"
#include "platform/ui/Painter.h"
#include "platform/ui/WindowImpl.h"

namespace pellox::ui {
namespace {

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

private:
    void send(int finger, TouchPhase phase, QPointF p) { window_.sendTouches({{finger, phase, {p.x(), p.y()}}}); }
    void fit() {
        const Size s = window_.bounds().size;
        if (width() != int(s.width) || height() != int(s.height)) setFixedSize(int(s.width), int(s.height));
    }
    Window& window_;
    QTimer ticker_;
};

}  // namespace

void Window::attachToDisplay() {
    if (impl_->host) return;
    impl_->host = std::make_unique<WindowHost>(*this);
    impl_->host->show();
}

}  // namespace pellox::ui
