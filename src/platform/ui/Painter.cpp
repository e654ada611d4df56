#include "platform/ui/Painter.h"

#include <cmath>

#include "platform/foundation/UiClock.h"
#include "platform/ui/Animator.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/Squeeze.h"

namespace pellox::ui {
namespace {

using Type = ViewTransition::Type;
using Dir = ViewTransition::Direction;

// Offset of content that enters (or leaves, for -1) from the direction, at progress t.
QPointF slide(Dir d, double w, double h, double amount) {
    switch (d) {
        case Dir::FromRight: return {w * amount, 0};
        case Dir::FromLeft: return {-w * amount, 0};
        case Dir::FromTop: return {0, -h * amount};
        case Dir::FromBottom: return {0, h * amount};
    }
    return {};
}

// A side narrowed about its middle to scaleX of its width, when the box falls on whole
// device pixels: painted one to one (the copies and aligned fills) and resampled along x,
// a fraction of the cost of Qt's filtered drawing of every part under a scaling transform.
// False where that does not apply.
bool paintSqueezed(QPainter& p, View& v, const Image* before, const QRectF& box, double scaleX) {
    QRect device;
    const QTransform& t = p.deviceTransform();
    if (!onDevicePixels(p, box, &device) || t.m11() != t.m22()) return false;
    if (scaleX <= 0) return true;  // edge on
    const Image side = before ? *before : paintPicture(device.width(), device.height(), t.m11(), false, [&](QPainter& q) {
        Painter::paintContents(q, v);
    });
    if (side.pixelWidth() != device.width() || side.pixelHeight() != device.height()) return false;
    const double width = device.width() * scaleX;
    const double x = device.left() + (device.width() - width) / 2;
    const double left = std::floor(x);
    const Image narrow = squeezeX(side, x - left, width);
    if (narrow.isNull()) return true;  // too narrow to cover any of a pixel
    // Back in the painter's points, where it falls one to one on the device's pixels.
    const QRectF r((left - t.dx()) / t.m11(), (device.top() - t.dy()) / t.m22(), narrow.pixelWidth() / t.m11(),
                   device.height() / t.m22());
    paintImage(p, narrow, r);
    return true;
}

void paintTransition(QPainter& p, View& v, const View::AnimState::Transition& tr) {
    const int64_t now = foundation::UiClock::shared().nowMs();
    const double raw = tr.durationMs > 0 ? double(now - tr.start) / double(tr.durationMs) : 1.0;
    const double t = Animator::ease(tr.style.curve, std::clamp(raw, 0.0, 1.0));
    const double w = v.bounds().size.width, h = v.bounds().size.height;
    const QRectF box(0, 0, w, h);
    // One side of the transition: the captured picture (old) or the live content. A side
    // that slides moves by whole device pixels: both sides then fall on whole pixels as the
    // view does, and are copied rather than filtered.
    const QTransform& device = p.deviceTransform();
    const bool snaps = device.type() <= QTransform::TxScale && device.m11() > 0 && device.m22() > 0;
    auto draw = [&](bool old, QPointF offset, double opacity, double scaleX) {
        if (snaps) {
            offset = QPointF(std::round(offset.x() * device.m11()) / device.m11(),
                             std::round(offset.y() * device.m22()) / device.m22());
        }
        p.save();
        p.translate(offset);
        p.setOpacity(p.opacity() * opacity);
        if (scaleX == 1.0 || !paintSqueezed(p, v, old ? &tr.before : nullptr, box, scaleX)) {
            if (scaleX != 1.0) {
                p.translate(w / 2, 0);
                p.scale(scaleX, 1);
                p.translate(-w / 2, 0);
            }
            if (old) paintImage(p, tr.before, box);
            else Painter::paintContents(p, v);
        }
        p.restore();
    };
    auto drawOld = [&](QPointF offset, double opacity, double scaleX) { draw(true, offset, opacity, scaleX); };
    auto drawNew = [&](QPointF offset, double opacity, double scaleX) { draw(false, offset, opacity, scaleX); };
    p.save();
    p.setClipRect(box, Qt::IntersectClip);
    switch (tr.style.type) {
        case Type::Fade:
            drawOld({}, 1 - t, 1);
            drawNew({}, t, 1);
            break;
        case Type::Push:
            drawOld(slide(tr.style.direction, w, h, -t), 1, 1);
            drawNew(slide(tr.style.direction, w, h, 1 - t), 1, 1);
            break;
        case Type::MoveIn:
            drawOld({}, 1, 1);
            drawNew(slide(tr.style.direction, w, h, 1 - t), 1, 1);
            break;
        case Type::Reveal:
            drawNew({}, 1, 1);
            drawOld(slide(tr.style.direction, w, h, -t), 1, 1);
            break;
        case Type::FlipFromLeft:
        case Type::FlipFromRight:
            if (t < 0.5) drawOld({}, 1, std::max(0.0, 1 - 2 * t));
            else drawNew({}, 1, std::max(0.0, 2 * t - 1));
            break;
        case Type::CurlUp:
            drawNew({}, 1, 1);
            drawOld({0, -h * t}, 1, 1);
            break;
        case Type::CurlDown:
            drawOld({}, 1, 1);
            drawNew({0, -h * (1 - t)}, 1, 1);
            break;
    }
    p.restore();
}

}  // namespace

void Painter::paintTree(QPainter& p, View& v) {
    if (v.isHidden()) return;
    const double alpha = v.presentationAlpha();
    if (alpha <= 0.001) return;
    const Rect f = v.presentationFrame();
    p.save();
    p.translate(f.origin.x, f.origin.y);
    const double rot = v.presentationRotation(), sc = v.presentationScale();
    if (rot != 0.0 || sc != 1.0) {
        p.translate(f.size.width / 2, f.size.height / 2);
        p.rotate(rot * 180.0 / M_PI);
        p.scale(sc, sc);
        p.translate(-f.size.width / 2, -f.size.height / 2);
    }
    p.setOpacity(p.opacity() * alpha);
    if (v.anim_ && v.anim_->transition) {
        paintTransition(p, v, *v.anim_->transition);
    } else {
        paintContents(p, v);
    }
    p.restore();
}

void Painter::paintContents(QPainter& p, View& v) {
    const Rect b = v.bounds();
    const QRectF box(0, 0, b.size.width, b.size.height);
    p.save();
    if (v.clipsToBounds()) p.setClipRect(box, Qt::IntersectClip);
    if (!isClear(v.backgroundColor())) fillRect(p, box, toQt(v.backgroundColor()));
    // Content, subviews and overlay are drawn in bounds coordinates.
    p.translate(-b.origin.x, -b.origin.y);
    Canvas::Impl impl{&p};
    Canvas canvas(&impl);
    p.save();
    v.drawContent(canvas);
    p.restore();
    const auto subs = v.subviews();  // drawing must not see the list change
    for (const auto& s : subs) paintTree(p, *s);
    p.save();
    v.drawOverlay(canvas);
    p.restore();
    p.restore();
}

Image Painter::snapshot(View& v, double scale, bool onBlack) {
    const Rect b = v.bounds();
    const int w = std::max(1, int(std::lround(b.size.width * scale)));
    const int h = std::max(1, int(std::lround(b.size.height * scale)));
    return paintPicture(w, h, scale, onBlack, [&](QPainter& p) { paintContents(p, v); });
}

}  // namespace pellox::ui
