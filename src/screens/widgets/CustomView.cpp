/*
 * Keeps one shared, locked choice of texture name and paints views with it. A view picks the name
 * and picture up when it enters a window, so a later choice reaches it only on its next entry.
 */
#include "screens/widgets/CustomView.h"

#include "screens/framework/UILib_Common.h"

using namespace pellox::ui;

ImageLib& ImageLib::Instance() {
    static ImageLib instance;
    return instance;
}

ImageLib::ImageLib() : m_array{"texture.png"} {}

std::string ImageLib::getcolorchoose() {
    // The name is copied out under the lock, so a concurrent setcolorchoose cannot change it
    // halfway.
    std::lock_guard<std::mutex> hold(lock_);
    m_colorchoose = m_array[static_cast<size_t>(m_colorcount)];
    return m_colorchoose;
}

bool ImageLib::setcolorchoose(int index) {
    std::lock_guard<std::mutex> hold(lock_);
    if (index < 0 || index >= static_cast<int>(m_array.size())) return false;
    m_colorcount = index;
    return true;
}

CustomView::Tiles CustomView::tilesFor(const Size& view, const Size& picture) {
    if (picture.width <= 0 || picture.height <= 0) return {};
    // The division is truncated after adding one: a 320 by 480 view with a 100 by 100 picture gets
    // 4 columns and 5 rows.
    return {static_cast<int>(view.width / picture.width + 1), static_cast<int>(view.height / picture.height + 1)};
}

void CustomView::willMoveToWindow(Window* newWindow) {
    View::willMoveToWindow(newWindow);
    // Leaving a window keeps the last picture.
    if (!newWindow) return;
    m_colorchoose = ImageLib::Instance().getcolorchoose();
    m_image = UILib_Common::Instance().getUIImageObject(m_colorchoose);
}

void CustomView::drawContent(Canvas& canvas) {
    View::drawContent(canvas);
    // The canvas is top-down already, so the pictures need no flip to stand upright.
    const Size picture = m_image.size();
    // A null picture gives zero tiles, so the loops draw nothing.
    lastTiles_ = m_image.isNull() ? Tiles{} : tilesFor(frame().size, picture);
    for (int i = 0; i < lastTiles_.rows; ++i) {
        for (int k = 0; k < lastTiles_.columns; ++k) {
            canvas.drawImage(m_image, Rect(k * picture.width, i * picture.height, picture.width, picture.height));
        }
    }
}
