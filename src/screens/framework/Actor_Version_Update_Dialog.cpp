#include "screens/framework/Actor_Version_Update_Dialog.h"

#include <cmath>

#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/scroll/ScrollView.h"

using pellox::ui::Rect;

namespace {

// The alert lays its content out with a gap of its own below; the area view takes the
// rest of the extra height, so the dialog grows by exactly the extra height.
constexpr double kAlertContentGap = 8;
constexpr double kAreaX = 11;

}  // namespace

Actor_Version_Update_Dialog::Actor_Version_Update_Dialog(const std::string& title,
                                                         pellox::ui::AlertViewDelegate* delegate,
                                                         const std::string& cancelButtonTitle,
                                                         const std::vector<std::string>& otherButtonTitles)
    : AlertView(title, {}, delegate, cancelButtonTitle, otherButtonTitles) {}

Actor_Version_Update_Dialog::~Actor_Version_Update_Dialog() = default;

void Actor_Version_Update_Dialog::show(const std::string& text) {
    m_textSize = pellox::ui::Font::systemFont(kFontSize).sizeOfText(text, kTextWidth);
    prepare();
    m_label->setText(text);
    // Our alert panel is light: white text would vanish on it.
    m_label->setTextColor(pellox::ui::blackColor());
}

void Actor_Version_Update_Dialog::prepare() {
    const double textHeight = std::trunc(m_textSize.height);
    m_scrollViewHeight = textHeight < kMaxAreaHeight ? static_cast<int32_t>(textHeight) : kMaxAreaHeight;
    m_scrollViewExtHeight = m_scrollViewHeight + kAreaSpacing;

    if (!m_srcollView) m_srcollView = std::make_shared<pellox::ui::ScrollView>();
    m_srcollView->setName("m_srcollView");
    m_srcollView->setFrame(Rect(kAreaX, 0, kTextWidth, m_scrollViewHeight));
    m_srcollView->setBackgroundColor(pellox::ui::clearColor());
    if (!m_label) m_label = std::make_shared<pellox::ui::Label>();
    m_label->setName("m_label");
    m_label->setFrame(Rect(0, 0, m_textSize.width, m_textSize.height));
    m_label->setFont(pellox::ui::Font::systemFont(kFontSize));
    m_label->setBackgroundColor(pellox::ui::clearColor());
    m_label->setNumberOfLines(0);
    if (m_label->superview() != m_srcollView.get()) m_srcollView->addSubview(m_label);

    m_area = std::make_shared<pellox::ui::View>(
        Rect(0, 0, kTextWidth + 2 * kAreaX, m_scrollViewExtHeight - kAlertContentGap));
    m_area->setBackgroundColor(pellox::ui::clearColor());
    m_area->addSubview(m_srcollView);
    setContentView(m_area);
    AlertView::show();
}

void Actor_Version_Update_Dialog::layoutSubviews() {
    AlertView::layoutSubviews();
    if (!m_srcollView) return;
    m_srcollView->setContentSize(m_textSize);
    m_srcollView->setShowsVerticalScrollIndicator(true);
    m_srcollView->setShowsHorizontalScrollIndicator(false);
    // The area's height is the text's truncated: a fraction of a point is no reason to scroll.
    if (std::trunc(m_textSize.height) > m_srcollView->bounds().size.height) m_srcollView->flashScrollIndicators();
}

void Actor_Version_Update_Dialog::setScrollView(std::shared_ptr<pellox::ui::ScrollView> view) {
    m_srcollView = std::move(view);
}

void Actor_Version_Update_Dialog::setLabel(std::shared_ptr<pellox::ui::Label> label) { m_label = std::move(label); }
