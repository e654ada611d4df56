// What the editors of the user's records share: the time stamp of a new record, the
// colour of the entries, the toasts, the bar and the rows that open a picker. The sync
// state an edit leaves is the stores' concern: an editor saves its record as changed.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Geometry.h"
#include "userdata/store/StoreCommon.h"

namespace pellox::ui {
class NavigationItem;
class TableView;
class TableViewCell;
class TableViewDataSource;
class TableViewDelegate;
class View;
}  // namespace pellox::ui

namespace favorites {

inline std::string nowStamp() { return userstore::secondsText(userstore::nowSeconds()); }

// The colour of what the user entered.
inline const pellox::ui::Color kEntryColour{0.2f, 0.3f, 0.52f, 1.0f};

inline constexpr const char* kEmptyNameToast = "名称不能为空";
inline constexpr const char* kSaveFailedToast = "保存失败";

// The editor's bar: "返回" (back) and "保存" (save) about the title; its item.
std::shared_ptr<pellox::ui::NavigationItem> addEditorBar(pellox::ui::View& root, const std::string& title,
                                                         std::function<void()> back, std::function<void()> save);
// The editor's grouped table below the bar, filling the rest of the screen: a form whose
// field being typed in stays above the keyboard (the save button is in the bar).
std::shared_ptr<pellox::ui::TableView> addFormTable(pellox::ui::View& root, pellox::ui::TableViewDataSource* source,
                                                    pellox::ui::TableViewDelegate* delegate);
// A row that opens a picker: its title, the current choice at the right, a disclosure.
std::shared_ptr<pellox::ui::TableViewCell> choiceRow(const std::string& name, const std::string& title,
                                                     const std::string& choice);

}  // namespace favorites
