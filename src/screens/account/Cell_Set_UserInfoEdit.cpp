/*
 * Edits the user's profile in a table of seven entries: four typed in text fields, the city picked
 * on another screen, the sex from two rows that unfold in the table, the birthday from a date
 * panel that slides up. The values wait in m_arrContents and leave it when saving, which checks
 * them, stores the profile locally and then uploads it or marks it as changed. Keyboard, date
 * panel and sex choices exclude one another, so the handlers close the others before opening one.
 * Row numbers shift by two while the choices are open.
 */
#include "screens/account/Cell_Set_UserInfoEdit.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>

#include "engine/events/EventIds.h"
#include "guide/area/AreaGuide.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/controls/DatePicker.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "platform/ui/text/Utf8.h"
#include "screens/framework/UILib_UIDef.h"
#include "screens/search/Cell_Src_City_Change.h"
#include "screens/search/SearchScreenParts.h"
#include "userdata/account/LoginUserInfo.h"
#include "userdata/account/UserQJService.h"
#include "userdata/sync/Login.h"
#include "userdata/sync/UserServiceData.h"

using namespace pellox::ui;

namespace {

constexpr double kProfileRowHeight = 40;
constexpr int kCallerProfile = 6;
// Used when neither the chosen city nor the located area brings a code.
constexpr int32_t kDefaultCityCode = 110000;
// Typing limits by entry, in the order of the titles below; 0 means not limited and stands at
// city, sex and birthday, which have no field.
constexpr size_t kMost[Cell_Set_UserInfoEdit::kEntries] = {30, 0, 0, 0, 20, 11, 60};
const Color kValueColor{0.2f, 0.3f, 0.52f, 1};
// The order must match the Entry values, since with the choices closed a row number is cast
// straight to an entry.
const std::vector<std::string> kClosedTitles = {"昵称", "城市", "性别", "生日", "QQ", "手机号", "新浪微博"};

using Days = std::chrono::duration<int64_t, std::ratio<86400>>;

// "yyyy-MM-dd" as seconds since 1970 (UTC midnight); none for another text.
std::optional<double> secondsOfDate(const std::string& text) {
    int y = 0, m = 0, d = 0;
    char tail = 0;
    // The trailing %c catches leftovers: "2024-1-15x" is ten characters long but yields four
    // values and is refused.
    if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3) return std::nullopt;
    const std::chrono::year_month_day day{std::chrono::year(y), std::chrono::month(static_cast<unsigned>(m)),
                                          std::chrono::day(static_cast<unsigned>(d))};
    // Refuses days that the calendar lacks, such as "2023-02-30". A real one counts whole days:
    // "1970-01-02" is day 1 and gives 86400, and dates before 1970 come out negative.
    if (!day.ok()) return std::nullopt;
    return static_cast<double>(std::chrono::sys_days(day).time_since_epoch().count()) * 86400.0;
}

std::string dateOfSeconds(double seconds) {
    // Rounds down and not toward zero, so that times before 1970 keep their day: -1 second belongs
    // to 1969-12-31, where cutting off the fraction would give 1970-01-01.
    const std::chrono::sys_days days{std::chrono::floor<Days>(std::chrono::duration<double>(seconds))};
    const std::chrono::year_month_day day{days};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()), static_cast<unsigned>(day.month()),
                  static_cast<unsigned>(day.day()));
    return text;
}

}  // namespace

// The table and the fields hold this screen as their delegate and may be kept alive by other
// owners, so they are detached before it goes.
Cell_Set_UserInfoEdit::~Cell_Set_UserInfoEdit() {
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
    for (auto& f : m_fields)
        if (f) f->setDelegate(nullptr);
}

// Starts with the choices and the date panel closed and takes a working copy of the user's values;
// edits change this copy until the profile is saved.
void Cell_Set_UserInfoEdit::initMemberVal() {
    Cell_Set_UserBase::initMemberVal();
    m_iCityCode = kDefaultCityCode;
    m_arrTitles = kClosedTitles;
    m_bIsShowSelectSex = false;
    m_birthday = false;
    m_lineIndex = 0;
    // The order of the values must follow Entry, because they are read and written by entry from
    // here on.
    LoginUserInfo& user = LoginUserInfo::Instance();
    m_arrContents = {user.nickName(), user.residence(), user.sex(), user.birthday(),
                     user.qq(),       user.mobile(),    user.weiBo()};
}

void Cell_Set_UserInfoEdit::viewDidLoad() {
    Cell_Set_UserBase::viewDidLoad();
    const Rect content = contentFrame();
    const struct {
        Entry entry;
        int kind;
        const char* name;
        const char* placeholder;
    } kTyped[] = {{kNick, 0, "nickNameField", "输入昵称"},
                  {kQQ, 5, "qqField", "输入QQ号"},
                  {kMobile, 6, "mobileField", "输入手机号"},
                  {kWeiBo, 3, "weiboField", "输入微博号"}};
    // Only these four entries get a field. The slots of city, sex and birthday stay null, and that
    // null is how the cells and readFields() tell picked values from typed ones.
    for (const auto& t : kTyped) {
        auto f = textFieldWithType_placeholder(t.kind, t.placeholder);
        f->setName(t.name);
        f->setTag(t.entry + 1);
        f->setText(m_arrContents[t.entry]);
        f->setFont(Font::systemFont(16));
        f->setTextColor(kValueColor);
        f->setTextAlignment(TextAlignment::Right);
        f->setClearButtonMode(TextFieldViewMode::Always);
        // The weibo field is the last one and its return key saves, hence Done.
        f->setReturnKeyType(t.entry == kWeiBo ? ReturnKeyType::Done : ReturnKeyType::Next);
        f->setDelegate(this);
        m_fields[t.entry] = std::move(f);
    }
    m_tableView = std::make_shared<TableView>(Rect(0, content.origin.y, content.size.width, content.size.height),
                                              TableViewStyle::Grouped);
    m_tableView->setName("m_tableView");
    m_tableView->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
    m_tableView->setRowHeight(kProfileRowHeight);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    // The field being typed in scrolls above the keyboard under the bar, which stays.
    m_tableView->setFormArea(true);
    view()->addSubview(m_tableView);
    view()->setBackgroundColor(m_tableView->backgroundColor());
    // In the title bar, where the keyboard never covers it.
    m_saveBtn = addBarButton("saveuserinfoBtn", "保存", [this] { saveuserinfo(); });
}

void Cell_Set_UserInfoEdit::bindME() {
    Cell_Set_UserBase::bindME();
    // Carries on a city choice that had to wait for the area table: the event leads to the same
    // openCityChoice() as the tap does.
    SubscribeEvent_usEventID(EVENT_ID_CITY_CODE_UPDATED, [this](const auto&) { dealCityCodeUpdataFinish(); });
}

// The date panel is made here and not with the other views, so code that can run earlier tests
// m_popView and m_datePicker for null.
void Cell_Set_UserInfoEdit::fristInCell() {
    Cell_Set_UserBase::fristInCell();
    createDatePicker();
}

// Coming back from another screen, takes over the city picked there. An empty name means that
// nothing was picked, and the old city stays.
void Cell_Set_UserInfoEdit::notFirstInCell() {
    Cell_Set_UserBase::notFirstInCell();
    const std::string name = cityNameSet();
    if (name.empty()) return;
    m_arrContents[kCity] = name;
    // The city is row 1 whether or not the sex choices are open, as they unfold below it.
    if (m_tableView) m_tableView->reloadRowsAtIndexPaths_withRowAnimation({IndexPath{0, 1}}, TableViewRowAnimation::None);
}

bool Cell_Set_UserInfoEdit::shouldAutorotateToInterfaceOrientation(int orientation) {
    // The panel's place was worked out from the height before the turn, so it is put away rather
    // than moved.
    hideDatePanelIfShown();
    view()->endEditing(true);
    if (m_tableView) m_tableView->setContentOffset_animated(Point(0, 0), true);
    return Cell_Set_UserBase::shouldAutorotateToInterfaceOrientation(orientation);
}

// Null for city, sex and birthday, which are not typed.
TextField* Cell_Set_UserInfoEdit::fieldOf(Entry entry) const { return m_fields[entry].get(); }

Cell_Set_UserInfoEdit::Entry Cell_Set_UserInfoEdit::entryOfRow(int row) const {
    // The open choices take rows 3 and 4, so row 5 is entry 3 (birthday) and row 8 is entry 6
    // (weibo). Rows 3 and 4 themselves must be sorted out by the caller first, or they would pass
    // for birthday and QQ.
    if (m_bIsShowSelectSex && row >= 5) return static_cast<Entry>(row - 2);
    return static_cast<Entry>(row);
}

// --- city ------------------------------------------------------------------------------------

void Cell_Set_UserInfoEdit::dealChangeCity() {
    // The same flag goes to this call and to areaTableReady(), which is what ties a waiting tap to
    // the later event.
    searchui::openAreaChoiceWhenReady(*this, m_bCityCodeUpdata, 0, [this] { openCityChoice(); });
}

void Cell_Set_UserInfoEdit::dealCityCodeUpdataFinish() {
    searchui::areaTableReady(*this, m_bCityCodeUpdata, [this] { openCityChoice(); });
}

void Cell_Set_UserInfoEdit::openCityChoice() {
    // The shared pick is emptied before the screen opens, so that leaving it without a choice
    // reads as an empty name in cityNameSet() and not as the pick of an earlier visit.
    setAnimation_subType(5, 0);
    *UILib_UIDef::changeUserEditCity() = UICityInfo{};
    pushToViewController_animated(Cell_Src_City_Change::initWithCell_City_Change_cityCode(kCallerProfile, m_iCityCode),
                                  false);
}

// Returns the picked city's name, or an empty text when there is none, and updates m_iCityCode
// along the way.
std::string Cell_Set_UserInfoEdit::cityNameSet() {
    const UICityInfo& chosen = *UILib_UIDef::changeUserEditCity();
    // The name is a fixed array; strnlen stops at its end even when no terminator fits in.
    const std::string name(chosen.name, strnlen(chosen.name, sizeof chosen.name));
    if (name.empty()) return {};
    if (chosen.code != 0) {
        m_iCityCode = chosen.code;
    } else {
        // A pick without a code keeps its name and borrows the code of the located area, or the
        // default when that is 0 as well.
        stAreaInfo_t area;
        LocationService::GetAreaInf(&area);
        m_iCityCode = area.iClassCode != 0 ? area.iClassCode : kDefaultCityCode;
    }
    return name;
}

// --- sex and birthday --------------------------------------------------------------------------

void Cell_Set_UserInfoEdit::selectSexCellData(int row) { showSexChoices(true, row); }

void Cell_Set_UserInfoEdit::noSelectSexCellData(int row) { showSexChoices(false, row); }

// Opens or closes the two choice rows under the given row. Callers must ask for a real change:
// closing what is already closed would delete two rows that belong to other entries.
void Cell_Set_UserInfoEdit::showSexChoices(bool open, int row) {
    // Flag and titles change before the table is touched, because it takes its row count from the
    // titles: 7 closed, 9 open.
    m_bIsShowSelectSex = open;
    m_arrTitles = kClosedTitles;
    if (open) {
        // The choices are plain titles, moved to the right by leading blanks; m_marker decides
        // between 63 and 101 of them.
        const std::string pad(m_marker ? 63 : 101, ' ');
        // The titles go in at index 3, which fits the rows inserted below only when row is 2, the
        // sex row.
        m_arrTitles.insert(m_arrTitles.begin() + 3, {pad + "男", pad + "女"});
    }
    if (!m_tableView) return;
    const std::vector<IndexPath> choices = {IndexPath{0, row + 1}, IndexPath{0, row + 2}};
    m_tableView->beginUpdates();
    if (open) {
        m_tableView->insertRowsAtIndexPaths_withRowAnimation(choices, TableViewRowAnimation::Middle);
    } else {
        m_tableView->deleteRowsAtIndexPaths_withRowAnimation(choices, TableViewRowAnimation::Middle);
    }
    m_tableView->endUpdates();
    // The sex row leaves out its value while the choices are open, so it has to be drawn again
    // after each change.
    m_tableView->reloadRowsAtIndexPaths_withRowAnimation({IndexPath{0, row}}, TableViewRowAnimation::None);
}

void Cell_Set_UserInfoEdit::createDatePicker() {
    // The panel waits just below the screen until the birthday row asks for it.
    const double width = view()->bounds().size.width;
    m_popView = std::make_shared<View>(Rect(0, Screen::bounds().size.height, width, kPanelHeight));
    m_popView->setName("m_popView");
    m_popView->setAutoresizingMask(kFlexibleWidth);
    m_toolbar = std::make_shared<Actor_PopView>(Rect(0, 0, width, Actor_PopView::kHeight));
    m_toolbar->setName("m_toolbar");
    // shared_from_this() requires that the screen is already owned by a shared_ptr.
    m_toolbar->setDelegate(std::dynamic_pointer_cast<Cell_Set_UserInfoEdit>(shared_from_this()));
    m_popView->addSubview(m_toolbar);
    m_datePicker = std::make_shared<DatePicker>(
        Rect(0, Actor_PopView::kHeight, width, kPanelHeight - Actor_PopView::kHeight));
    m_datePicker->setName("m_datePicker");
    m_datePicker->setAutoresizingMask(kFlexibleWidth);
    m_datePicker->setDatePickerMode(DatePickerMode::Date);
    // Both date helpers count in UTC. With another offset the picker could show or return the
    // neighbouring day.
    m_datePicker->setTimeZoneOffset(0);
    m_datePicker->setMinimumDate(secondsOfDate("1900-01-01"));
    const double now = static_cast<double>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
    // The upper end is the moment the panel is made, so that no birthday lies in the future.
    m_datePicker->setMaximumDate(now);
    m_popView->addSubview(m_datePicker);
    m_popView->setHidden(true);
    view()->addSubview(m_popView);
}

// Slides the panel out when hide is true and in when it is false, resizing the form along with it.
// Does nothing before the panel exists.
void Cell_Set_UserInfoEdit::datePickerViewAnimation(bool hide) {
    if (!m_popView) return;
    // Set ahead of the animation, since fitFormToPanel() reads it to find where the form should
    // end.
    m_birthday = !hide;
    const double top = hide ? Screen::bounds().size.height : shownPanelTop();
    if (!hide) {
        // Shown before the move starts, or the slide would not be seen.
        m_popView->setHidden(false);
        view()->bringSubviewToFront(m_popView.get());
    }
    std::weak_ptr<ViewController> weak = weak_from_this();
    // The animated block captures local values by reference and therefore has to run before this
    // call returns. In it the panel moves first, because the form is then fitted to the panel's
    // new top.
    View::animateWithDuration(
        kPanelSeconds,
        [&] {
            m_popView->setFrame(Rect(0, top, view()->bounds().size.width, kPanelHeight));
            fitFormToPanel();
        },
        [weak](bool) {
            // Out of sight below the screen, out of reach too; unless it was asked back meanwhile.
            auto self = std::dynamic_pointer_cast<Cell_Set_UserInfoEdit>(weak.lock());
            if (self && !self->m_birthday) self->m_popView->setHidden(true);
        });
}

// From the screen's height, so that the chosen row and the rows below it show on either
// screen and in either orientation.
double Cell_Set_UserInfoEdit::shownPanelTop() {
    return view()->bounds().size.height - Actor_PopView::kHeight - m_datePicker->frame().size.height;
}

void Cell_Set_UserInfoEdit::fitFormToPanel() {
    // The form ends where the shown panel begins, so that no row lies under it.
    if (!m_tableView) return;
    const Rect form = m_tableView->frame();
    // With the panel away the form reaches down to the view's bottom again.
    const double bottom = m_birthday ? m_popView->frame().origin.y : view()->bounds().size.height;
    // Never below zero: a form at 44 and a panel top at 40 give a height of 0, not -4.
    m_tableView->setFrame(Rect(form.origin.x, form.origin.y, form.size.width, std::max(0.0, bottom - form.origin.y)));
}

// The test makes this free to call from any handler: without a shown panel no animation starts.
void Cell_Set_UserInfoEdit::hideDatePanelIfShown() {
    if (m_birthday) datePickerViewAnimation(true);
}

void Cell_Set_UserInfoEdit::afterPanel(std::function<void()> action) {
    // Waits as long as the slide takes, so the action starts when the panel has arrived or gone.
    m_delayTimer = pellox::foundation::Timer::scheduledTimer(kPanelSeconds, false, std::move(action));
}

void Cell_Set_UserInfoEdit::showDatePanel() {
    view()->endEditing(true);
    // An empty or unreadable birthday leaves the picker on the date it has.
    if (const auto date = secondsOfDate(m_arrContents[kBirthday]); date && m_datePicker) m_datePicker->setDate(*date);
    datePickerViewAnimation(false);
    // Done after the panel call, which has shortened the form to end at the panel's top; scrolling
    // to the bottom position then puts the birthday row right above the panel. That row is 3, or 5
    // with the choices open.
    if (m_tableView)
        m_tableView->scrollToRowAtIndexPath_atScrollPosition_animated(IndexPath{0, m_bIsShowSelectSex ? 5 : 3},
                                                                      TableViewScrollPosition::Bottom, true);
}

// Steps from the birthday back to the sex row: the panel leaves first, then the choices open.
void Cell_Set_UserInfoEdit::goLastItem(Actor_PopView&) {
    datePickerViewAnimation(true);
    m_lineIndex = 2;
    afterPanel([this] {
        // Tested when the timer fires and not before, as the choices may have been opened during
        // the wait.
        if (!m_bIsShowSelectSex) selectSexCellData(m_lineIndex);
    });
}

void Cell_Set_UserInfoEdit::goNextItem(Actor_PopView&) {
    datePickerViewAnimation(true);
    // The QQ row may have lain under the panel: its field is in the window once the row shows.
    if (m_tableView) {
        m_tableView->scrollToRowAtIndexPath_atScrollPosition_animated(IndexPath{0, kQQ}, TableViewScrollPosition::None,
                                                                      false);
        m_tableView->layoutIfNeeded();
    }
    // The panel is already marked as hidden, so the field's begin-editing handler does not start a
    // second slide.
    m_fields[kQQ]->becomeFirstResponder();
}

// The one toolbar action that takes over the picker's date; stepping to the previous or next item
// leaves the birthday as it was.
void Cell_Set_UserInfoEdit::operationFinish(Actor_PopView&) {
    datePickerViewAnimation(true);
    if (m_datePicker) m_arrContents[kBirthday] = dateOfSeconds(m_datePicker->date());
    if (m_tableView) m_tableView->reloadRowsAtIndexPaths_withRowAnimation({IndexPath{0, 3}}, TableViewRowAnimation::None);
}

// --- the form ---------------------------------------------------------------------------------

int Cell_Set_UserInfoEdit::tableView_numberOfRowsInSection(TableView&, int) {
    return static_cast<int>(m_arrTitles.size());
}

std::string Cell_Set_UserInfoEdit::tableView_titleForHeaderInSection(TableView&, int) {
    return "峦汐号:  " + LoginUserInfo::Instance().userAccount().value_or("");
}

std::shared_ptr<TableViewCell> Cell_Set_UserInfoEdit::tableView_cellForRowAtIndexPath(TableView&, const IndexPath& path) {
    // A fresh cell is made for each request. Typed text survives that because the field itself
    // lives on in m_fields and is just placed into the new cell.
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Value1, std::string());
    cell->textLabel()->setFont(Font::systemFont(15));
    cell->textLabel()->setText(m_arrTitles[static_cast<size_t>(path.row)]);
    cell->detailTextLabel()->setFont(Font::systemFont(15));
    cell->detailTextLabel()->setTextColor(kValueColor);
    // Must come before entryOfRow(), which has no entry for the two choice rows; they show a title
    // and nothing else.
    const bool choice = m_bIsShowSelectSex && (path.row == 3 || path.row == 4);
    if (choice) return cell;
    const Entry entry = entryOfRow(path.row);
    if (entry != kCity) cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    if (entry == kCity) cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    if (const auto& f = m_fields[entry]) {
        // Sized to the cell as made; it follows the cell's width as the table sets it.
        f->setFrame(Rect(80, 10, cell->contentView()->bounds().size.width - 84, 25));
        f->setAutoresizingMask(kFlexibleWidth);
        cell->contentView()->addSubview(f);
    } else if (!(entry == kSex && m_bIsShowSelectSex)) {
        cell->detailTextLabel()->setText(m_arrContents[entry]);
    }
    return cell;
}

void Cell_Set_UserInfoEdit::tableView_didSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    view()->endEditing(true);
    table.deselectRowAtIndexPath_animated(path, false);
    if (m_bIsShowSelectSex && (path.row == 3 || path.row == 4)) {
        // Closes the choices before the new value is set, so the reload in there still draws the
        // old sex; the reload below shows the new one. path keeps the number of the tapped row, 3
        // or 4.
        noSelectSexCellData(2);
        m_arrContents[kSex] = path.row == 3 ? "男" : "女";
        table.reloadRowsAtIndexPaths_withRowAnimation({IndexPath{0, 2}}, TableViewRowAnimation::None);
        return;
    }
    switch (entryOfRow(path.row)) {
        case kCity:
            hideDatePanelIfShown();
            view()->endEditing(true);
            // Folded before leaving, so that the form is in its plain seven-row state when the
            // user returns.
            if (m_bIsShowSelectSex) noSelectSexCellData(2);
            dealChangeCity();
            break;
        case kSex: {
            m_lineIndex = 2;
            // Remembered first, because hiding the panel clears m_birthday.
            const bool panelShown = m_birthday;
            hideDatePanelIfShown();
            view()->endEditing(true);
            // Reads the flag when it runs, which may be after the panel's slide, and so turns
            // around the state of that moment.
            const auto flip = [this] { showSexChoices(!m_bIsShowSelectSex, m_lineIndex); };
            if (panelShown) afterPanel(flip);
            else flip();
            break;
        }
        case kBirthday:
            if (m_bIsShowSelectSex) {
                // The choices close (the panel is never shown with them); the panel follows.
                noSelectSexCellData(2);
                afterPanel([this] { showDatePanel(); });
                break;
            }
            // A second tap on the birthday row puts the panel away and keeps the stored date.
            if (m_birthday) {
                view()->endEditing(true);
                datePickerViewAnimation(true);
            } else {
                showDatePanel();
            }
            break;
        default:
            break;
    }
}

// Dragging the form dismisses whatever input is open, panel or keyboard.
void Cell_Set_UserInfoEdit::scrollViewWillBeginDragging(ScrollView&) {
    hideDatePanelIfShown();
    view()->endEditing(true);
}

bool Cell_Set_UserInfoEdit::textField_shouldChangeCharactersInRange_replacementString(TextField& field, TextRange range,
                                                                                      const std::string& replacement) {
    // The index is the entry, shared by fields and limits. Entries without a field hold null and
    // cannot match a real field's address.
    for (size_t i = 0; i < kEntries; ++i)
        if (&field == m_fields[i].get() && kMost[i] > 0) return fitsLimit(field, range, replacement, kMost[i]);
    return true;
}

// Typing closes the two other inputs, so the rows are back in their plain order while a field is
// edited.
void Cell_Set_UserInfoEdit::textFieldDidBeginEditing(TextField&) {
    hideDatePanelIfShown();
    if (m_bIsShowSelectSex) noSelectSexCellData(2);
}

// Return leads on from the nickname to the city choice, from QQ to weibo, and from weibo to
// saving.
bool Cell_Set_UserInfoEdit::textFieldShouldReturn(TextField& field) {
    if (&field == m_fields[kNick].get()) {
        field.resignFirstResponder();
        dealChangeCity();
    } else if (&field == m_fields[kQQ].get()) {
        m_fields[kWeiBo]->becomeFirstResponder();
    } else if (&field == m_fields[kWeiBo].get()) {
        field.resignFirstResponder();
        saveUserInfo();
    }
    return true;
}

// --- saving -----------------------------------------------------------------------------------

void Cell_Set_UserInfoEdit::readFields() {
    // Only typed entries are read; city, sex and birthday were put into m_arrContents when they
    // were picked.
    for (size_t i = 0; i < kEntries; ++i)
        if (m_fields[i]) m_arrContents[i] = m_fields[i]->textValue();
}

// Checks the values, stores them locally and then either uploads them or marks them for later. The
// first failed check is shown and ends the attempt with nothing stored.
void Cell_Set_UserInfoEdit::saveUserInfo() {
    hideDatePanelIfShown();
    view()->endEditing(true);
    // Must precede the checks, as m_arrContents does not follow the typing.
    readFields();
    const char* refusal = nullptr;
    // Saved as typed, inner and outer blanks too; only a nickname of nothing but blanks is refused.
    if (isBlankText(m_arrContents[kNick])) refusal = "昵称不能为空";
    else if (!m_arrContents[kQQ].empty() && !checkQQ(m_arrContents[kQQ])) refusal = "QQ号格式不正确";
    else if (!m_arrContents[kMobile].empty() && !checkPhoneNumber(m_arrContents[kMobile])) refusal = "手机号格式不正确";
    if (refusal) {
        showToast_gravity(refusal, kBottomGravity);
        return;
    }
    LoginUserInfo& user = LoginUserInfo::Instance();
    const int32_t state = user.userLogined();
    // Without a user there is no account to store the profile under.
    if (state == UserLoginState::Nobody) return;
    const OptText account = user.userAccount();
    UserMsgInfo profile;
    profile.setNickName(m_arrContents[kNick]);
    profile.setResidence(m_arrContents[kCity]);
    profile.setSex(m_arrContents[kSex]);
    profile.setBirthday(m_arrContents[kBirthday]);
    profile.setMobile(m_arrContents[kMobile]);
    profile.setWeiBo(m_arrContents[kWeiBo]);
    profile.setQq(m_arrContents[kQQ]);
    profile.setQjAccount(account);
    profile.setInfoType(std::string("base"));
    takeProfile(profile);
    UserServiceData& store = UserServiceData::Instance();
    // Stored before the login state decides on sending, so an edit made offline is kept too.
    store.setUserAccountMangerInfo(profile);
    if (state != UserLoginState::Online) {
        showToast_gravity(kOfflineText, kBottomGravity);
        // Offline, the profile is marked as changed instead of being sent, and a login is started.
        if (account) store.setUserAccountMangerInfoState_state(*account, UserServiceState::Changed);
        Login::Instance().LoginActiveNoTimer();
        return;
    }
    upload(profile);
}

// Sends the profile under a dialog and shows the answer as a toast; the stored state is Sending
// until the reply is settled.
void Cell_Set_UserInfoEdit::upload(const UserMsgInfo& profile) {
    const std::string account = profile.qjAccount().value_or("");
    UserServiceData::Instance().setUserAccountMangerInfoState_state(account, UserServiceState::Sending);
    creatDialog_message_title_type(kSaveDialogId, "", "信息提交中...", kDialogWait);
    // The request runs on after the caller's profile is gone, so it works on a copy. Request and
    // settling share that copy, and what is settled is exactly what was handed to the service.
    auto sent = std::make_shared<UserMsgInfo>(profile);
    callAccountService(
        [sent](RespondMsgInfo& reply) { UserQJService::setUserMsgInfo_returnMsg(sent.get(), &reply); },
        [this](const RespondMsgInfo& reply) {
            cancelDialog();
            showToast_gravity(messageOf(reply), kBottomGravity);
        },
        [sent](const RespondMsgInfo& reply, int32_t renewal) { settleProfileUpload(*sent, reply, renewal); });
}
