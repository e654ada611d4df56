/*
 * Paints a view tree into an image that is kept between calls. Each paint sizes the image to the
 * view's bounds, clears it and draws the contents through a scaled painter.
 */
#include "platform/ui/FramePainter.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "platform/ui/Painter.h"

namespace pellox::ui {

struct FramePainter::Impl {
    QImage frame;
};

// Constructor and destructor are defined here because unique_ptr needs the complete Impl to
// destroy it.
FramePainter::FramePainter() : impl_(std::make_unique<Impl>()) {}

FramePainter::~FramePainter() = default;

void FramePainter::paint(View& v, double scale) {
    const Rect b = v.bounds();
    // At scale 2, 320 points give 640 pixels; an empty view still gets one pixel, so the image is
    // never null for lack of size.
    const int w = std::max(1, int(std::lround(b.size.width * scale)));
    const int h = std::max(1, int(std::lround(b.size.height * scale)));
    // A new image is allocated only when the pixel size changes.
    if (impl_->frame.width() != w || impl_->frame.height() != h)
        impl_->frame = QImage(w, h, QImage::Format_RGBA8888_Premultiplied);
    // The kept image still holds the previous paint, which would show through wherever the views
    // are transparent.
    impl_->frame.fill(Qt::black);
    QPainter p(&impl_->frame);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(scale, scale);
    Painter::paintContents(p, v);
}

}  // namespace pellox::ui
