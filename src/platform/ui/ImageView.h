// A view that shows an image (turned with the view's rotation).
#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace pellox::ui {

// ScaleToFill stretches to the bounds without keeping proportions; Center keeps the image's own
// size, so a larger image reaches past the bounds.
enum class ContentMode { ScaleToFill, ScaleAspectFit, Center };

class ImageView : public View {
public:
    explicit ImageView(const Rect& frame = {});
    explicit ImageView(const Image& image);

    const Image& image() const { return image_; }
    void setImage(const Image& image);
    const Image& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(const Image& image);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    ContentMode contentMode() const { return mode_; }
    void setContentMode(ContentMode mode);

    // Ignores the size offered and gives the normal image's size, even while the highlighted one
    // is shown.
    Size sizeThatFits(const Size& size) const override;
    std::string className() const override { return "ImageView"; }

protected:
    void drawContent(Canvas& canvas) override;

private:
    Image image_;
    // May stay null; the normal image is then drawn in the highlighted state too.
    Image highlightedImage_;
    bool highlighted_ = false;
    ContentMode mode_ = ContentMode::ScaleToFill;
};

}  // namespace pellox::ui
