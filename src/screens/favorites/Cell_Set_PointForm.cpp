/*
 * Builds the form shared by the point editors: a table with name, address and phone rows, any
 * extra rows of the derived form, and a comment box in a second section. A derived form loads a
 * record with fillFrom, collects the entries with takeInto and ends with finishSave. Fields are
 * made when their row is first asked for, so m_arrSection1Contexts holds the texts until then and
 * both directions have to cope with a missing field. Once made, fields and comment box are kept
 * and placed into each newly built cell, which preserves typed text across reloads.
 */
#include "screens/favorites/Cell_Set_PointForm.h"

#include "engine/geo/SysFlags.h"
#include "platform/ui/Label.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "platform/ui/text/Utf8.h"
#include "screens/favorites/UserDataEditing.h"
#include "userdata/store/UserPointRecord.h"

using namespace pellox::ui;

namespace {

// A field's tag is this base plus its row, which stays clear of the comment's 20 as long as rows
// are below 10.
constexpr int kFieldTagBase = 10;
constexpr int kCommentTag = 20;
// The field width is the cell's content width less 54, so from x 50 it ends 4 short of the right
// edge: a width of 320 gives a field of 266 ending at 316.
constexpr double kFieldX = 50;
constexpr double kFieldHeight = 25;

}  // namespace

// The table, fields and comment box are shared objects that may outlive the form, so each is made
// to forget it. Otherwise a late callback would reach a destroyed object.
Cell_Set_PointForm::~Cell_Set_PointForm() {
    if (m_tableView_) {
        m_tableView_->setDataSource(nullptr);
        m_tableView_->setDelegate(nullptr);
    }
    for (auto& f : m_fields)
        if (f) f->setDelegate(nullptr);
    if (m_textViewComment) m_textViewComment->setDelegate(nullptr);
}

void Cell_Set_PointForm::viewDidLoad() {
    Cell_Set_Base::viewDidLoad();
    View& root = *view();
    m_naviItem = favorites::addEditorBar(root, formTitle(), [this] { dealReturn(); }, [this] { savetext(); });
    // Read before the table is created, because the row count and the row titles come from this
    // list.
    m_titles = sectionTitles();
    m_tableView_ = favorites::addFormTable(root, this, this);

    const double width = m_tableView_->bounds().size.width;
    // Created here and not with its cell, so that fillFrom can set the description before the
    // comment row is ever shown. This frame is provisional; the cell sets the final one.
    m_textViewComment = std::make_shared<TextView>(Rect(5, 5, width - 10, 150));
    m_textViewComment->setName("textViewComment");
    m_textViewComment->setTag(kCommentTag);
    m_textViewComment->setFont(Font::systemFont(15));
    m_textViewComment->setTextColor(favorites::kEntryColour);
    m_textViewComment->setAutoresizingMask(kFlexibleWidth);
    m_textViewComment->setDelegate(this);
}

void Cell_Set_PointForm::viewWillAppear(bool animated) {
    Cell_Set_Base::viewWillAppear(animated);
    // Cells are built anew, while the fields and their typed text carry over.
    if (m_tableView_) m_tableView_->reloadData();
}

bool Cell_Set_PointForm::shouldAutorotateToInterfaceOrientation(int orientation) {
    // Ends text entry whenever a rotation is asked about, whatever the answer turns out to be.
    view()->endEditing(true);
    return Cell_Set_Base::shouldAutorotateToInterfaceOrientation(orientation);
}

void Cell_Set_PointForm::fillFrom(const UserPointRecord& record) {
    // An empty stored name leaves the name row as it is, while an empty address or phone does
    // clear its row.
    if (!record.name.empty()) m_arrSection1Contexts[kNameRow] = record.name;
    m_arrSection1Contexts[kAddressRow] = record.Address;
    m_arrSection1Contexts[kPhoneRow] = record.phone;
    // Rows not yet shown have no field; makeField gives them the same texts later.
    for (int row : {kNameRow, kAddressRow, kPhoneRow})
        if (m_fields[row]) m_fields[row]->setText(m_arrSection1Contexts[row]);
    if (m_textViewComment) m_textViewComment->setText(record.appraise);
}

// Copies the entries into record, or returns false with record untouched when there is no name.
// Fields of the record that the form does not show keep their values, so callers pass in a copy of
// the stored record.
bool Cell_Set_PointForm::takeInto(UserPointRecord& record) {
    // Kept without the blanks around it, as the group and track names are: a name that
    // differs by them alone would read as the same name twice in a list.
    const std::string name =
        trimmedBlanks(nameTextField() ? nameTextField()->textValue() : m_arrSection1Contexts[kNameRow]);
    if (name.empty()) {
        showToast(favorites::kEmptyNameToast);
        return false;
    }
    // Only the name is trimmed; address and phone are taken as typed, or from the held texts if
    // their row was never shown.
    const auto text = [this](int row) {
        return m_fields[row] ? m_fields[row]->textValue() : m_arrSection1Contexts[row];
    };
    record.name = name;
    record.Address = text(kAddressRow);
    record.phone = text(kPhoneRow);
    record.appraise = m_textViewComment ? m_textViewComment->textValue() : record.appraise;
    return true;
}

// Leaves the form only when the store took the record. On a failure the form stays open with the
// entries, so the user can try again.
void Cell_Set_PointForm::finishSave(bool stored) {
    if (!stored) {
        showToast(favorites::kSaveFailedToast);
        return;
    }
    returnLastCell(true);
}

// --- table -----------------------------------------------------------------------------------

int Cell_Set_PointForm::tableView_numberOfRowsInSection(TableView&, int section) {
    // The titles decide the number of rows, so a derived form that lists more titles must also
    // supply those rows through extraRow.
    return section == 0 ? static_cast<int>(m_titles.size()) : 1;
}

std::shared_ptr<TextField> Cell_Set_PointForm::makeField(int row) {
    auto field = textFieldWithType_placeholder(row == kPhoneRow ? 1 : 0, "");
    field->setName(row == kNameRow ? "nameTextField" : row == kAddressRow ? "addressTextField" : "phoneTextField");
    field->setTag(kFieldTagBase + row);
    // Matches textFieldShouldReturn, where the first two fields move on to the next and the phone
    // field ends the entry.
    field->setReturnKeyType(row == kPhoneRow ? ReturnKeyType::Done : ReturnKeyType::Next);
    field->setTextAlignment(TextAlignment::Right);
    field->setFont(Font::systemFont(15));
    field->setTextColor(favorites::kEntryColour);
    field->setDelegate(this);
    // Brings in what fillFrom stored before this field existed.
    field->setText(m_arrSection1Contexts[row]);
    return field;
}

std::shared_ptr<TableViewCell> Cell_Set_PointForm::tableView_cellForRowAtIndexPath(TableView& table,
                                                                                  const IndexPath& path) {
    if (path.section == 1) {
        auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "comment");
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        // Fitted to the new cell's width, as the box was first sized from the table.
        m_textViewComment->setFrame(Rect(5, 5, cell->contentView()->bounds().size.width - 10, 150));
        cell->contentView()->addSubview(m_textViewComment);
        return cell;
    }
    // Rows after the phone belong to the derived form, which may return no cell, hence the check
    // before styling it.
    if (path.row > kPhoneRow) {
        auto cell = extraRow(table, path.row);
        if (cell) cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        return cell;
    }
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "field");
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    cell->textLabel()->setText(m_titles[path.row]);
    cell->textLabel()->setFont(Font::systemFont(15));
    cell->textLabel()->setTextColor(blackColor());
    // A reference into the array, so a field created here is kept and found again by the next
    // reload.
    auto& field = m_fields[path.row];
    if (!field) field = makeField(path.row);
    // On the row's middle, as its title: the entry reads on the title's line.
    field->setFrame(Rect(kFieldX, (kFieldRowHeight - kFieldHeight) / 2, cell->contentView()->bounds().size.width - 54,
                         kFieldHeight));
    cell->contentView()->addSubview(field);
    return cell;
}

double Cell_Set_PointForm::tableView_heightForRowAtIndexPath(TableView&, const IndexPath& path) {
    return path.section == 0 ? kFieldRowHeight : kCommentRowHeight;
}

double Cell_Set_PointForm::tableView_heightForHeaderInSection(TableView&, int section) {
    return section == 1 ? kCommentHeaderHeight : 10;
}

std::shared_ptr<View> Cell_Set_PointForm::tableView_viewForHeaderInSection(TableView&, int section) {
    // The field section has a header height of 10 but no view, which leaves just a gap.
    if (section != 1) return nullptr;
    auto header = std::make_shared<View>(Rect(0, 0, 320, kCommentHeaderHeight));
    auto label = std::make_shared<Label>(Rect(10, 0, 100, 20));
    label->setName("commentHeader");
    label->setText("描述");
    label->setFont(Font::systemFont(15));
    label->setTextColor(favorites::kEntryColour);
    label->setBackgroundColor(clearColor());
    header->addSubview(label);
    return header;
}

// Saves the typed texts before the keyboard is closed, so the held copies are current while the
// rows scroll.
void Cell_Set_PointForm::scrollViewWillBeginDragging(ScrollView&) {
    for (int row : {kNameRow, kAddressRow, kPhoneRow})
        if (m_fields[row]) m_arrSection1Contexts[row] = m_fields[row]->textValue();
    view()->endEditing(true);
}

// --- text ------------------------------------------------------------------------------------

bool Cell_Set_PointForm::textField_shouldChangeCharactersInRange_replacementString(TextField& field, TextRange range,
                                                                                    const std::string& replacement) {
    // Each of the three fields has its own limit in kMost. Any other field that reports here, such
    // as one from an extra row, is accepted without a limit.
    for (int row : {kNameRow, kAddressRow, kPhoneRow})
        if (&field == m_fields[row].get()) return Cell_Set_Base::fitsLimit(field, range, replacement, kMost[row]);
    return true;
}

// Return leads from name to address to phone. If the next field has not been made yet, the focus
// stays where it is.
bool Cell_Set_PointForm::textFieldShouldReturn(TextField& field) {
    if (&field == nameTextField()) {
        if (addressTextField()) addressTextField()->becomeFirstResponder();
    } else if (&field == addressTextField()) {
        if (phoneTextField()) phoneTextField()->becomeFirstResponder();
    } else if (&field == phoneTextField()) {
        // Focus is given up before phoneReturned, because a derived form may save and leave the
        // screen there, as the destination editor does.
        field.resignFirstResponder();
        phoneReturned();
    }
    return true;
}
