/*
 * Lists the pushed messages and lets the user open or delete them. initMemberVal reads the list
 * from the store, so it has to run before viewDidLoad and the table callbacks use it. m_array is
 * the table's model and the selection holds row numbers into it, so a fresh read of the list has
 * to go with a cleared selection. Outside edit mode a tap marks a message read and pushes its
 * page; in edit mode taps build the selection, and the left button asks before deleting it.
 */
#include "screens/messages/Cell_Set_Server_Message.h"

#include <algorithm>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/messages/Cell_Set_ServerWeb.h"

using namespace pellox::ui;

namespace {
constexpr double kRowHeight = 56;
constexpr int kTagTitle = 1;
constexpr int kTagRead = 2;
constexpr int kTagRowTime = 3;
const Color kReadGround = Color::rgb(0xF5F5F5);
const Color kUnreadInk = Color::rgb(0xFF8C00);

// Labels follow the content view as edit mode narrows it.
std::shared_ptr<Label> rowLabel(TableViewCell& cell, int tag, const Rect& frame, double size, unsigned resizing) {
    // A reused cell already carries its labels, so they are found by tag and keep the frame and
    // mask they were made with; a cell without them gets new ones.
    if (auto* found = dynamic_cast<Label*>(cell.contentView()->viewWithTag(tag)))
        return std::static_pointer_cast<Label>(found->shared_from_this());
    auto label = std::make_shared<Label>(frame);
    label->setTag(tag);
    label->setFont(Font::systemFont(size));
    label->setBackgroundColor(clearColor());
    label->setAutoresizingMask(resizing);
    cell.contentView()->addSubview(label);
    return label;
}
}  // namespace

Cell_Set_Server_Message::~Cell_Set_Server_Message() {
    // Table and alert are given this screen as a plain pointer and may outlive it, hence the
    // detaching.
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
    if (m_confirm) m_confirm->setDelegate(nullptr);
}

void Cell_Set_Server_Message::initMemberVal() {
    Cell_Set_Base::initMemberVal();
    m_array = PushServerMessageEDB::Instance().db_get_allInfo();
    m_array_selectedDic.clear();
    m_accessoryType = true;
}

void Cell_Set_Server_Message::viewDidLoad() {
    Cell_Set_Base::viewDidLoad();
    View& root = *view();
    root.setBackgroundColor(whiteColor());
    m_bar = messageui::addTitleBar(root, "系统消息", "m_button_delete", [this] { returnCell(); },
                                   "m_button_EDitDelete", [this] { clickEditButton(); });
    // With no messages there is nothing to edit, so the edit item starts disabled.
    messageui::setEdit(m_bar, messageui::kEditTitle, !m_array.empty());
    m_table = std::make_shared<TableView>(Rect(0, messageui::kBarHeight, root.bounds().size.width,
                                               root.bounds().size.height - messageui::kBarHeight));
    m_table->setName("m_table");
    m_table->setTag(1);
    m_table->setRowHeight(kRowHeight);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    root.addSubview(m_table);
}

int Cell_Set_Server_Message::tableView_numberOfRowsInSection(TableView&, int) {
    return static_cast<int>(m_array.size());
}

std::shared_ptr<TableViewCell> Cell_Set_Server_Message::tableView_cellForRowAtIndexPath(TableView& table,
                                                                                     const IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier("Cell_Set_Server_Message");
    if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "Cell_Set_Server_Message");
    if (path.row < 0 || path.row >= static_cast<int>(m_array.size())) return cell;
    const PushServerMessageInfo& info = m_array[path.row];
    const double width = table.bounds().size.width;
    // On a 320 wide table the title runs from 12 to 262 and the read mark from 268 to 308, so a
    // long title stops short of the mark.
    auto title = rowLabel(*cell, kTagTitle, Rect(12, 6, width - 70, 24), 16, kFlexibleWidth);
    title->setText(info.titleInfo);
    auto read = rowLabel(*cell, kTagRead, Rect(width - 52, 6, 40, 24), 14, kFlexibleLeftMargin);
    read->setTextAlignment(TextAlignment::Right);
    read->setText(info.read ? kReadText : kUnreadText);
    read->setTextColor(info.read ? Color::rgb(0x8A8A8A) : kUnreadInk);
    auto time = rowLabel(*cell, kTagRowTime, Rect(12, 32, width - 24, 18), 12, kFlexibleWidth);
    time->setTextColor(Color::rgb(0x8A8A8A));
    time->setText(messageui::timeText(info.time));
    // Texts, colours and ground are set anew for each message, since a reused cell still carries
    // another one's.
    cell->setBackgroundColor(info.read ? kReadGround : whiteColor());
    cell->setAccessoryType(TableViewCellAccessoryType::None);
    return cell;
}

// Lowers the unread count once per message: one whose flag is set is left alone, so opening a
// message and then deleting it from the same list does not count it twice.
void Cell_Set_Server_Message::markRead(PushServerMessageInfo& info) {
    if (info.read) return;
    info.read = 1;
    PushServerMessageManger::Instance().subNOReadNum(info);
}

void Cell_Set_Server_Message::tableView_didSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    if (path.row < 0 || path.row >= static_cast<int>(m_array.size())) return;
    // m_accessoryType is false in edit mode, where a tap selects the row instead of opening it.
    // The search keeps a row from being listed twice.
    if (!m_accessoryType) {
        if (std::find(m_array_selectedDic.begin(), m_array_selectedDic.end(), path.row) == m_array_selectedDic.end())
            m_array_selectedDic.push_back(path.row);
        return;
    }
    table.deselectRowAtIndexPath_animated(path, true);
    PushServerMessageInfo& info = m_array[path.row];
    if (!info.read) {
        markRead(info);
        // The row's mark and ground depend on the flag just set. Reloading leaves m_array as it
        // is, so info stays valid for the push below.
        table.reloadData();
    }
    if (navigationController())
        navigationController()->pushViewController_animated(Cell_Set_ServerWeb::initWithCell_Set_ServerWeb(info), true);
}

void Cell_Set_Server_Message::tableView_didDeselectRowAtIndexPath(TableView&, const IndexPath& path) {
    if (m_accessoryType) return;
    m_array_selectedDic.erase(std::remove(m_array_selectedDic.begin(), m_array_selectedDic.end(), path.row),
                              m_array_selectedDic.end());
}

TableViewCellEditingStyle Cell_Set_Server_Message::tableView_editingStyleForRowAtIndexPath(TableView&,
                                                                                         const IndexPath&) {
    return TableViewCellEditingStyle::MultipleSelection;
}

// The edit item's title is itself the state, so whoever changes the title switches the mode and
// has to change m_accessoryType with it. Before viewDidLoad there is no item and the answer is
// false.
bool Cell_Set_Server_Message::inEditMode() const { return m_bar.edit && m_bar.edit->title() == messageui::kDoneTitle; }

void Cell_Set_Server_Message::clickEditButton() {
    if (inEditMode()) {
        leaveEditMode();
        return;
    }
    messageui::showDeleteLook(*m_bar.left);
    messageui::setEdit(m_bar, messageui::kDoneTitle);
    m_accessoryType = false;
    m_table->setEditing_animated(true, true);
    m_table->reloadData();
}

void Cell_Set_Server_Message::leaveEditMode() {
    messageui::showReturnLook(*m_bar.left);
    messageui::setEdit(m_bar, messageui::kEditTitle, !m_array.empty());
    m_accessoryType = true;
    m_array_selectedDic.clear();
    m_table->setEditing_animated(false, true);
}

void Cell_Set_Server_Message::returnCell() {
    if (!inEditMode()) {
        returnLastCell(true);
        return;
    }
    // With nothing selected the delete button just ends edit mode, without a question.
    if (m_array_selectedDic.empty())
        leaveEditMode();
    else
        deleteDataNews();
}

void Cell_Set_Server_Message::returnMaxCell() { MaxReturnCell(true); }

void Cell_Set_Server_Message::deleteDataNews() {
    m_confirm = std::make_shared<AlertView>("", "是否删除？", this, "", std::vector<std::string>{"是", "否"});
    m_confirm->show();
}

void Cell_Set_Server_Message::alertView_clickedButtonAtIndex(AlertView& alert, int index) {
    // Alerts other than the delete confirmation belong to the base class.
    if (&alert != m_confirm.get()) {
        Cell_Set_Base::alertView_clickedButtonAtIndex(alert, index);
        return;
    }
    // Index 0 is "是", the first title given to the alert; another answer leaves messages,
    // selection and edit mode as they are.
    if (index != 0) return;
    PushServerMessageEDB& store = PushServerMessageEDB::Instance();
    // The row numbers hold through the loop because m_array keeps its size and order until
    // readMessages. Marking before deleting takes an unread message out of the unread count.
    for (int row : m_array_selectedDic) {
        if (row < 0 || row >= static_cast<int>(m_array.size())) continue;
        markRead(m_array[row]);
        store.db_del_data(m_array[row]);
    }
    // The fresh list comes first, because leaveEditMode enables the edit item by whether the list
    // is empty; the table reloads last, from the new list.
    readMessages();
    leaveEditMode();
    m_table->reloadData();
}

void Cell_Set_Server_Message::readMessages() {
    m_array = PushServerMessageEDB::Instance().db_get_allInfo();
    // Keeps the current title, as the bar still reads "完成" when this runs after a deletion.
    messageui::setEdit(m_bar, m_bar.edit->title(), !m_array.empty());
}
