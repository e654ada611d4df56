/*
 * Builds pictures from raw pixels, files or encoded bytes and reads them back or writes them as
 * PNG. Each successful build ends in fromPremultiplied, which checks the size and puts the pixels
 * behind a shared pointer to const; the decoders reach it through fromRGBA. Copies therefore share
 * one pixel block, and only releasePixels takes it back out. A refused input gives a null image,
 * and the readers answer zeros, an empty size or nullptr for it instead of failing.
 */
#include "platform/graphics/Image.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/graphics/ImageData.h"
#include "platform/graphics/QtImage.h"

namespace pellox::gfx {
namespace {

bool usableSize(int w, int h) { return w > 0 && h > 0 && w <= kMaxImageSide && h <= kMaxImageSide; }

// Adding 127 before dividing rounds to the nearest value: 255 at alpha 128 gives 32767 / 255 =
// 128. Alpha 255 leaves the channel as it was.
uint8_t premultiply(uint8_t c, uint8_t a) { return static_cast<uint8_t>((c * a + 127) / 255); }

}  // namespace

Image Image::fromRGBA(int w, int h, const uint8_t* rgba, size_t bytesPerRow, bool premultiplied, double scale) {
    // Written as !(scale > 0) so that a NaN scale is refused along with zero and negative ones.
    if (!usableSize(w, h) || !rgba || bytesPerRow < static_cast<size_t>(w) * 4 || !(scale > 0)) return Image();
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    const size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = rgba + static_cast<size_t>(y) * bytesPerRow;
        uint8_t* dst = pixels.data() + static_cast<size_t>(y) * row;
        if (premultiplied) {
            // Copies only the 4 × w bytes of the picture, so padding at the end of a source row is
            // dropped.
            std::memcpy(dst, src, row);
            continue;
        }
        for (int x = 0; x < w; ++x, src += 4, dst += 4) {
            dst[0] = premultiply(src[0], src[3]);
            dst[1] = premultiply(src[1], src[3]);
            dst[2] = premultiply(src[2], src[3]);
            dst[3] = src[3];
        }
    }
    return fromPremultiplied(w, h, std::move(pixels), scale);
}

Image Image::fromPremultiplied(int w, int h, std::vector<uint8_t> pixels, double scale) {
    // The byte count must match exactly, since later readers index the buffer by width and height
    // without checking it again.
    if (!usableSize(w, h) || pixels.size() != static_cast<size_t>(w) * h * 4 || !(scale > 0)) return Image();
    auto d = std::make_shared<Data>();
    d->width = w;
    d->height = h;
    d->scale = scale;
    d->pixels = std::move(pixels);
    return Image(std::move(d));
}

std::vector<uint8_t> Image::releasePixels(Image&& image) {
    // The caller's image becomes null even when the pixels turn out to be shared and the answer is
    // empty.
    const std::shared_ptr<const Data> data = std::move(image.data_);
    // The last owner: no copy can be made of it any more, from any thread.
    if (!data || data.use_count() != 1) return {};
    // The cast is allowed because fromPremultiplied made the Data as a non-const object.
    return std::move(const_cast<Data&>(*data).pixels);
}

Image Image::fromFile(const std::string& path) {
    QImage loaded;
    if (path.empty() || !loaded.load(QString::fromStdString(path))) return Image();
    const QImage q = loaded.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const double scale = path.find("@2x.") != std::string::npos ? 2.0 : 1.0;
    // Qt may pad its rows, so its own stride is passed; fromRGBA copies, so q may go afterwards.
    return fromRGBA(q.width(), q.height(), q.constBits(), static_cast<size_t>(q.bytesPerLine()), true, scale);
}

Image Image::fromEncoded(const std::string& bytes) {
    QImage loaded;
    if (bytes.empty() || !loaded.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size())))
        return Image();
    const QImage q = loaded.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    return fromRGBA(q.width(), q.height(), q.constBits(), static_cast<size_t>(q.bytesPerLine()), true, 1.0);
}

int Image::pixelWidth() const { return data_ ? data_->width : 0; }
int Image::pixelHeight() const { return data_ ? data_->height : 0; }
// A null image answers 1 rather than 0, so a caller can divide by it.
double Image::scale() const { return data_ ? data_->scale : 1.0; }

Size Image::size() const {
    if (!data_) return {};
    return {data_->width / data_->scale, data_->height / data_->scale};
}

const uint8_t* Image::pixels() const { return data_ ? data_->pixels.data() : nullptr; }

Pixel Image::pixelAt(int x, int y) const {
    if (!data_ || x < 0 || y < 0 || x >= data_->width || y >= data_->height) return {};
    const uint8_t* p = data_->pixels.data() + (static_cast<size_t>(y) * data_->width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

Image Image::stretchableImage(int leftCapWidth, int topCapHeight) const {
    Image copy = *this;
    const Size s = size();
    // At least one whole point stays between cap and far edge: a width of 20 points allows a left
    // cap of at most 19. A null image gets caps of 0.
    copy.leftCap_ = std::clamp(leftCapWidth, 0, std::max(0, static_cast<int>(s.width) - 1));
    copy.topCap_ = std::clamp(topCapHeight, 0, std::max(0, static_cast<int>(s.height) - 1));
    return copy;
}

bool Image::writePng(const std::string& path) const {
    if (!data_) return false;
    // Encoded first and written in one go: QImage::save to a file reports success before
    // the file is flushed, so a full disk could leave a short file behind a true.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !wrapAsQImage(*this).save(&buffer, "PNG")) return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), file) ==
                         static_cast<size_t>(bytes.size());
    // fclose comes first in the expression so that the file is closed after a short write too; its
    // result counts because it flushes what is still buffered.
    return std::fclose(file) == 0 && written;
}

}  // namespace pellox::gfx
