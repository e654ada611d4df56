/*
 * Keeps the list of accounts behind a form's account field and drives the arrow button and the
 * table that show it. load() fills the list and chooses the checked row, and makeViews() builds
 * both views; it has to run before pick() or listRow() reach the table. A tap on the arrow and a
 * picked row both go through downAccount(), which flips the state and tells the form through the
 * Host callbacks, each of which may be left empty.
 */
#include "screens/account/AccountDropDown.h"

#include <algorithm>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"

using namespace pellox::ui;

AccountDropDown::AccountDropDown(Host host) : m_host(std::move(host)) {}

AccountDropDown::~AccountDropDown() {
    // The table is shared and can outlive this object, for instance in the form's cell, so it must
    // not keep pointing here.
    if (m_insertTableView) {
        m_insertTableView->setDataSource(nullptr);
        m_insertTableView->setDelegate(nullptr);
    }
}

void AccountDropDown::load(std::vector<std::string> accounts, const std::optional<std::string>& autoAccount) {
    m_arrInsertTitles = std::move(accounts);
    m_bInsertRow = false;
    m_downmarker = false;
    // Cleared first, so an absent or unlisted auto-login account leaves no row checked instead of
    // the row of an earlier load.
    m_num.reset();
    if (!autoAccount) return;
    const auto at = std::find(m_arrInsertTitles.begin(), m_arrInsertTitles.end(), *autoAccount);
    if (at != m_arrInsertTitles.end()) m_num = static_cast<int>(at - m_arrInsertTitles.begin());
}

void AccountDropDown::makeViews() {
    m_insertTableView = std::make_shared<TableView>(Rect(0, 1, 320, 70), TableViewStyle::Plain);
    m_insertTableView->setName("m_insertTableView");
    m_insertTableView->setAutoresizingMask(kFlexibleWidth);
    m_insertTableView->setClipsToBounds(true);
    m_insertTableView->setBackgroundColor(clearColor());
    m_insertTableView->setRowHeight(kPickRowHeight);
    m_insertTableView->setDataSource(this);
    m_insertTableView->setDelegate(this);

    m_downaccountBtn = std::make_shared<Button>(Rect(0, 0, 44, 44));
    m_downaccountBtn->setName("m_downaccountBtn");
    setArrowImage(true, *m_downaccountBtn);
    m_downaccountBtn->addTarget(ControlEvent::TouchUpInside, [this] { downAccount(); });
}

void AccountDropDown::setArrowImage(bool set, Button& button) {
    button.setBackgroundImage_forState(imageNamed(set ? "arrow_down.png" : "arrow_up.png"), kControlStateNormal);
}

void AccountDropDown::downAccount() {
    if (m_host.endEditing) m_host.endEditing();
    // The image follows the marker's value before the flip: the first tap finds false and shows
    // the up arrow, the second finds true and shows the down arrow again.
    if (m_downaccountBtn) setArrowImage(m_downmarker, *m_downaccountBtn);
    m_downmarker = !m_downmarker;
    if (m_arrInsertTitles.size() < 2) return;
    m_bInsertRow = !m_bInsertRow;
    if (m_host.showListRow) m_host.showListRow(m_bInsertRow);
}

void AccountDropDown::pick(int row) {
    if (row < 0 || static_cast<size_t>(row) >= m_arrInsertTitles.size()) return;
    m_num = row;
    // This toggles, so it closes the list because a tapped row means the list is open.
    downAccount();
    if (m_host.picked) m_host.picked(m_arrInsertTitles[static_cast<size_t>(row)]);
    m_insertTableView->reloadData();
}

std::shared_ptr<TableViewCell> AccountDropDown::listRow(std::shared_ptr<TableViewCell> cell) {
    // One table serves every cell the form makes, so it leaves its former parent first.
    m_insertTableView->removeFromSuperview();
    cell->contentView()->addSubview(m_insertTableView);
    return cell;
}

int AccountDropDown::tableView_numberOfRowsInSection(TableView&, int) {
    return static_cast<int>(m_arrInsertTitles.size());
}

std::shared_ptr<TableViewCell> AccountDropDown::tableView_cellForRowAtIndexPath(TableView&, const IndexPath& path) {
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, std::string());
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    cell->textLabel()->setText(m_arrInsertTitles[static_cast<size_t>(path.row)]);
    // An empty m_num equals no row, so nothing is checked then.
    if (m_num == path.row) cell->setAccessoryType(TableViewCellAccessoryType::Checkmark);
    return cell;
}

void AccountDropDown::tableView_didSelectRowAtIndexPath(TableView&, const IndexPath& path) { pick(path.row); }
