/*
 * Draws one of two images inside the view's bounds, placed by the content mode. The setters store
 * their value and ask for a redraw; drawContent then picks the image and its rectangle, and
 * finally hands over to the base view.
 */
#include "platform/ui/ImageView.h"

#include <algorithm>

namespace pellox::ui {

ImageView::ImageView(const Rect& frame) : View(frame) { setUserInteractionEnabled(false); }

ImageView::ImageView(const Image& image) : View(Rect(0, 0, image.size().width, image.size().height)), image_(image) {
    setUserInteractionEnabled(false);
}

void ImageView::setImage(const Image& image) {
    image_ = image;
    setNeedsDisplay();
}
void ImageView::setHighlightedImage(const Image& image) {
    highlightedImage_ = image;
    setNeedsDisplay();
}
void ImageView::setHighlighted(bool h) {
    highlighted_ = h;
    setNeedsDisplay();
}
void ImageView::setContentMode(ContentMode mode) {
    mode_ = mode;
    setNeedsDisplay();
}

Size ImageView::sizeThatFits(const Size&) const { return image_.size(); }

void ImageView::drawContent(Canvas& canvas) {
    // A highlighted view without a highlighted image falls back to the normal one.
    const Image& img = highlighted_ && !highlightedImage_.isNull() ? highlightedImage_ : image_;
    if (img.isNull()) return;
    const Rect b = bounds();
    canvas.translate(b.origin.x, b.origin.y);  // drawn in the visible rectangle
    Rect r(0, 0, b.size.width, b.size.height);
    const Size s = img.size();
    if (mode_ == ContentMode::Center) {
        r = Rect((b.size.width - s.width) / 2, (b.size.height - s.height) / 2, s.width, s.height);
    } else if (mode_ == ContentMode::ScaleAspectFit && s.width > 0 && s.height > 0) {
        // The smaller ratio keeps the whole image inside. A 100 by 50 image in 200 by 200 gets k =
        // 2, so it is drawn 200 by 100, 50 from the top.
        const double k = std::min(b.size.width / s.width, b.size.height / s.height);
        r = Rect((b.size.width - s.width * k) / 2, (b.size.height - s.height * k) / 2, s.width * k, s.height * k);
    }
    canvas.drawImage(img, r);
    // Restores the origin before the base class draws.
    canvas.translate(-b.origin.x, -b.origin.y);
    View::drawContent(canvas);
}

}  // namespace pellox::ui
