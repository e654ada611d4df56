/*
 * Carries out the canvas's drawing calls on the QPainter behind it, converting points, rectangles
 * and colours to Qt's types on the way. Shapes set pen and brush between a save and a restore, so
 * no call leaves its style behind for the next. Transforms, opacity and clipping do the opposite:
 * they stay in force and build on each other until the caller restores. Text is first broken into
 * lines by the shared layout code and then placed line by line.
 */
#include <QLinearGradient>
#include <QPainterPath>
#include <QPolygonF>
#include <QTextOption>

#include <cmath>

#include "platform/ui/QtBridge.h"
#include "platform/ui/text/LineBreak.h"

namespace pellox::ui {
namespace {

QPen pen(const Color& c, double w) {
    QPen p(toQt(c));
    p.setWidthF(w);
    return p;
}

}  // namespace

// Tells whether r lands exactly on whole device pixels, and writes *device only if so. At scale 2
// without an offset, a left edge of 10.5 maps to 21 and passes, while 10.25 maps to 20.5 and
// fails.
bool onDevicePixels(const QPainter& p, const QRectF& r, QRect* device) {
    const QTransform& t = p.deviceTransform();
    // Rotation, shear, mirroring and a zero scale are refused, as the arithmetic below holds only
    // for a positive scale with an offset.
    if (t.type() > QTransform::TxScale || t.m11() <= 0 || t.m22() <= 0) return false;
    const double x = r.left() * t.m11() + t.dx(), y = r.top() * t.m22() + t.dy();
    const double w = r.width() * t.m11(), h = r.height() * t.m22();
    // The tolerance absorbs floating-point error from the multiplications.
    const auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-6; };
    if (!whole(x) || !whole(y) || !whole(w) || !whole(h)) return false;
    *device = QRect(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), static_cast<int>(std::lround(w)),
                    static_cast<int>(std::lround(h)));
    return true;
}

void fillRect(QPainter& p, const QRectF& r, const QColor& c) {
    QRect device;
    if (!p.testRenderHint(QPainter::Antialiasing) || !onDevicePixels(p, r, &device)) return p.fillRect(r, c);
    // Edges on whole pixels cover them wholly or not at all: antialiasing would change no
    // pixel, only send the fill through Qt's rasteriser and thread pool.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(r, c);
    // Put back by hand, as later shapes on the same painter rely on antialiasing; this branch is
    // reached only when it was on.
    p.setRenderHint(QPainter::Antialiasing, true);
}

// The ui:: is needed: without it the name would find this member function instead of the free one.
void Canvas::fillRect(const Rect& r, const Color& c) { ui::fillRect(*impl_->painter, toQt(r), toQt(c)); }

void Canvas::strokeRect(const Rect& r, const Color& c, double w) {
    QPainter& p = *impl_->painter;
    p.save();
    p.setPen(pen(c, w));
    p.setBrush(Qt::NoBrush);
    // Qt centres a stroke on its path, so the path is moved in by half the width to keep the line
    // inside r. With w = 2 and a left edge at 0, the path runs at 1 and the line covers 0 to 2.
    p.drawRect(toQt(r).adjusted(w / 2, w / 2, -w / 2, -w / 2));
    p.restore();
}

void Canvas::fillRoundedRect(const Rect& r, double radius, const Color& c) {
    QPainter& p = *impl_->painter;
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(toQt(c));
    p.drawRoundedRect(toQt(r), radius, radius);
    p.restore();
}

void Canvas::strokeRoundedRect(const Rect& r, double radius, const Color& c, double w) {
    QPainter& p = *impl_->painter;
    p.save();
    p.setPen(pen(c, w));
    p.setBrush(Qt::NoBrush);
    // The inset is the same as in strokeRect; the radius applies to the middle of the line.
    p.drawRoundedRect(toQt(r).adjusted(w / 2, w / 2, -w / 2, -w / 2), radius, radius);
    p.restore();
}

void Canvas::fillVerticalGradient(const Rect& r, const Color& top, const Color& bottom, double radius) {
    // Start and end share one x, so the colour changes only with height, over exactly the height
    // of r.
    QLinearGradient g(r.origin.x, r.origin.y, r.origin.x, r.origin.y + r.size.height);
    g.setColorAt(0, toQt(top));
    g.setColorAt(1, toQt(bottom));
    QPainter& p = *impl_->painter;
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    if (radius > 0) p.drawRoundedRect(toQt(r), radius, radius);
    else p.drawRect(toQt(r));
    p.restore();
}

void Canvas::fillEllipse(const Rect& r, const Color& c) {
    QPainter& p = *impl_->painter;
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(toQt(c));
    p.drawEllipse(toQt(r));
    p.restore();
}

void Canvas::strokeEllipse(const Rect& r, const Color& c, double w) {
    QPainter& p = *impl_->painter;
    p.save();
    p.setPen(pen(c, w));
    p.setBrush(Qt::NoBrush);
    // Not inset, unlike the rectangles: the line is centred on the ellipse that fits r, so half
    // its width lies outside.
    p.drawEllipse(toQt(r));
    p.restore();
}

void Canvas::drawLine(const Point& a, const Point& b, const Color& c, double w) {
    QPainter& p = *impl_->painter;
    p.save();
    p.setPen(pen(c, w));
    p.drawLine(toQt(a), toQt(b));
    p.restore();
}

void Canvas::drawPolyline(const std::vector<Point>& points, const Color& c, double w) {
    QPolygonF poly;
    for (const Point& pt : points) poly << toQt(pt);
    QPainter& p = *impl_->painter;
    p.save();
    p.setPen(pen(c, w));
    // The line stays open; drawPolygon below joins the last point to the first.
    p.drawPolyline(poly);
    p.restore();
}

void Canvas::fillPolygon(const std::vector<Point>& points, const Color& c) {
    QPolygonF poly;
    for (const Point& pt : points) poly << toQt(pt);
    QPainter& p = *impl_->painter;
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(toQt(c));
    p.drawPolygon(poly);
    p.restore();
}

void Canvas::drawImage(const Image& image, const Rect& r) { paintImage(*impl_->painter, image, toQt(r)); }

void Canvas::drawText(const std::string& text, const Rect& r, const Font& font, const Color& c,
                      TextAlignment alignment, int numberOfLines, bool filled) {
    // Callers may pass a box with no room left, as a button does when its image takes the full
    // width; nothing is drawn then.
    if (text.empty() || r.size.width <= 0 || r.size.height <= 0) return;
    QPainter& p = *impl_->painter;
    const QRectF qr = toQt(r);
    // Both the layout and the font conversion demand this lock as an argument, so it is taken
    // before them and held until the text is drawn.
    gfx::TextLock held;
    // A centred title breaks into even lines: no word stands alone on the last.
    const TextLines& laid =
        layOutLines(text, font, qr.width(), alignment == TextAlignment::Center && !filled, numberOfLines, held);
    p.save();
    p.setFont(toQt(font, held));
    p.setPen(toQt(c));
    const double w = qr.width();
    const double need = laid.lineHeight * static_cast<double>(laid.lines.size());
    // The block is centred, but never starts above the box: two lines of 15 in a height of 40
    // start 5 down, while three need 45, start at the top and are clipped at the bottom.
    double y = qr.top() + std::max(0.0, (qr.height() - need) / 2);
    p.setClipRect(qr, Qt::IntersectClip);
    for (size_t i = 0; i < laid.lines.size(); ++i) {
        const double lw = laid.widths[i];
        const double x = alignment == TextAlignment::Center  ? qr.left() + (w - lw) / 2
                         : alignment == TextAlignment::Right ? qr.right() - lw
                                                             : qr.left();
        // Qt takes the baseline here, not the top of the line, hence the added ascent.
        p.drawText(QPointF(x, y + laid.ascent), laid.lines[i]);
        y += laid.lineHeight;
    }
    p.restore();
}

void Canvas::save() { impl_->painter->save(); }
void Canvas::restore() { impl_->painter->restore(); }
void Canvas::translate(double dx, double dy) { impl_->painter->translate(dx, dy); }
// Qt expects degrees: pi / 2 becomes 90.
void Canvas::rotate(double radians) { impl_->painter->rotate(radians * 180.0 / M_PI); }
void Canvas::scale(double sx, double sy) { impl_->painter->scale(sx, sy); }
// Multiplied with the present opacity so that nested dimming adds up: 0.4 inside 0.5 gives 0.2.
void Canvas::multiplyAlpha(double a) { impl_->painter->setOpacity(impl_->painter->opacity() * a); }
// Intersecting means a clip can only shrink the drawable area; only restore() widens it again.
void Canvas::clipToRect(const Rect& r) { impl_->painter->setClipRect(toQt(r), Qt::IntersectClip); }

}  // namespace pellox::ui
