// What a table asks of its data source (counts, cells, titles, editing) and tells its
// delegate (heights and header views asked, selection and editing told). Each optional
// question has an answer that means "as the table does by default".
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/table/IndexPath.h"

namespace pellox::ui {

class TableView;
class TableViewCell;

// MultipleSelection is delete and insert together: in edit mode the row shows a selection
// circle and any number of rows can be selected.
enum class TableViewCellEditingStyle { None = 0, Delete = 1, Insert = 2, MultipleSelection = 3 };

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(TableView& /*table*/) { return 1; }
    virtual int tableView_numberOfRowsInSection(TableView& table, int section) = 0;
    // A cell for a visible row; a null cell leaves the row empty.
    virtual std::shared_ptr<TableViewCell> tableView_cellForRowAtIndexPath(TableView& table, const IndexPath& path) = 0;
    virtual std::string tableView_titleForHeaderInSection(TableView& /*table*/, int /*section*/) { return {}; }
    virtual std::string tableView_titleForFooterInSection(TableView& /*table*/, int /*section*/) { return {}; }
    virtual bool tableView_canEditRowAtIndexPath(TableView& /*table*/, const IndexPath& /*path*/) { return true; }
    // The user confirmed a deletion (or tapped an insert control) in edit mode.
    virtual void tableView_commitEditingStyle_forRowAtIndexPath(TableView& /*table*/, TableViewCellEditingStyle /*style*/,
                                                                const IndexPath& /*path*/) {}
    // Only a source that takes commits gets swipe to delete outside edit mode.
    virtual bool tableViewTakesEditingCommits(TableView& /*table*/) { return false; }
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    // Heights: a negative answer takes the table's own (rowHeight, the section defaults).
    virtual double tableView_heightForRowAtIndexPath(TableView& /*table*/, const IndexPath& /*path*/) { return -1; }
    virtual double tableView_heightForHeaderInSection(TableView& /*table*/, int /*section*/) { return -1; }
    virtual double tableView_heightForFooterInSection(TableView& /*table*/, int /*section*/) { return -1; }
    // A view in place of the header or footer title; null: the title, if any.
    virtual std::shared_ptr<View> tableView_viewForHeaderInSection(TableView& /*table*/, int /*section*/) { return nullptr; }
    virtual std::shared_ptr<View> tableView_viewForFooterInSection(TableView& /*table*/, int /*section*/) { return nullptr; }
    virtual int tableView_indentationLevelForRowAtIndexPath(TableView& /*table*/, const IndexPath& /*path*/) { return 0; }
    virtual void tableView_willDisplayCell_forRowAtIndexPath(TableView& /*table*/, TableViewCell& /*cell*/,
                                                             const IndexPath& /*path*/) {}
    // The row the user touched; another row to select instead, or nothing to refuse.
    virtual std::optional<IndexPath> tableView_willSelectRowAtIndexPath(TableView& /*table*/, const IndexPath& path) {
        return path;
    }
    virtual void tableView_didSelectRowAtIndexPath(TableView& /*table*/, const IndexPath& /*path*/) {}
    virtual std::optional<IndexPath> tableView_willDeselectRowAtIndexPath(TableView& /*table*/, const IndexPath& path) {
        return path;
    }
    virtual void tableView_didDeselectRowAtIndexPath(TableView& /*table*/, const IndexPath& /*path*/) {}
    // The detail disclosure button of a row.
    virtual void tableView_accessoryButtonTappedForRowWithIndexPath(TableView& /*table*/, const IndexPath& /*path*/) {}
    virtual TableViewCellEditingStyle tableView_editingStyleForRowAtIndexPath(TableView& /*table*/,
                                                                              const IndexPath& /*path*/) {
        return TableViewCellEditingStyle::Delete;
    }
    virtual std::string tableView_titleForDeleteConfirmationButtonForRowAtIndexPath(TableView& /*table*/,
                                                                                    const IndexPath& /*path*/) {
        return "删除";
    }
    virtual bool tableView_shouldIndentWhileEditingRowAtIndexPath(TableView& /*table*/, const IndexPath& /*path*/) {
        return true;
    }
    // A swipe opened the row's delete confirmation; it closed again (committed or not).
    virtual void tableView_willBeginEditingRowAtIndexPath(TableView& /*table*/, const IndexPath& /*path*/) {}
    virtual void tableView_didEndEditingRowAtIndexPath(TableView& /*table*/, const IndexPath& /*path*/) {}
};

}  // namespace pellox::ui
