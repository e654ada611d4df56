/*
 * Keeps a scroll area's content as wide as its bounds and as tall as its lowest visible subview,
 * measuring again when a view is added and before the form is fitted.
 */
#include "platform/ui/scroll/FormArea.h"

#include <algorithm>

#include "platform/ui/Window.h"

namespace pellox::ui {

FormArea::FormArea(const Rect& frame) : ScrollView(frame) {
    setName("formArea");
    setShowsHorizontalScrollIndicator(false);
    setFormArea(true);
}

void FormArea::addFormView(const std::shared_ptr<View>& view) {
    Rect f = view->frame();
    // With the area at y 64, a view given at y 100 goes to 36. The frame is set before adding,
    // because adding measures it.
    f.origin = {f.origin.x - frame().origin.x, f.origin.y - frame().origin.y};
    view->setFrame(f);
    addSubview(view);
}

void FormArea::didAddSubview(View* subview) {
    ScrollView::didAddSubview(subview);
    fitContentToViews();
}

void FormArea::willFitForm() { fitContentToViews(); }

void FormArea::fitContentToViews() {
    // A view may have moved since it was added (a row opened above it).
    double bottom = 0;
    for (const auto& v : subviews())
        if (!v->isHidden()) bottom = std::max(bottom, v->frame().maxY());
    setContentSize({bounds().size.width, bottom});
}

}  // namespace pellox::ui
