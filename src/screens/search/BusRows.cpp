/*
 * Gives bus screens a common result row and opens the bus map. The map is pushed by name alone, so
 * its request travels through one static variable.
 */
#include "screens/search/BusRows.h"

#include "platform/ui/Label.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/framework/Cell.h"

using namespace pellox::ui;

namespace busrows {

BusMapRequest& pendingBusMap() {
    static BusMapRequest request;
    return request;
}

void openBusMap(Cell& from, const BusMapRequest& request) {
    // Stored before the push so that the new screen finds it; the next opening overwrites it.
    pendingBusMap() = request;
    from.pushCellNamed_animated("Cell_OpenMap_BusSrh", true);
}

bool knownTime(const std::string& time) { return time != "--:--"; }

std::shared_ptr<TableViewCell> twoLineCell(TableView& table, const std::string& reuseIdentifier) {
    auto cell = table.dequeueReusableCellWithIdentifier(reuseIdentifier);
    // A reused cell skips the styling below, so anything that differs by row must be set by the
    // caller.
    if (cell) return cell;
    cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, reuseIdentifier);
    cell->textLabel()->setFont(Font::systemFont(18));
    cell->textLabel()->setTextColor(blackColor());
    cell->detailTextLabel()->setTextColor(grayColor(0.5f));
    return cell;
}

}  // namespace busrows
