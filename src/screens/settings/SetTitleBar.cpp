/*
 * Builds the title bar and grouped table shared by the screens, and serves the fixed menu rows.
 * The bar and table are added to the parent and also returned, so the screen can keep hold of
 * them. A table made here keeps plain pointers to its source and delegate, so releaseSetTable must
 * run before those go.
 */
#include "screens/settings/SetTitleBar.h"

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"

using namespace pellox::ui;

namespace {

std::shared_ptr<Button> barButton(const Rect& frame, const std::string& name, const std::string& title,
                                  std::function<void()> action) {
    auto button = std::make_shared<Button>(frame);
    button->setName(name);
    button->setTitle_forState(title, kControlStateNormal);
    button->setBackgroundColor(Color::rgb(0x3A6EA5));
    button->addTarget(ControlEvent::TouchUpInside, std::move(action));
    return button;
}

}  // namespace

SetTitleBar SetTitleBar::make(View& parent, const std::string& title, std::function<void()> onBack,
                              const std::string& rightTitle, std::function<void()> onRight) {
    SetTitleBar t;
    const double width = parent.bounds().size.width;
    t.bar = std::make_shared<View>(Rect(0, 0, width, kHeight));
    t.bar->setName("m_titleBar");
    t.bar->setAutoresizingMask(kFlexibleWidth);
    t.bar->setBackgroundColor(Color::rgb(0x24476F));
    // Leaves 70 points free at each side for the buttons, which end 61 points in; a 320-point bar
    // gives a title 180 wide.
    t.title = std::make_shared<Label>(Rect(70, 0, width - 140, kHeight));
    t.title->setName("m_titleLabel");
    t.title->setText(title);
    t.title->setTextColor(Color::rgb(0xFFFFFF));
    t.title->setFont(Font::boldSystemFont(18));
    t.title->setTextAlignment(TextAlignment::Center);
    t.bar->addSubview(t.title);
    t.back = barButton(Rect(5, 6, 56, 32), "returnBtn", "返回", std::move(onBack));
    t.bar->addSubview(t.back);
    // An empty action means no right button, even if a title was given.
    if (onRight) {
        // Mirrors the back button: on a 320-point bar it spans 259 to 315. The flexible left
        // margin keeps it at the right edge when the bar widens.
        t.right = barButton(Rect(width - 61, 6, 56, 32), "rightBtn", rightTitle, std::move(onRight));
        t.right->setAutoresizingMask(kFlexibleLeftMargin);
        t.bar->addSubview(t.right);
    }
    parent.addSubview(t.bar);
    return t;
}

std::shared_ptr<TableView> makeSetTable(View& parent, const std::string& name, TableViewDataSource* source,
                                        TableViewDelegate* delegate) {
    const Rect bounds = parent.bounds();
    auto table = std::make_shared<TableView>(
        Rect(0, SetTitleBar::kHeight, bounds.size.width, bounds.size.height - SetTitleBar::kHeight),
        TableViewStyle::Grouped);
    table->setName(name);
    table->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
    table->setDataSource(source);
    table->setDelegate(delegate);
    parent.addSubview(table);
    return table;
}

void releaseSetTable(TableView* table) {
    // Accepts null, so a screen whose table was never made can call it too.
    if (!table) return;
    table->setDataSource(nullptr);
    table->setDelegate(nullptr);
}

const std::vector<std::string>* SetMenuSections::titles(int section) const {
    // A section outside 0 to 2 gives null, as does one whose entry is null; rows() turns both into
    // 0.
    return section >= 0 && section < 3 ? sections[section] : nullptr;
}

int SetMenuSections::rows(int section) const {
    const auto* list = titles(section);
    return list ? static_cast<int>(list->size()) : 0;
}

std::shared_ptr<TableViewCell> SetMenuSections::cell(int section, int row) const {
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Value1, "Help");
    // This check also protects the dereference below: a section without titles has 0 rows, so no
    // row gets past it.
    if (row < 0 || row >= rows(section)) return cell;
    cell->textLabel()->setText((*titles(section))[static_cast<size_t>(row)]);
    cell->textLabel()->setFont(Font::systemFont(15));
    cell->textLabel()->setTextColor(Color::rgb(0x000000));
    cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}
