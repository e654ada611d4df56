// The base of the bubble views shown above the map: a view anchored by the middle of its
// bottom edge, with move offsets, a pop animation, a delegate that hears its button taps
// and the overlay it shows. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

class BMKOverlayBase;
class LongEnterPaoPaoDelegate;

// Tap types of the bubbles' messages.
inline constexpr int kPaoPaoTapLabel = 0;
inline constexpr int kPaoPaoTapLongPress = 1;
inline constexpr int kPaoPaoTapDest = 2;
inline constexpr int kPaoPaoTapOwnPosition = 3;

// Bubble titles that the views write themselves.
inline constexpr const char* kPaoPaoLongPressTitle = "地图上位置";
inline constexpr const char* kPaoPaoOwnPositionTitle = "我的位置";

// The size of the system font of the bubble titles.
inline constexpr double kPaoPaoTitleFontSize = 16;

// The layout width of a title w points wide: w + 4 rounded down to even, at most 150.
int PaoPao_LayoutLength(double titleWidth);

class Actor_HubbleBase : public pellox::ui::View {
  public:
    explicit Actor_HubbleBase(const pellox::ui::Rect& frame);

    // Anchors the bubble at the point and shows it; animated it pops and shows its
    // provisional title first.
    virtual void show_Point(bool animated, pellox::ui::Point point);
    // Hides or shows; takes touches exactly while shown.
    virtual void hidden(bool hide);
    virtual void setInfoId(const std::shared_ptr<BMKOverlayBase>& overlay);
    virtual void setLongEnterPaoPaoDelegte(LongEnterPaoPaoDelegate* delegate) { delegate_ = delegate; }
    LongEnterPaoPaoDelegate* longEnterPaoPaoDelegte() const { return delegate_; }
    const std::shared_ptr<BMKOverlayBase>& infoId() const { return m_infoId; }

    void ClickLeft() { ClickPaoPao(0); }
    void ClickMiddle() { ClickPaoPao(1); }
    void ClickRight() { ClickPaoPao(2); }
    virtual void ClickPaoPao(int /*button*/) {}

    void setM_xMove(int32_t v) { m_xMove = v; }
    void setM_yMove(int32_t v) { m_yMove = v; }
    int32_t xMove() const { return m_xMove; }
    int32_t yMove() const { return m_yMove; }
    // The anchor, in the superview's points.
    pellox::ui::Point anchor() const { return {double(m_x), double(m_y)}; }

    // The pop: from a tenth of the size through 1.2 and 0.9 to the size in 0.8 s.
    void doAnimation();
    // The layout width of the overlay's title in the font (4 without a title).
    static int getWordLength_Info(const pellox::ui::Font& font, const BMKOverlayBase* overlay);
    // Centre of the map area in points for the status-bar orientation and the screen.
    static pellox::ui::Point accountCenterPoint();

    std::string className() const override { return "Actor_HubbleBase"; }

  protected:
    // Keeps the anchor (truncated) and places the frame of the size around it.
    void anchorAt(pellox::ui::Point point, double width, double height);
    // The title the animated show puts up before setInfoId.
    virtual void setProvisionalTitle() {}
    // A child view with its field name.
    template <typename V>
    std::shared_ptr<V> part(const char* name, const pellox::ui::Rect& frame = {}) {
        auto v = std::make_shared<V>(frame);
        v->setName(name);
        addSubview(v);
        return v;
    }

    int32_t m_xMove = 0;
    int32_t m_yMove = 0;
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    std::shared_ptr<BMKOverlayBase> m_infoId;
    LongEnterPaoPaoDelegate* delegate_ = nullptr;  // not held
};

// The three-piece background of the one-line bubbles: left half, pointer, right half.
struct PaoPaoBackground {
    std::shared_ptr<pellox::ui::ImageView> m_imageLeft;
    std::shared_ptr<pellox::ui::ImageView> m_imageView;
    std::shared_ptr<pellox::ui::ImageView> m_imageRight;

    void make(pellox::ui::View& owner);
    // The pieces over a bubble W wide and h high.
    void layout(int width, int height);
    // The stretchable halves and the pointer from the bundle.
    void loadImages();
};
