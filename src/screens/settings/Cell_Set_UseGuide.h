// The feature tutorials' pages, each shown once on its own screen, paged through again from
// help: every tutorial picture on the three-container pager under the title bar. Portrait
// only, as the tutorials are.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "screens/framework/CellFamilies.h"
#include "screens/settings/SetTitleBar.h"
#include "screens/widgets/Actor_Expand_PageView.h"

class Cell_Set_UseGuide : public Cell_Set_Base, public Actor_Expand_PageViewDataSource {
  public:
    ~Cell_Set_UseGuide() override;

    void initMemberVal() override;
    void viewDidLoad() override;
    void dealRetrunButter() { returnLastCell(true); }

    std::optional<int> numberOfPageInCustomPage(Actor_Expand_PageView& view) override;
    std::shared_ptr<pellox::ui::View> customPage_viewAtPage(Actor_Expand_PageView& view, int page) override;

    Actor_Expand_PageView* pageView() const { return m_pageView.get(); }
    const std::vector<std::string>& pictures() const { return m_pictures; }

  private:
    SetTitleBar m_titleBar;
    std::vector<std::string> m_pictures;
    std::vector<std::shared_ptr<pellox::ui::View>> m_pages;  // made when first asked
    std::shared_ptr<Actor_Expand_PageView> m_pageView;
};
