// A row of segments with titles or images, one of them selected. A tap on another
// segment selects it and reports ValueChanged once; selecting by code reports nothing.
// A momentary control lights the tapped segment only while it is touched, and reports
// every tap.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace pellox::ui {

enum class SegmentedControlStyle { Plain, Bordered, Bar };
inline constexpr int kSegmentedControlNoSegment = -1;

class SegmentedControl : public Control {
public:
    explicit SegmentedControl(const std::vector<std::string>& titles = {});
    explicit SegmentedControl(const std::vector<Image>& images);

    int numberOfSegments() const { return static_cast<int>(segments_.size()); }
    void insertSegmentWithTitle_atIndex_animated(const std::string& title, int index, bool animated);
    void insertSegmentWithImage_atIndex_animated(const Image& image, int index, bool animated);
    void removeSegmentAtIndex_animated(int index, bool animated);
    void removeAllSegments();
    std::string titleForSegmentAtIndex(int index) const;
    void setTitle_forSegmentAtIndex(const std::string& title, int index);
    Image imageForSegmentAtIndex(int index) const;
    void setImage_forSegmentAtIndex(const Image& image, int index);
    // 0: shares the width left by the segments of fixed width.
    double widthForSegmentAtIndex(int index) const;
    void setWidth_forSegmentAtIndex(double width, int index);
    bool isEnabledForSegmentAtIndex(int index) const;
    void setEnabled_forSegmentAtIndex(bool enabled, int index);

    int selectedSegmentIndex() const { return selected_; }
    void setSelectedSegmentIndex(int index);
    bool isMomentary() const { return momentary_; }
    void setMomentary(bool momentary) { momentary_ = momentary; }
    SegmentedControlStyle segmentedControlStyle() const { return style_; }
    void setSegmentedControlStyle(SegmentedControlStyle style);
    Color tintColor() const { return tint_; }
    void setTintColor(const Color& color);

    // The segment's rectangle in bounds coordinates.
    Rect rectForSegmentAtIndex(int index) const;

    void touchesBegan(const TouchSet& touches, const TouchEvent& event) override;
    void touchesEnded(const TouchSet& touches, const TouchEvent& event) override;
    void touchesCancelled(const TouchSet& touches, const TouchEvent& event) override;
    Size sizeThatFits(const Size& size) const override;
    std::string className() const override { return "SegmentedControl"; }
    std::string text() const override { return titleForSegmentAtIndex(selected_); }

protected:
    void drawContent(Canvas& canvas) override;

private:
    struct Segment {
        std::string title;
        Image image;
        double width = 0;
        bool enabled = true;
    };
    bool valid(int index) const { return index >= 0 && index < numberOfSegments(); }
    int segmentAt(const Point& p) const;
    std::vector<Segment> segments_;
    int selected_ = kSegmentedControlNoSegment;
    int pressed_ = kSegmentedControlNoSegment;
    bool momentary_ = false;
    SegmentedControlStyle style_ = SegmentedControlStyle::Plain;
    Color tint_ = Color::rgb(0x6D84A2);
};

}  // namespace pellox::ui
