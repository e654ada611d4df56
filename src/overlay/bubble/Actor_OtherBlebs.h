// The bubbles without the button layout: the one-line bubble, the long-press pin that
// drops onto the map with its own cell bubble, and the list bubble of several hits.
#pragma once

#include <memory>
#include <vector>

#include "overlay/base/BMKOverlayBase.h"
#include "overlay/bubble/Actor_HubbleBase.h"
#include "platform/ui/Label.h"
#include "platform/ui/table/TableView.h"

class Actor_LongEnter_Cell;

class Actor_SingleLine_Bleb : public Actor_HubbleBase {
  public:
    Actor_SingleLine_Bleb();
    void setInfoId(const std::shared_ptr<BMKOverlayBase>& overlay) override;
    int layoutLength() const { return m_length; }
    pellox::ui::Label& labelUp() const { return *m_labelUp; }
    void didMoveToSuperview() override;
    std::string className() const override { return "Actor_SingleLine_Bleb"; }

  protected:
    void setProvisionalTitle() override { m_labelUp->setText(kPaoPaoOwnPositionTitle); }

  private:
    int m_length = 0;
    PaoPaoBackground background_;
    std::shared_ptr<pellox::ui::Label> m_labelUp;
};

class Actor_LongEnter_Image : public Actor_HubbleBase {
  public:
    // Seconds the pin takes to fall.
    static constexpr double kDropSeconds = 0.2;
    // Points between the pressed point and the pin's bubble.
    static constexpr int kBubbleAbovePin = 22;

    Actor_LongEnter_Image();
    // Its bubble (a subview of the same container).
    void initWithSomething(std::shared_ptr<Actor_LongEnter_Cell> bubble);
    void setLongEnterPaoPaoDelegte(LongEnterPaoPaoDelegate* delegate) override;
    void setInfoId(const std::shared_ptr<BMKOverlayBase>& overlay) override;
    // Drops the pin onto the point (falling from the top when animated); nothing without
    // a delegate.
    void downshow_Point(bool animated, pellox::ui::Point point);
    // Hides or shows the pin; its bubble always hides.
    void imagehidden(bool hide);
    Actor_LongEnter_Cell* longBleb() const { return m_LongBleb.get(); }
    pellox::ui::ImageView& pin() const { return *m_imagePin; }
    std::string className() const override { return "Actor_LongEnter_Image"; }

  private:
    bool m_PaoPaoanimated = false;
    std::shared_ptr<Actor_LongEnter_Cell> m_LongBleb;
    std::shared_ptr<pellox::ui::ImageView> m_imagePin;
};

class Actor_TableViewPaoPao : public Actor_HubbleBase,
                              public pellox::ui::TableViewDataSource,
                              public pellox::ui::TableViewDelegate {
  public:
    static constexpr double kRowHeight = 40;

    Actor_TableViewPaoPao();
    // Shows the list centred on the map area.
    void initWithStyle(const OverlayList& overlays);
    // The same placement with the bottom centre at the point.
    void setCenterPaoPao(pellox::ui::Point point);
    void ClickPaoPao(int button) override;
    int count() const { return m_count; }
    pellox::ui::TableView& tableView() const { return *m_tableView; }
    std::string className() const override { return "Actor_TableViewPaoPao"; }

    int tableView_numberOfRowsInSection(pellox::ui::TableView& table, int section) override;
    std::shared_ptr<pellox::ui::TableViewCell> tableView_cellForRowAtIndexPath(pellox::ui::TableView& table,
                                                                              const pellox::ui::IndexPath& path) override;
    double tableView_heightForRowAtIndexPath(pellox::ui::TableView&, const pellox::ui::IndexPath&) override {
        return kRowHeight;
    }
    void tableView_didSelectRowAtIndexPath(pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;

  private:
    double listHeight() const;
    void place(pellox::ui::Point bottomCentre);

    int m_count = 0;
    OverlayList m_arrTitles;
    int m_arrayCount = 0;
    std::shared_ptr<pellox::ui::ImageView> m_middleImage;
    std::shared_ptr<pellox::ui::ImageView> m_leftImage;
    std::shared_ptr<pellox::ui::ImageView> m_rightImage;
    std::shared_ptr<pellox::ui::TableView> m_tableView;
};

// The one factory of the bubble views.
class Actor_ManageBleb {
  public:
    static Actor_ManageBleb& Instance();
    // Kinds 0 to 4: the label cell, the pin, the one-line, the own-position and the list
    // bubble; any other kind makes none.
    std::shared_ptr<Actor_HubbleBase> creatBlebWithType(int kind);
    // The image drawn into a new bitmap of the size (points).
    static pellox::ui::Image imageWithImage_scaledToSize(const pellox::ui::Image& image, pellox::ui::Size size);

  private:
    Actor_ManageBleb() = default;
};
