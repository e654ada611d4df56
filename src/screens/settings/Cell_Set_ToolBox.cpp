/*
 * Lists the tools as rows and opens the screen that belongs to the tapped one. The row number ties
 * everything together: it picks the title from m_rowTitles and the class name from kToolScreens,
 * which CellFactory turns into a screen.
 */
#include "screens/settings/Cell_Set_ToolBox.h"

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/framework/CellFactory.h"

using namespace pellox::ui;

namespace {
// Same order as the titles in initMemberVal. A new tool needs an entry in both lists and a higher
// row limit in the selection handler.
const char* const kToolScreens[] = {"Cell_Set_SpeedMeasure", "Cell_Set_DistanceMeasure", "Cell_Set_Compass"};
}

Cell_Set_ToolBox::~Cell_Set_ToolBox() { releaseSetTable(m_table.get()); }

void Cell_Set_ToolBox::initMemberVal() {
    Cell_Set_Base::initMemberVal();
    m_rowTitles = {"测速", "测距离", "指南针"};
}

void Cell_Set_ToolBox::viewDidLoad() {
    Cell_Set_Base::viewDidLoad();
    view()->setBackgroundColor(Color::rgb(0xE8ECF0));
    m_titleBar = SetTitleBar::make(*view(), "工具箱", [this] { dealReturnBtn(); }, "首页", [this] { dealMaxReturnCell(); });
    m_table = makeSetTable(*view(), "m_tableView", this, this);
}

void Cell_Set_ToolBox::dealReturnBtn() { returnLastCell(true); }

void Cell_Set_ToolBox::dealMaxReturnCell() { MaxReturnCell(true); }

int Cell_Set_ToolBox::tableView_numberOfRowsInSection(TableView& /*table*/, int /*section*/) {
    // The section is ignored: whichever one is asked about gets the full list.
    return static_cast<int>(m_rowTitles.size());
}

std::shared_ptr<TableViewCell> Cell_Set_ToolBox::tableView_cellForRowAtIndexPath(TableView& /*table*/,
                                                                                 const IndexPath& path) {
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "ToolBoxCellFlag");
    // An unknown row yields a blank cell instead of null or a read past the titles.
    if (path.row < 0 || path.row >= static_cast<int>(m_rowTitles.size())) return cell;
    cell->textLabel()->setText(m_rowTitles[static_cast<size_t>(path.row)]);
    cell->textLabel()->setFont(Font::systemFont(15));
    cell->textLabel()->setTextColor(Color::rgb(0x000000));
    cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

void Cell_Set_ToolBox::tableView_didSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    // Done before the row check, so no row stays highlighted, whether or not a screen opens.
    table.deselectRowAtIndexPath_animated(path, false);
    if (path.row < 0 || path.row > 2) return;
    // If the factory returns no screen for the name, nothing is pushed and the list stays.
    if (auto screen = CellFactory::Instance().makeCell(kToolScreens[path.row])) pushToViewController_animated(screen, true);
}
