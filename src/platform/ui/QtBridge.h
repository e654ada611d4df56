// Internal to the interface layer: its types seen as Qt types. Never included by users
// of the layer, which stay free of Qt headers.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRectF>

#include <functional>

#include "platform/graphics/QtFont.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

namespace pellox::ui {

struct Canvas::Impl {
    QPainter* painter;
};

struct Canvas::Access {
    static QPainter* painter(Canvas& c) { return c.impl_->painter; }
};

inline QRectF toQt(const Rect& r) { return QRectF(r.origin.x, r.origin.y, r.size.width, r.size.height); }
inline QPointF toQt(const Point& p) { return QPointF(p.x, p.y); }
inline QColor toQt(const Color& c) { return QColor::fromRgbF(c.r, c.g, c.b, c.a); }
// Only under the text lock, like every Qt font (see gfx::TextLock).
QFont toQt(const Font& f, const gfx::TextLock& held);

// Whether r falls on whole device pixels through the painter's transform (no rotation or
// mirroring), and which.
bool onDevicePixels(const QPainter& p, const QRectF& r, QRect* device);
// Fills r as QPainter::fillRect does, the same pixels without the rasteriser where it can.
void fillRect(QPainter& p, const QRectF& r, const QColor& c);
// Draws a (possibly stretchable) image into r on the painter.
void paintImage(QPainter& p, const Image& image, const QRectF& r);
// A read-only Qt view of an image's pixels, valid while the image lives.
QImage wrapImage(const Image& image);
// A new picture of w × h pixels at scale, painted over black or over nothing, with the
// painter set as for views: antialiased, smooth, in points.
Image paintPicture(int w, int h, double scale, bool onBlack, const std::function<void(QPainter&)>& paint);

}  // namespace pellox::ui
