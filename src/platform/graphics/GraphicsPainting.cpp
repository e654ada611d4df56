// The painting half of GraphicsContext: bitmap contexts and what they draw.
#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>
#include <QString>

#include <algorithm>
#include <cmath>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/GraphicsContextImpl.h"
#include "platform/graphics/QtFont.h"
#include "platform/graphics/QtImage.h"

namespace pellox::gfx {
namespace {

// Components are pinned to 0 to 1, so 1.2 paints as 1. An alpha outside that range would make Qt
// return an invalid colour.
QColor toQColor(const Color& c) {
    return QColor::fromRgbF(std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f),
                            std::clamp(c.a, 0.0f, 1.0f));
}

// Runs the painting on the context's pixels; nothing for a context without them.
template <typename Paint>
void paint(QImage& target, Paint&& body) {
    if (target.isNull()) return;
    // The painter lives for one call, so a transform or composition mode set by the body does not
    // reach the next painting.
    QPainter p(&target);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    body(p);
}

// Maps the corners rather than the bounds, so a rotated rectangle stays a rotated rectangle
// instead of growing to the upright box around it.
QPainterPath deviceRect(const QTransform& ctm, const Rect& r) {
    QPainterPath path;
    path.addPolygon(ctm.map(QPolygonF(QRectF(r.minX(), r.minY(), r.maxX() - r.minX(), r.maxY() - r.minY()))));
    path.closeSubpath();
    return path;
}

// One axis of a stretchable picture: the source and destination spans of the cap, the
// middle and the far cap (a span of length 0 draws nothing).
struct Slices {
    // Each span is a start and a length: the source in image pixels, the destination in user units
    // from the rectangle's origin.
    double src[3][2];
    double dst[3][2];
};

// The middle is one point of the image, stretched to fill what the caps leave. A cap of 10 in a
// 21-point image at scale 2, drawn 100 wide, takes source spans (0, 20), (20, 2), (22, 20) to
// destination spans (0, 10), (10, 80), (90, 10).
Slices slice(double capPoints, double imagePoints, double scale, double target) {
    Slices s{};
    if (capPoints <= 0) {  // no caps: the whole picture stretches
        s.src[0][0] = 0, s.src[0][1] = imagePoints * scale;
        s.dst[0][0] = 0, s.dst[0][1] = target;
        return s;
    }
    const double far = std::max(0.0, imagePoints - capPoints - 1.0);
    double a = capPoints, c = far, mid = target - capPoints - far;
    if (mid < 0) {  // smaller than its caps: the caps shrink in proportion
        // With caps of 10 and 10 in a target of 10, k is 0.5: each cap is drawn 5 wide and the
        // middle vanishes.
        const double k = (capPoints + far) > 0 ? target / (capPoints + far) : 0.0;
        a *= k, c *= k, mid = 0;
    }
    s.src[0][0] = 0, s.src[0][1] = capPoints * scale;
    s.src[1][0] = capPoints * scale, s.src[1][1] = scale;
    s.src[2][0] = (capPoints + 1.0) * scale, s.src[2][1] = far * scale;
    s.dst[0][0] = 0, s.dst[0][1] = a;
    s.dst[1][0] = a, s.dst[1][1] = mid;
    s.dst[2][0] = a + mid, s.dst[2][1] = c;
    return s;
}

}  // namespace

std::unique_ptr<GraphicsContext> GraphicsContext::createBitmap(uint8_t* data, int width, int height,
                                                               size_t bytesPerRow) {
    // A row must hold at least four bytes per pixel, 400 for a width of 100, or painting would run
    // over into the next row and past the end of the last.
    if (!data || width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide ||
        bytesPerRow < static_cast<size_t>(width) * 4)
        return nullptr;
    auto context = std::make_unique<GraphicsContext>();
    // QImage neither copies nor owns this memory; painting writes straight into the caller's
    // buffer.
    context->impl_->target = QImage(data, width, height, static_cast<qsizetype>(bytesPerRow),
                                    QImage::Format_RGBA8888_Premultiplied);
    // The bitmap's own user space: y up from the bottom row.
    context->impl_->state.ctm = QTransform(1, 0, 0, -1, 0, height);
    return context;
}

bool GraphicsContext::isBitmap() const { return !impl_->target.isNull(); }
int GraphicsContext::bitmapWidth() const { return impl_->target.width(); }
int GraphicsContext::bitmapHeight() const { return impl_->target.height(); }

Image GraphicsContext::makeImage() const {
    const QImage& t = impl_->target;
    if (t.isNull()) return Image();
    // The stride goes along because the caller's rows may be longer than width × 4.
    return Image::fromRGBA(t.width(), t.height(), t.constBits(), static_cast<size_t>(t.bytesPerLine()), true);
}

void GraphicsContext::fillPath() {
    QPainterPath path = impl_->path;
    path.setFillRule(Qt::WindingFill);
    const QColor color = toQColor(impl_->state.fill);
    // The path is already in device space, so the painter gets no transform; setting the current
    // one would map the points twice.
    paint(impl_->target, [&](QPainter& p) { p.fillPath(path, color); });
    beginPath();
}

void GraphicsContext::strokePath() {
    const GraphicsState& s = impl_->state;
    // The width is in user space; the path is already on the device.
    const double width = s.lineWidth * std::sqrt(std::fabs(s.ctm.determinant()));
    QPen pen(toQColor(s.stroke), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    const QPainterPath path = impl_->path;
    paint(impl_->target, [&](QPainter& p) { p.strokePath(path, pen); });
    beginPath();
}

// Paints a path of its own, so a current path under construction survives, unlike in fillPath.
// Clearing a rectangle does the same.
void GraphicsContext::fillRect(const Rect& rect) {
    const QPainterPath path = deviceRect(impl_->state.ctm, rect);
    const QColor color = toQColor(impl_->state.fill);
    paint(impl_->target, [&](QPainter& p) { p.fillPath(path, color); });
}

void GraphicsContext::clearRect(const Rect& rect) {
    const QPainterPath path = deviceRect(impl_->state.ctm, rect);
    paint(impl_->target, [&](QPainter& p) {
        // This mode wipes the destination whatever the brush colour, so the black below never
        // shows. Antialiasing still applies: a pixel the edge half covers is only partly cleared.
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.fillPath(path, Qt::black);
    });
}

void GraphicsContext::drawImage(const Rect& rect, const Image& image) {
    // Only a size of 0 is turned away; a negative width or height passes and mirrors the picture.
    if (image.isNull() || rect.size.width == 0 || rect.size.height == 0) return;
    const QImage source = wrapAsQImage(image);
    // Picture row 0 at the top (maxY) of the rectangle in user space.
    const QTransform toUser(rect.size.width / image.pixelWidth(), 0, 0, -rect.size.height / image.pixelHeight(),
                            rect.origin.x, rect.origin.y + rect.size.height);
    // Picture pixels go to user space first, then to the device. For a 50 × 20 image in a
    // rectangle at (10, 10) sized 100 × 40, pixel corner (0, 0) lands at user (10, 50) and (50,
    // 20) at (110, 10).
    const QTransform transform = toUser * impl_->state.ctm;
    paint(impl_->target, [&](QPainter& p) {
        p.setTransform(transform);
        p.drawImage(QPointF(0, 0), source);
    });
}

void GraphicsContext::drawImageInRect(const Image& image, const Rect& rect) {
    if (image.isNull() || rect.size.width <= 0 || rect.size.height <= 0) return;
    const QImage source = wrapAsQImage(image);
    const Size points = image.size();
    const Slices h = slice(image.leftCapWidth(), points.width, image.scale(), rect.size.width);
    const Slices v = slice(image.topCapHeight(), points.height, image.scale(), rect.size.height);
    // The slices count from 0, so the rectangle's origin enters here and nowhere else.
    const QTransform transform = QTransform::fromTranslate(rect.origin.x, rect.origin.y) * impl_->state.ctm;
    paint(impl_->target, [&](QPainter& p) {
        p.setTransform(transform);
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i) {
                // Empty spans must be skipped, not passed on: Qt takes a source size of 0 to mean
                // the rest of the image.
                if (h.dst[i][1] <= 0 || v.dst[j][1] <= 0 || h.src[i][1] <= 0 || v.src[j][1] <= 0) continue;
                p.drawImage(QRectF(h.dst[i][0], v.dst[j][0], h.dst[i][1], v.dst[j][1]), source,
                            QRectF(h.src[i][0], v.src[j][0], h.src[i][1], v.src[j][1]));
            }
        }
    });
}

Size GraphicsContext::drawText(const std::string& text, const Point& topLeft, const Font& font, const Color& color) {
    if (text.empty()) return {};
    const QString qtext = QString::fromStdString(text);
    // Laid out top-down from the point, like the phone's string drawing.
    const QTransform transform = QTransform::fromTranslate(topLeft.x, topLeft.y) * impl_->state.ctm;
    const QColor qcolor = toQColor(color);
    // Held to the end of the call, so the check, the measuring and the drawing happen in one turn.
    // The string and transform are prepared before it to keep other threads' wait short.
    TextLock held;
    if (!textReady()) return {};
    const QFont qfont = toQFont(font, held);
    const QFontMetricsF metrics(qfont);
    paint(impl_->target, [&](QPainter& p) {
        p.setTransform(transform);
        p.setFont(qfont);
        p.setPen(qcolor);
        // Qt places text by its baseline, so the ascent moves it down from the line's top: with an
        // ascent of 14 the baseline is at y = 14.
        p.drawText(QPointF(0, metrics.ascent()), qtext);
    });
    // Comes from the metrics, not the painting, so a context without pixels still gets the size.
    return {metrics.horizontalAdvance(qtext), metrics.height()};
}

}  // namespace pellox::gfx
