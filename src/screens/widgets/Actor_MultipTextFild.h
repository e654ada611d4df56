// A text field that, once placed, builds an inner scroll view (tapping it focuses the field)
// holding a label, for owners that show a long text inside the field's frame. The field does
// not add the scroll view to itself: the owner places it.
#pragma once

#include <memory>

#include "platform/ui/Label.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/text/TextField.h"

class Actor_MultipTextFild : public pellox::ui::TextField {
  public:
    using TextField::TextField;

    const std::shared_ptr<pellox::ui::ScrollView>& m_instScroll_() const { return m_instScroll; }
    void setM_instScroll(std::shared_ptr<pellox::ui::ScrollView> scroll) { m_instScroll = std::move(scroll); }
    const std::shared_ptr<pellox::ui::Label>& m_contatinLabel_() const { return m_contatinLabel; }
    void setM_contatinLabel(std::shared_ptr<pellox::ui::Label> label) { m_contatinLabel = std::move(label); }

    void onTap();
    void didMoveToSuperview() override;
    std::string className() const override { return "Actor_MultipTextFild"; }

  private:
    std::shared_ptr<pellox::ui::ScrollView> m_instScroll;
    std::shared_ptr<pellox::ui::Label> m_contatinLabel;
};
