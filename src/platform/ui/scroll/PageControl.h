// A row of dots, one per page, the current one lit. A tap on the right half moves to the
// next page and on the left half to the previous one, reporting ValueChanged; a page set
// by code reports nothing.
#pragma once

#include "platform/ui/Button.h"

namespace pellox::ui {

inline constexpr double kPageDotSize = 7.0;
inline constexpr double kPageDotSpacing = 16.0;  // centre to centre

class PageControl : public Control {
public:
    explicit PageControl(const Rect& frame = {});

    int numberOfPages() const { return pages_; }
    void setNumberOfPages(int pages);
    int currentPage() const { return current_; }
    void setCurrentPage(int page);
    bool hidesForSinglePage() const { return hidesForSingle_; }
    void setHidesForSinglePage(bool hides);
    // When set, a tap changes the page but the dots follow only on updateCurrentPageDisplay.
    bool defersCurrentPageDisplay() const { return defers_; }
    void setDefersCurrentPageDisplay(bool defers) { defers_ = defers; }
    void updateCurrentPageDisplay();
    Color pageIndicatorTintColor() const { return dotColor_; }
    void setPageIndicatorTintColor(const Color& color);
    Color currentPageIndicatorTintColor() const { return currentColor_; }
    void setCurrentPageIndicatorTintColor(const Color& color);

    static Size sizeForNumberOfPages(int pages);

    void touchesEnded(const TouchSet& touches, const TouchEvent& event) override;
    Size sizeThatFits(const Size& size) const override;
    std::string className() const override { return "PageControl"; }

protected:
    void drawContent(Canvas& canvas) override;

private:
    int pages_ = 0;
    int current_ = 0;
    int shown_ = 0;  // the page the dots show
    bool hidesForSingle_ = false;
    bool defers_ = false;
    Color dotColor_{1, 1, 1, 0.35f};
    Color currentColor_ = whiteColor();
};

}  // namespace pellox::ui
