// The spinning wheel of twelve spokes that shows work in progress. It turns on the
// interface clock while animating and hides when stopped (unless told otherwise).
#pragma once

#include "platform/foundation/Timer.h"
#include "platform/ui/View.h"

namespace pellox::ui {

enum class ActivityIndicatorViewStyle { WhiteLarge, White, Gray };

// One spoke further every step.
inline constexpr int kActivityStepMs = 83;

class ActivityIndicatorView : public View {
public:
    explicit ActivityIndicatorView(ActivityIndicatorViewStyle style = ActivityIndicatorViewStyle::White);

    ActivityIndicatorViewStyle style() const { return style_; }
    void setActivityIndicatorViewStyle(ActivityIndicatorViewStyle style);
    Color color() const { return color_; }
    void setColor(const Color& color);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool hides);
    // The brightest spoke, 0 to 11 clockwise from the top.
    int leadingSpoke() const;

    Size sizeThatFits(const Size& size) const override;
    std::string className() const override { return "ActivityIndicatorView"; }

protected:
    void drawContent(Canvas& canvas) override;

private:
    ActivityIndicatorViewStyle style_;
    Color color_;
    bool animating_ = false;
    bool hidesWhenStopped_ = true;
    int64_t startMs_ = 0;
    foundation::Timer timer_;
};

}  // namespace pellox::ui
