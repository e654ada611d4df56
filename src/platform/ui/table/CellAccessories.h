// Internal to the interface layer: the small drawn parts of a table cell — the
// disclosure mark and check mark, the round detail button, the editing control (a red
// minus, a green plus or a selection circle) and the red delete confirmation button.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/Button.h"

namespace pellox::ui {

enum class TableViewCellAccessoryType;
enum class TableViewCellEditingStyle;

// The mark for a disclosure indicator or a check mark (null for other types).
std::shared_ptr<View> makeAccessoryMark(TableViewCellAccessoryType type);
std::shared_ptr<Button> makeDetailDisclosureButton();
// A minus turns a quarter while its row shows the delete confirmation; a selection
// circle shows a check while its row is selected.
std::shared_ptr<Button> makeEditingControl(TableViewCellEditingStyle style);
void setEditingControlMarked(Button& control, bool marked);
std::shared_ptr<Button> makeDeleteConfirmationButton(const std::string& title);

}  // namespace pellox::ui
