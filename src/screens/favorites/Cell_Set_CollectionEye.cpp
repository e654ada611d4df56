/*
 * A form that adds a camera or edits a stored one, with a name field and a row for the kind.
 * initwithData_operate must run before the view loads, because the title and the starting kind
 * come from it. The kind is an index reached through m_a, which the kind picker also receives. The
 * name lives in m_nameEntry between two builds of the field, as the row makes a new text field
 * each time it is built. savetext joins both into a record and inserts or updates it.
 */
#include "screens/favorites/Cell_Set_CollectionEye.h"

#include "platform/ui/Label.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "platform/ui/text/Utf8.h"
#include "screens/favorites/Cell_Set_Speedofeye.h"
#include "screens/favorites/EeyeTypes.h"
#include "screens/favorites/UserDataEditing.h"

using namespace pellox::ui;

// The table and the field may outlive this screen, so their pointers back to it are cleared.
Cell_Set_CollectionEye::~Cell_Set_CollectionEye() {
    if (m_tableView_) {
        m_tableView_->setDataSource(nullptr);
        m_tableView_->setDelegate(nullptr);
    }
    if (m_eyenameTextField) m_eyenameTextField->setDelegate(nullptr);
}

// Takes an index from 0 while the type table counts from 1: index 0 reads type 1.
int32_t Cell_Set_CollectionEye::returnCode(int index0) { return favorites::eeyeType(index0 + 1).code; }

int32_t Cell_Set_CollectionEye::returnSpeed(int index0) { return favorites::eeyeType(index0 + 1).speed; }

void Cell_Set_CollectionEye::initwithData_operate(const userEeyeInfo& eye, int operation) {
    m_info_ = eye;
    m_op = operation;
}

void Cell_Set_CollectionEye::viewDidLoad() {
    Cell_Set_Base::viewDidLoad();
    View& root = *view();
    const char* title = m_op == kAdd ? "收藏电子眼" : m_op == kEdit ? "编辑电子眼" : "";
    m_naviItem = favorites::addEditorBar(root, title, [this] { dealReturn(); }, [this] { savetext(); });
    m_bIsChangFileText_ = false;
    m_nameEntry = kDefaultName;
    *m_a = favorites::eeyeTypeIndex(m_info_.code, m_info_.speed);
    m_tableView_ = favorites::addFormTable(root, this, this);
}

// An edited camera keeps its stored name, or kDefaultName if that is empty. A new one starts with
// the default name of its kind.
void Cell_Set_CollectionEye::fristInCell() {
    Cell_Set_Base::fristInCell();
    if (m_op == kEdit) {
        if (!m_info_.name.empty()) m_nameEntry = m_info_.name;
    } else {
        m_nameEntry = favorites::eeyeType(*m_a).defaultName;
    }
}

// If a new camera still has the default name of its old kind, picking another kind swaps in that
// kind's default. A typed name is kept, and so is any name in edit mode.
void Cell_Set_CollectionEye::notFirstInCell() {
    Cell_Set_Base::notFirstInCell();
    // A default name follows the kind; a name of the user's own stays.
    if (m_op == kAdd && m_bIsChangFileText_) m_nameEntry = favorites::eeyeType(*m_a).defaultName;
}

void Cell_Set_CollectionEye::viewWillAppear(bool animated) {
    Cell_Set_Base::viewWillAppear(animated);
    // Rebuilds both rows, which brings in the kind just picked and puts m_nameEntry into a fresh
    // field.
    if (m_tableView_) m_tableView_->reloadData();
}

void Cell_Set_CollectionEye::viewWillDisappear(bool animated) {
    if (m_eyenameTextField) {
        const std::string typed = m_eyenameTextField->textValue();
        // Compared before the picker can change the kind, so the flag tells whether the name is
        // still the default of the kind it was shown with. An index outside the table leaves the
        // flag alone.
        if (*m_a >= 1 && *m_a <= favorites::kEeyeTypeCount)
            m_bIsChangFileText_ = typed == favorites::eeyeType(*m_a).defaultName;
        // What the user typed comes back from the kind list with the screen.
        m_nameEntry = typed;
    }
    Cell_Set_Base::viewWillDisappear(animated);
}

bool Cell_Set_CollectionEye::shouldAutorotateToInterfaceOrientation(int orientation) {
    view()->endEditing(true);
    return Cell_Set_Base::shouldAutorotateToInterfaceOrientation(orientation);
}

int Cell_Set_CollectionEye::tableView_numberOfRowsInSection(TableView&, int) { return 2; }

std::shared_ptr<TableViewCell> Cell_Set_CollectionEye::tableView_cellForRowAtIndexPath(TableView&,
                                                                                      const IndexPath& path) {
    const std::string caption = favorites::eeyeType(*m_a).caption;
    if (path.row == 0) {
        auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "Cell_SetEditMark_Cell");
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        cell->textLabel()->setText("名称");
        cell->textLabel()->setFont(Font::systemFont(15));
        cell->textLabel()->setTextColor(blackColor());
        // The previous field is detached before it is replaced, so it can no longer report to this
        // screen.
        if (m_eyenameTextField) m_eyenameTextField->setDelegate(nullptr);
        m_eyenameTextField = textFieldWithType_placeholder(0, "");
        m_eyenameTextField->setName("eyenameTextField");
        m_eyenameTextField->setTag(kNameFieldTag);
        // Ends 4 points before the right edge: in a row 320 wide the field is 266 wide and runs
        // from 50 to 316.
        m_eyenameTextField->setFrame(Rect(50, 8, cell->contentView()->bounds().size.width - 54, 25));
        m_eyenameTextField->setTextAlignment(TextAlignment::Right);
        m_eyenameTextField->setFont(Font::systemFont(15));
        m_eyenameTextField->setReturnKeyType(ReturnKeyType::Next);
        m_eyenameTextField->setTextColor(favorites::kEntryColour);
        m_eyenameTextField->setDelegate(this);
        m_eyenameTextField->setText(m_nameEntry);
        cell->contentView()->addSubview(m_eyenameTextField);
        return cell;
    }
    return favorites::choiceRow("typeRow", "类型", caption);
}

void Cell_Set_CollectionEye::pushTypePicker() {
    auto picker = CellBase::create<Cell_Set_Speedofeye>();
    // The picker gets the pointer itself, so a choice made there is seen here through *m_a.
    picker->initWithSpeedofeye(m_a);
    pushToViewController_animated(picker, true);
}

void Cell_Set_CollectionEye::tableView_didSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    table.deselectRowAtIndexPath_animated(path, false);
    if (path.row == 1) pushTypePicker();
}

void Cell_Set_CollectionEye::scrollViewWillBeginDragging(ScrollView&) {
    // Kept before the drag, because a name row rebuilt while scrolling takes its text from
    // m_nameEntry.
    if (m_eyenameTextField) m_nameEntry = m_eyenameTextField->textValue();
    view()->endEditing(true);
}

// The return key leads on to the kind, the form's second row.
bool Cell_Set_CollectionEye::textFieldShouldReturn(TextField& field) {
    field.resignFirstResponder();
    pushTypePicker();
    return true;
}

void Cell_Set_CollectionEye::savetext() {
    view()->endEditing(true);
    // Without the blanks around it, as every record's name.
    const std::string name = trimmedBlanks(m_eyenameTextField ? m_eyenameTextField->textValue() : m_nameEntry);
    if (name.empty()) {
        showToast(favorites::kEmptyNameToast);
        return;
    }
    // Starts from the record given at init, so fields the form does not show keep their values.
    userEeyeInfo eye = m_info_;
    eye.name = name;
    // The 1 taken off here is added back by returnCode and returnSpeed, so the type looked up is
    // *m_a itself.
    eye.code = returnCode(*m_a - 1);
    eye.speed = returnSpeed(*m_a - 1);
    eye.dir = -1.0f;
    eye.category = UserDataCategory::Eeye;
    bool stored = false;
    // An edited record keeps its time and is marked as changed; a new one gets the current time
    // and is marked as new.
    if (m_op == kEdit) {
        eye.state = UserDataSyncState::Changed;
        stored = UserDataEeyeIF::UpdateUserData(eye);
    } else {
        eye.time = favorites::nowStamp();
        eye.state = UserDataSyncState::New;
        stored = UserDataEeyeIF::InsertUserData(eye);
    }
    // The screen stays open with its entries, so the user can try again.
    if (!stored) {
        showToast(favorites::kSaveFailedToast);
        return;
    }
    returnLastCell(true);
}
