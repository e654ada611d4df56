#include <QFileInfo>

#include <algorithm>
#include <cmath>

#include <map>
#include <vector>

#include "platform/foundation/Paths.h"
#include "platform/ui/QtBridge.h"

namespace pellox::ui {

Image imageNamed(const std::string& name) {
    // Read once per process, as the phone does for pictures by name.
    static std::map<std::string, Image> cache;
    const std::string key = foundation::bundlePath() + "\n" + name;
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    const QFileInfo info(QString::fromStdString(name));
    std::string suffix;
    if (!info.suffix().isEmpty()) suffix = '.' + info.suffix().toStdString();
    const std::string base = name.substr(0, name.size() - suffix.size());
    Image img;
    if (std::string p = foundation::pathForResource(base + "@2x" + suffix); !p.empty()) img = Image::fromFile(p);
    if (img.isNull()) {
        if (std::string p = foundation::pathForResource(name); !p.empty()) img = Image::fromFile(p);
    }
    if (!img.isNull()) cache[key] = img;  // a missing picture may still arrive later
    return img;
}

Image imageDrawn(const Size& points, double scale, const std::function<void(Canvas&)>& draw) {
    const int w = std::max(1, static_cast<int>(std::lround(points.width * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(points.height * scale)));
    return paintPicture(w, h, scale, false, [&](QPainter& p) {
        Canvas::Impl impl{&p};
        Canvas canvas(&impl);
        draw(canvas);
    });
}

Color colorAt(const Image& image, int px, int py) {
    const gfx::Pixel p = image.pixelAt(px, py);
    if (p.a == 0) return clearColor();
    const float a = p.a / 255.0f;
    return {p.r / 255.0f / a, p.g / 255.0f / a, p.b / 255.0f / a, a};
}

QImage wrapImage(const Image& image) {
    if (image.isNull()) return QImage();
    return QImage(image.pixels(), image.pixelWidth(), image.pixelHeight(),
                  static_cast<qsizetype>(image.pixelWidth()) * 4, QImage::Format_RGBA8888_Premultiplied);
}

Image paintPicture(int w, int h, double scale, bool onBlack, const std::function<void(QPainter&)>& paint) {
    // Painted in the image's own pixels, which start clear: no copy made afterwards.
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    {
        QImage picture(pixels.data(), w, h, static_cast<qsizetype>(w) * 4, QImage::Format_RGBA8888_Premultiplied);
        if (onBlack) picture.fill(Qt::black);
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.scale(scale, scale);
        paint(p);
    }
    return Image::fromPremultiplied(w, h, std::move(pixels), scale);
}

namespace {

// A picture whose pixels fall on whole device pixels one to one needs no filtering: it is
// copied with the painter's opacity and clip. Qt's smooth path would sample every pixel,
// in pieces handed to its thread pool, for the same picture.
bool paintOneToOne(QPainter& p, const QImage& img, const QRectF& r) {
    QRect device;
    if (!onDevicePixels(p, r, &device) || device.width() != img.width() || device.height() != img.height())
        return false;
    p.save();
    p.resetTransform();
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(device.topLeft(), img);
    p.restore();
    return true;
}

}  // namespace

void paintImage(QPainter& p, const Image& image, const QRectF& r) {
    if (image.isNull() || r.width() <= 0 || r.height() <= 0) return;
    const QImage img = wrapImage(image);
    const double s = image.scale();
    const int L = image.leftCapWidth(), T = image.topCapHeight();
    if (L == 0 && T == 0) {
        if (!paintOneToOne(p, img, r)) p.drawImage(r, img, QRectF(0, 0, img.width(), img.height()));
        return;
    }
    // Nine slices: a zero cap on an axis stretches the whole image along that axis.
    const double W = img.width() / s, H = img.height() / s;
    const double xs[] = {0, double(L), L ? L + 1.0 : W, W};
    const double ys[] = {0, double(T), T ? T + 1.0 : H, H};
    const double right = L ? W - L - 1 : 0, bottom = T ? H - T - 1 : 0;
    double dx[] = {r.left(), r.left() + L, L ? r.right() - right : r.right(), r.right()};
    double dy[] = {r.top(), r.top() + T, T ? r.bottom() - bottom : r.bottom(), r.bottom()};
    // Slices meet on whole device pixels: two antialiased half-covered edges would
    // leave a lighter seam through the picture.
    const QTransform& device = p.deviceTransform();
    if (device.type() <= QTransform::TxScale && device.m11() > 0 && device.m22() > 0) {
        for (double& x : dx) x = (std::round(x * device.m11() + device.dx()) - device.dx()) / device.m11();
        for (double& y : dy) y = (std::round(y * device.m22() + device.dy()) - device.dy()) / device.m22();
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const QRectF src(xs[i] * s, ys[j] * s, (xs[i + 1] - xs[i]) * s, (ys[j + 1] - ys[j]) * s);
            const QRectF dst(dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]);
            if (src.width() > 0 && src.height() > 0 && dst.width() > 0 && dst.height() > 0) p.drawImage(dst, img, src);
        }
    }
}

}  // namespace pellox::ui
