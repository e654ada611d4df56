// The scroll area of a form made of plain views (rows, check boxes, buttons) under a
// screen's title bar: its content is as tall as its views, so it moves only while the
// keyboard covers part of it, and then as a form does (ScrollView::setFormArea).
#pragma once

#include <memory>
#include <string>

#include "platform/ui/scroll/ScrollView.h"

namespace pellox::ui {

class FormArea : public ScrollView {
public:
    explicit FormArea(const Rect& frame = {});
    std::string className() const override { return "FormArea"; }
    // Adds the view keeping where it shows: its frame is given in the coordinates of the
    // area's superview (a screen's layout stays as it was before the area held it).
    void addFormView(const std::shared_ptr<View>& view);
    void didAddSubview(View* subview) override;

protected:
    void willFitForm() override;

private:
    void fitContentToViews();
};

}  // namespace pellox::ui
