// The bubbles with buttons: a title between a left and a right icon button, the middle
// of the bubble a button too. The cell of a map label, an overlay or the long-press pin;
// the own-position bubble with its second line; the route destination's bubble.
#pragma once

#include <memory>

#include "overlay/bubble/Actor_HubbleBase.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

// The buttons, title and dividers that the button bubbles share, laid out by one table
// around the layout width L.
struct PaoPaoButtons {
    std::shared_ptr<pellox::ui::Button> ButtonLeft;
    std::shared_ptr<pellox::ui::Button> ButtonRight;
    std::shared_ptr<pellox::ui::Button> ButtonMiddle;
    std::shared_ptr<pellox::ui::Label> m_labelUp;
    std::shared_ptr<pellox::ui::Button> m_leftImageButton;
    std::shared_ptr<pellox::ui::Button> m_rightImageButton;
    std::shared_ptr<pellox::ui::View> m_labelLeft;  // null where the bubble has none
    std::shared_ptr<pellox::ui::View> m_labelRight;
    PaoPaoBackground background;

    void make(Actor_HubbleBase& owner, bool leftDivider);
    // Frames for the layout width; the bubble itself becomes L + 100 by 50.
    void layout(Actor_HubbleBase& owner, int length, double titleHeight);
    // The icon buttons show the overlay's left and right pictures.
    void setIcons(const BMKOverlayBase& overlay);
};

inline constexpr double kPaoPaoHeight = 50;

class Actor_NormalBlebBase : public Actor_HubbleBase {
  public:
    Actor_NormalBlebBase();
    // Lays the bubble out for the layout width, anchors it and sets the icons.
    void layoutForLength(int length);
    int layoutLength() const { return m_length; }
    const PaoPaoButtons& parts() const { return buttons_; }
    void didMoveToSuperview() override;
    std::string className() const override { return "Actor_NormalBlebBase"; }

  protected:
    void setProvisionalTitle() override;
    int m_length = 0;
    PaoPaoButtons buttons_;
};

class Actor_DoubleLine_Bleb : public Actor_NormalBlebBase {
  public:
    Actor_DoubleLine_Bleb();
    void setInfoId(const std::shared_ptr<BMKOverlayBase>& overlay) override;
    void ClickPaoPao(int button) override;
    pellox::ui::Label& labelDown() const { return *m_labelDown; }
    std::string className() const override { return "Actor_DoubleLine_Bleb"; }

  private:
    std::shared_ptr<pellox::ui::Label> m_labelDown;
};

class Actor_Dest_Bleb : public Actor_NormalBlebBase {
  public:
    void setInfoId(const std::shared_ptr<BMKOverlayBase>& overlay) override;
    void ClickPaoPao(int button) override;
    std::string className() const override { return "Actor_Dest_Bleb"; }
};

class Actor_LongEnter_Cell : public Actor_HubbleBase {
  public:
    Actor_LongEnter_Cell();
    void setInfoId(const std::shared_ptr<BMKOverlayBase>& overlay) override;
    void hidden(bool hide) override;
    void ClickPaoPao(int button) override;
    void setLongEnterPaoPaoDelegte_Type(LongEnterPaoPaoDelegate* delegate, int type);
    // The move offsets, truncated.
    void setBlebHeight(float xMove, float yMove);
    void layoutForLength(int length);
    int layoutLength() const { return m_length; }
    int tapType() const { return m_type; }
    const PaoPaoButtons& parts() const { return buttons_; }
    pellox::ui::Label& labelDown() const { return *m_labelDown; }
    void didMoveToSuperview() override;
    std::string className() const override { return "Actor_LongEnter_Cell"; }

  protected:
    void setProvisionalTitle() override;

  private:
    int m_length = 0;
    int m_type = kPaoPaoTapLabel;
    PaoPaoButtons buttons_;
    std::shared_ptr<pellox::ui::Label> m_labelDown;
};

// Sends the tap message when there is a delegate (its default answer ignores it).
void PaoPao_Send(LongEnterPaoPaoDelegate* delegate, int button, BMKOverlayBase* overlay, int type);
