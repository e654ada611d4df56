/*
 * Builds the parts that the record editors put together: the bar with its save button, the table
 * below it and the rows that lead to a picker. Nothing is kept here between calls; the callbacks
 * and table pointers passed in tie the parts to their editor.
 */
#include "screens/favorites/UserDataEditing.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/search/SearchScreenParts.h"

using namespace pellox::ui;

namespace favorites {

std::shared_ptr<NavigationItem> addEditorBar(View& root, const std::string& title, std::function<void()> back,
                                             std::function<void()> save) {
    root.setBackgroundColor(Color::rgb(0xF2F2F2));
    searchui::TitleBar bar = searchui::addTitleBar(root, title, std::move(back));
    // On a width of 320 the button runs from 265 to 315; the flexible left margin keeps the 5
    // points at its right when the width changes.
    auto button = searchui::addButton(root, "saveBtn", 103, "保存", Rect(root.bounds().size.width - 55, 7, 50, 30),
                                      std::move(save));
    button->setAutoresizingMask(kFlexibleLeftMargin);
    return bar.item;
}

std::shared_ptr<TableView> addFormTable(View& root, TableViewDataSource* source, TableViewDelegate* delegate) {
    auto table = std::make_shared<TableView>(searchui::belowBar(root), TableViewStyle::Grouped);
    table->setName("m_tableView");
    table->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
    // Both are bare pointers, so the editor must clear them before it goes if the table can
    // outlive it.
    table->setDataSource(source);
    table->setDelegate(delegate);
    table->setFormArea(true);
    root.addSubview(table);
    return table;
}

std::shared_ptr<TableViewCell> choiceRow(const std::string& name, const std::string& title, const std::string& choice) {
    // Made anew at each call rather than taken from a table's reuse, so no setting of another row
    // can linger.
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Value1, name);
    cell->setName(name);
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    cell->textLabel()->setText(title);
    cell->textLabel()->setFont(Font::systemFont(15));
    cell->textLabel()->setTextColor(blackColor());
    cell->detailTextLabel()->setText(choice);
    cell->detailTextLabel()->setFont(Font::systemFont(15));
    cell->detailTextLabel()->setTextColor(kEntryColour);
    cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

}  // namespace favorites
