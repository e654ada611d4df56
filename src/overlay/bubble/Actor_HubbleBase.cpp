/*
 * Places, shows, hides and measures bubbles, and draws their three-part background. A bubble hangs
 * above its anchor point, with the middle of its bottom edge on it, shifted by the move offsets.
 * Showing it either places it at once or plays a pop after a provisional title is set. Visibility
 * and touch handling are switched together, so a hidden bubble takes no taps.
 */
#include "overlay/bubble/Actor_HubbleBase.h"

#include <algorithm>
#include <cmath>

#include "overlay/base/BMKOverlayBase.h"
#include "platform/ui/Application.h"

using namespace pellox;

namespace {

// An even limit, which keeps the lengths below even; a button bubble is then at most 250 wide.
constexpr int kMaxLayoutLength = 150;
constexpr double kPopSeconds = 0.8;

// Map-area centres in points: the 480- and 568-point screens, portrait and landscape.
constexpr ui::Point kCentrePortrait{160, 230};
constexpr ui::Point kCentrePortraitTall{160, 274};
constexpr ui::Point kCentreLandscape{240, 150};
constexpr ui::Point kCentreLandscapeTall{284, 150};
// 568 points at two pixels each. The comparison is exact, so other heights use the shorter
// screen's centres.
constexpr double kTallModeHeightPx = 1136;

}  // namespace

// Drops the fraction, adds a margin of up to 4 and rounds down to an even number: 37.6 gives 37,
// then 41, then 40. Zero or less gives 4, and 200 is cut to 150. Even lengths let the background's
// halves meet without a gap.
int PaoPao_LayoutLength(double titleWidth) {
    const int w = titleWidth > 0 ? static_cast<int>(titleWidth) : 0;
    return std::min((w + 4) & ~1, kMaxLayoutLength);
}

Actor_HubbleBase::Actor_HubbleBase(const ui::Rect& frame) : ui::View(frame) {
    m_width = static_cast<int32_t>(frame.size.width);
    m_height = static_cast<int32_t>(frame.size.height);
    // Bubbles start hidden.
    setHidden(true);
    setUserInteractionEnabled(false);
}

// The point is kept as given, without the offsets. With no offsets, a 140 by 50 bubble at (160,
// 230) gets its origin at (90, 180).
void Actor_HubbleBase::anchorAt(ui::Point point, double width, double height) {
    m_x = static_cast<int32_t>(point.x);
    m_y = static_cast<int32_t>(point.y);
    setFrame(ui::Rect(m_x - static_cast<int32_t>(width / 2) - m_xMove, m_y - height - m_yMove, width, height));
}

void Actor_HubbleBase::show_Point(bool animated, ui::Point point) {
    const ui::Rect f = frame();
    if (animated) {
        // Hidden during the move, so that a bubble already on screen is not seen jumping to the
        // new point.
        setHidden(true);
        setUserInteractionEnabled(false);
        anchorAt(point, f.size.width, f.size.height);
        setHidden(false);
        setUserInteractionEnabled(true);
        // Only the animated path sets the provisional title; otherwise the bubble keeps its text.
        setProvisionalTitle();
        doAnimation();
    } else {
        setHidden(false);
        setUserInteractionEnabled(true);
        anchorAt(point, f.size.width, f.size.height);
    }
}

// Subclasses add their own cleanup to this. show_Point calls setHidden directly, so that cleanup
// does not run when it shows a bubble.
void Actor_HubbleBase::hidden(bool hide) {
    setHidden(hide);
    setUserInteractionEnabled(!hide);
}

// Only stores the overlay; bubbles with a title override this to lay themselves out as well.
void Actor_HubbleBase::setInfoId(const std::shared_ptr<BMKOverlayBase>& overlay) {
    m_infoId = overlay;
}

void Actor_HubbleBase::doAnimation() {
    // Grows from a tenth, overshoots, dips and ends at 1.0, the bubble's normal size, so nothing
    // jumps when the animation ends.
    addScaleKeyframeAnimation(kPopSeconds, {0.1, 1.2, 0.9, 1.0}, ui::AnimationCurve::EaseInOut);
}

// A missing overlay or an empty title gives the minimum length of 4.
int Actor_HubbleBase::getWordLength_Info(const ui::Font& font, const BMKOverlayBase* overlay) {
    if (!overlay || overlay->strTitle().empty()) return PaoPao_LayoutLength(0);
    return PaoPao_LayoutLength(font.sizeOfText(overlay->strTitle()).width);
}

ui::Point Actor_HubbleBase::accountCenterPoint() {
    const int orientation = ui::Application::shared().statusBarOrientation();
    const bool tall = ui::Screen::currentModeSize().height == kTallModeHeightPx;
    if (orientation == 1 || orientation == 2) return tall ? kCentrePortraitTall : kCentrePortrait;
    if (orientation == 3 || orientation == 4) return tall ? kCentreLandscapeTall : kCentreLandscape;
    // An orientation outside 1 to 4 yields the origin.
    return {0, 0};
}

// --- the background -------------------------------------------------------------------

void PaoPaoBackground::make(ui::View& owner) {
    auto piece = [&owner](const char* name) {
        auto v = std::make_shared<ui::ImageView>();
        v->setName(name);
        owner.addSubview(v);
        return v;
    };
    m_imageLeft = piece("m_imageLeft");
    m_imageView = piece("m_imageView");
    m_imageRight = piece("m_imageRight");
}

// A width of 140 gives pieces from 0 to 60, 60 to 80 and 80 to 140. The halves use integer
// division, so an odd width would leave the last unit uncovered.
void PaoPaoBackground::layout(int width, int height) {
    m_imageLeft->setFrame(ui::Rect(0, 0, width / 2 - 10, height));
    m_imageView->setFrame(ui::Rect(width / 2 - 10, 0, 20, height));
    m_imageRight->setFrame(ui::Rect(width / 2 + 10, 0, width / 2 - 10, height));
}

void PaoPaoBackground::loadImages() {
    const ui::Image left = ui::imageNamed("bleb_left.png");
    const ui::Image right = ui::imageNamed("bleb_right.png");
    // A missing picture leaves the piece's current image in place.
    if (!left.isNull()) {
        const ui::Size s = left.size();
        // The caps are fractions of the picture's size, so they follow it if it is redrawn larger.
        // A 35 by 34 picture gets caps of 33 and 33, which puts the stretched strip near its right
        // and bottom edges.
        m_imageLeft->setImage(left.stretchableImage(int(s.width * 33 / 35), int(s.height * 33 / 34)));
    }
    if (!right.isNull()) {
        const ui::Size s = right.size();
        // Here the left cap is small, 3 of 35, so the stretching happens near the left edge,
        // beside the middle piece, and the right end keeps its shape.
        m_imageRight->setImage(right.stretchableImage(int(s.width * 3 / 35), int(s.height * 49 / 50)));
    }
    m_imageView->setImage(ui::imageNamed("bleb_middle.png"));
}
