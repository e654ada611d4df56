// Internal to the drawing layer: its pictures seen as Qt images, without copying.
#pragma once

#include <QImage>

#include "platform/graphics/ImageData.h"

namespace pellox::gfx {

// A read-only view of the image's pixels; valid while the image lives.
inline QImage wrapAsQImage(const Image& image) {
    const Image::Data* d = image.data();
    if (!d) return QImage();
    return QImage(d->pixels.data(), d->width, d->height, static_cast<qsizetype>(d->width) * 4,
                  QImage::Format_RGBA8888_Premultiplied);
}

}  // namespace pellox::gfx
