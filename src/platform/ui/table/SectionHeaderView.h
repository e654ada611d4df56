// Internal to the interface layer: the built-in header and footer of a table section,
// showing its title: on a grey band in a plain table, as dark text above (or small text
// below) the group in a grouped one.
#pragma once

#include <string>

#include "platform/ui/View.h"

namespace pellox::ui {

class SectionHeaderView : public View {
public:
    SectionHeaderView(const std::string& title, bool grouped, bool footer);
    const std::string& title() const { return title_; }
    std::string className() const override { return footer_ ? "SectionFooter" : "SectionHeader"; }
    std::string text() const override { return title_; }

protected:
    void drawContent(Canvas& canvas) override;

private:
    std::string title_;
    bool grouped_;
    bool footer_;
};

}  // namespace pellox::ui
