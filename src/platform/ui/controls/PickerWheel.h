// Internal to the interface layer: one turning wheel of a picker. Rows scroll past a
// middle band and settle on a row after a drag or a flick (or when a row is tapped);
// the row that comes to rest in the band is reported chosen.
#pragma once

#include <functional>
#include <string>

#include "platform/ui/scroll/ScrollView.h"

namespace pellox::ui {

class PickerWheel : public ScrollView, private ScrollViewDelegate {
public:
    using Title = std::function<std::string(int row)>;
    using Chosen = std::function<void(int row)>;

    PickerWheel(Title title, Chosen chosen);

    // The picker goes: the wheel asks and tells it nothing more.
    void detach();
    void setRows(int rows, double rowHeight);
    int rows() const { return rows_; }
    double rowHeight() const { return rowHeight_; }
    int selectedRow() const { return selected_; }
    // Moves to a row without reporting it.
    void selectRow(int row, bool animated);
    // The row in the middle band now.
    int rowInBand() const;

    void layoutSubviews() override;
    void touchesBegan(const TouchSet& touches, const TouchEvent& event) override;
    void touchesEnded(const TouchSet& touches, const TouchEvent& event) override;
    void touchesCancelled(const TouchSet& touches, const TouchEvent& event) override;
    std::string className() const override { return "PickerWheel"; }
    std::string text() const override { return selected_ >= 0 && title_ ? title_(selected_) : std::string(); }

protected:
    void drawContent(Canvas& canvas) override;

private:
    void scrollViewWillEndDragging_withVelocity_targetContentOffset(ScrollView&, const Point&, Point* target) override;
    void scrollViewDidEndDragging_willDecelerate(ScrollView&, bool decelerate) override;
    void scrollViewDidEndDecelerating(ScrollView&) override { settle(); }
    void scrollViewDidEndScrollingAnimation(ScrollView&) override { settle(); }
    double offsetForRow(int row) const;
    void updateInsets();
    void settle();

    Title title_;
    Chosen chosen_;
    int rows_ = 0;
    double rowHeight_ = 44;
    int selected_ = -1;
    bool tapping_ = false;
    double laidOutHeight_ = -1;
};

}  // namespace pellox::ui
