// The mark, camera and destination editors: keeping a place as a mark once, edits that
// keep the group and the sync state of a record never sent, the camera's default name
// following its kind and warned of by guidance, the fields' limits, and a store that
// refuses the write.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "EeyeDrive.h"
#include "ToastChecks.h"
#include "UserDataScreenCase.h"
#include "screens/account/FormAboveKeyboard.h"
#include "guide/eeye/RG_EeyeDataManage.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "platform/ui/text/Pasteboard.h"
#include "platform/ui/text/Utf8.h"
#include "screens/favorites/Cell_Set_CollectionEye.h"
#include "screens/favorites/Cell_Set_CollectionMarker.h"
#include "screens/favorites/Cell_Set_EditDestination.h"
#include "screens/favorites/Cell_Set_Speedofeye.h"
#include "screens/favorites/Cell_Src_UserData_ParticularInfo.h"
#include "screens/search/PointDetailScreens.h"
#include "support/locale/CommaLocale.h"
#include "userdata/store/DBManger.h"
#include "userdata/store/UserDataEeyeCache.h"
#include "userdata/store/UserDataHistoryDestManger.h"
#include "userdata/sync/UserDataShareService.h"

namespace pellox::test {
namespace {

// A detail screen showing a place found by a search.
class FoundPlaceCell : public Cell_Src_ParticularInfoBase {
  public:
    tagParticularInfo_t record;
    // The whole record is copied out at every call and info is not checked for null. The values
    // have to be in record before the screen asks for them, so showFoundPlace fills it ahead of
    // the push.
    void setParticularInfo(tagParticularInfo_t* info) override { *info = record; }
};

// Shared steps of the editor cases: put a found place or a stored destination on the navigation
// stack, tap the save button of the editor on top, then read the stores directly. The checks
// compare what the screen shows with what was written, so a save that merely looks right on the
// screen is not enough to pass.
class UserDataEditorsTest : public UserDataScreenCase {
  protected:
    // 首都机场 stored as a destination, its editor pushed.
    std::shared_ptr<Cell_Set_EditDestination> editStoredDestination() {
        UserDataHistoryDestInfo dest;
        dest.name = "首都机场";
        dest.iType = kHistoryDestType;
        dest.stPos = GeoLocation(kBaseLon + 900, kBaseLat);
        dest.time = "1700000000.000000";
        EXPECT_TRUE(UserDataHistoryDestIF::InsertUserData(dest));
        auto editor = CellBase::create<Cell_Set_EditDestination>();
        // The editor starts from the record read back, not from the local dest, whose infoID is
        // not filled in here. Later lookups of the record go by that ID.
        editor->initwithData(UserDataHistoryDestIF::GetUserData()->front());
        push(editor);
        return editor;
    }
    // The position and texts are the same at every call. The first case relies on this twice: the
    // editor must come up with these texts filled in, and keeping the place a second time must be
    // recognised as the same place.
    void showFoundPlace() {
        auto found = CellBase::create<FoundPlaceCell>();
        found->record.particularInfoType = kParticularPoi;
        found->record.labelInfoName = "国家大剧院";
        found->record.labelInfoAdress = "西长安街2号";
        found->record.labelInfoPhone = "01066550000";
        found->record.geo = GeoLocation(kBaseLon, kBaseLat);
        push(found);
    }
    // An ASSERT that fails in here ends this helper and not the test that called it, hence the
    // ASSERT_NO_FATAL_FAILURE around the calls. The button is dereferenced as soon as it is found,
    // so an editor with a saveBtn must be on the screen.
    void tapSave() {
        ASSERT_TRUE(h->tap(*h->findByName("saveBtn")));
        wait();
    }
    // A read that yields no value comes out as an empty list, the same as a store without marks.
    static std::vector<UserDataCollectInf> marks() {
        return UserDataMarkIF::getUserAllMarkData().value_or(std::vector<UserDataCollectInf>{});
    }
    // Makes the store refuse every write from here on.
    static void makeStoreReadOnly() {
        // query_only is a setting of the database connection, not of the file, and it stays until
        // it is switched off. The save under test has to go through this same connection to be
        // refused.
        DBManger::Session s = DBManger::Instance().session();
        ASSERT_EQ(s.db().execSql("PRAGMA query_only = ON;"), 0);
    }
    static void makeStoreWritable() {
        DBManger::Session s = DBManger::Instance().session();
        s.db().execSql("PRAGMA query_only = OFF;");
    }
};

TEST_F(UserDataEditorsTest, AKeptPlaceIsStoredOnceAndItsEditKeepsGroupAndNewState) {
    showFoundPlace();
    // The argument picks what the place is kept as: 0 brings up the mark editor, or reopens the
    // mark when its own detail is showing, and 1 brings up the camera editor. A detail screen has
    // to be on top for it.
    ASSERT_NO_FATAL_FAILURE(keepFromDetail(0));
    auto* editor = topAs<Cell_Set_CollectionMarker>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->m_op(), Cell_Set_CollectionMarker::kAdd);
    EXPECT_NE(h->findByText("收藏标记点"), nullptr);
    ASSERT_NE(editor->nameTextField(), nullptr);
    EXPECT_EQ(editor->nameTextField()->textValue(), "国家大剧院");
    EXPECT_EQ(editor->addressTextField()->textValue(), "西长安街2号");
    // m_name() is the name of the mark's group, not of the mark: 家 for a new one, 公司 further down
    // once the mark has been moved there.
    EXPECT_EQ(editor->m_name(), "家");
    expectNoConflicts();
    // Each entry reads on its title's line, not below it.
    for (ui::TextField* field : {editor->nameTextField(), editor->addressTextField()}) {
        // The field lies two levels below its cell. A field without a parent gives a null cell,
        // which the next check reports instead of crashing.
        auto* cell = dynamic_cast<ui::TableViewCell*>(field->superview() ? field->superview()->superview() : nullptr);
        ASSERT_NE(cell, nullptr) << field->name();
        const ui::Rect title = cell->textLabel()->convertRect_toView(cell->textLabel()->bounds(), nullptr);
        const ui::Rect entry = field->convertRect_toView(field->bounds(), nullptr);
        // Both rectangles were converted to the same outer coordinates, so their vertical centres
        // can be compared although the views have different parents and heights. A title from 100
        // to 120 has its centre at 110; an entry from 95 to 126 has it at 110.5 and still passes,
        // while one set a line lower does not.
        EXPECT_NEAR((title.minY() + title.maxY()) / 2, (entry.minY() + entry.maxY()) / 2, 0.5) << field->name();
    }
    picture("favorites-mark-editor");

    // Taken before the save, because the count may already be above zero. The check afterwards
    // asks for growth, not for an exact number of redraws.
    const int redraws = markRedraws();
    ASSERT_NO_FATAL_FAILURE(tapSave());
    ASSERT_EQ(marks().size(), 1u);
    // A copy, so it stays as first saved while the record changes. Its infoID is the key for every
    // later read and state change in this case.
    const UserDataCollectInf stored = marks().front();
    EXPECT_EQ(stored.name, "国家大剧院");
    EXPECT_EQ(stored.iType, Cell_Set_CollectionMarker::kDefaultGroupType);
    EXPECT_EQ(stored.state, UserDataSyncState::New);
    EXPECT_GT(markRedraws(), redraws) << "the marks layer drawn again";
    EXPECT_NE(dynamic_cast<FoundPlaceCell*>(top()), nullptr) << "the editor left";

    // The same place again: refused, nothing stored.
    ASSERT_NO_FATAL_FAILURE(keepFromDetail(0));
    ASSERT_NO_FATAL_FAILURE(tapSave());
    EXPECT_EQ(toastText(), Cell_Set_CollectionMarker::kExistsToast);
    EXPECT_EQ(marks().size(), 1u);

    // Moved to another group, then edited from its own detail: the group stays, and a mark
    // never sent stays new; once sent, an edit is a change.
    const int32_t officeType = UserDataMarkIF::GetGroupTypeByName("公司");  // a group of every store
    ASSERT_GT(officeType, 0);
    // If both groups had the same number, an edit that put the mark back into the default group
    // would go unnoticed by the iType check below.
    ASSERT_NE(officeType, Cell_Set_CollectionMarker::kDefaultGroupType);
    UserDataCollectInf moved = stored;
    moved.iType = officeType;
    ASSERT_TRUE(UserDataMarkIF::UpdateUserData(moved));
    auto detail = CellBase::create<Cell_Src_UserData_ParticularInfo>();
    detail->initCellWithUserDataInfoID_dataType(stored.infoID, Cell_Src_UserData_ParticularInfo::kMark);
    push(detail);
    struct Edit {
        int32_t before;
        const char* name;
        int32_t after;
    };
    // The three edits run on one record, and each sets its starting state first because the save
    // before it left another. The second round finds New, sets NewSending and must end at New
    // again: a mark whose first sending has not finished counts as never sent. The third starts at
    // InStep and must end at Changed. The names differ so that each save can be told from the one
    // before.
    for (const Edit& e : {Edit{UserDataSyncState::New, "大剧院", UserDataSyncState::New},
                          Edit{UserDataSyncState::NewSending, "大剧院东门", UserDataSyncState::New},
                          Edit{UserDataSyncState::InStep, "大剧院北门", UserDataSyncState::Changed}}) {
        SCOPED_TRACE(e.name);
        ASSERT_TRUE(UserDataMarkIF::UpdateUserDataState_uuID(e.before, stored.infoID));
        ASSERT_NO_FATAL_FAILURE(keepFromDetail(0));
        auto* edit = topAs<Cell_Set_CollectionMarker>();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->m_op(), Cell_Set_CollectionMarker::kEdit);
        EXPECT_EQ(edit->m_name(), "公司");
        edit->nameTextField()->setText(e.name);
        ASSERT_NO_FATAL_FAILURE(tapSave());
        // The edited mark still lies at its own stored position, so the check that refuses a place
        // kept twice must not take the record for its own duplicate.
        EXPECT_NE(toastText(), Cell_Set_CollectionMarker::kExistsToast);
        const auto now = UserDataMarkIF::getUserDataWithInfoID(stored.infoID);
        ASSERT_TRUE(now.has_value());
        EXPECT_EQ(now->name, e.name);
        EXPECT_EQ(now->iType, officeType);
        EXPECT_EQ(now->state, e.after);
        // The next round's keepFromDetail needs this same detail on top again.
        ASSERT_EQ(top(), detail.get());
        EXPECT_EQ(detail->m_stUserDataInfo().labelInfoName, e.name) << "the detail read it again";
    }
    EXPECT_EQ(marks().size(), 1u);
}

// Under a decimal-comma locale a mark edited from its own detail keeps the stores' time
// text with its point, and the sync sends it so.
TEST_F(UserDataEditorsTest, AMarkEditedFromItsDetailKeepsItsTimeTextUnderACommaLocale) {
    // Held until the end of the case, so storing, editing and building the JSON all run under it.
    // Number formatting that follows the locale would turn the time into 1700000000,000000.
    const CommaLocale comma;
    ASSERT_TRUE(CommaLocale::active()) << "the decimal-comma locale is missing: run scripts/setup";
    const UserDataCollectInf stored = storeMark("南门", MarkGroupType::Home, 0);
    // Set to InStep by hand, so that the Changed expected below can come from nothing but the
    // edit.
    ASSERT_TRUE(UserDataMarkIF::UpdateUserDataState_uuID(UserDataSyncState::InStep, stored.infoID));
    auto detail = CellBase::create<Cell_Src_UserData_ParticularInfo>();
    detail->initCellWithUserDataInfoID_dataType(stored.infoID, Cell_Src_UserData_ParticularInfo::kMark);
    push(detail);
    ASSERT_NO_FATAL_FAILURE(keepFromDetail(0));
    auto* edit = topAs<Cell_Set_CollectionMarker>();
    ASSERT_NE(edit, nullptr);
    edit->nameTextField()->setText("南门外");
    ASSERT_NO_FATAL_FAILURE(tapSave());
    const auto now = UserDataMarkIF::getUserDataWithInfoID(stored.infoID);
    ASSERT_TRUE(now.has_value());
    EXPECT_EQ(now->name, "南门外");
    EXPECT_EQ(now->state, UserDataSyncState::Changed);
    EXPECT_EQ(now->time, "1700000000.000000");
    nlohmann::json item;
    // A second path for the same text: the stored time could be right and still be altered on its
    // way into the JSON, so the item is compared as well.
    UserDataShareService::makeupUserDataMarkItem_jsonData(*now, item);
    EXPECT_EQ(item["time"], "1700000000.000000");
}

TEST_F(UserDataEditorsTest, TheCameraNameFollowsItsKindUntilTheUserEditsIt) {
    userEeyeInfo eye;
    eye.name = "";
    eye.code = 2;  // no kind of the list: the first speed limit
    eye.stPos = GeoLocation(kBaseLon + 500, kBaseLat);
    auto editor = CellBase::create<Cell_Set_CollectionEye>();
    editor->initwithData_operate(eye, Cell_Set_CollectionEye::kAdd);
    push(editor);
    EXPECT_EQ(editor->a(), 5);
    ASSERT_NE(editor->eyenameTextField(), nullptr);
    EXPECT_EQ(editor->eyenameTextField()->textValue(), "限速电子眼（40）");
    expectNoConflicts();

    // Opens the list of kinds from the editor, checks it and taps one. index counts the kinds from
    // 1 and the rows count from 0, so pick(7) taps row 6. The editor is captured by reference, so
    // the lambda works on whichever editor the variable holds at the time of the call.
    const auto pick = [&](int index) {
        ASSERT_TRUE(h->tapRow(*editor->m_tableView(), ui::IndexPath{0, 1}));
        wait();
        auto* picker = topAs<Cell_Set_Speedofeye>();
        ASSERT_NE(picker, nullptr);
        int checked = 0;
        for (int row = 0; row < 13; ++row) {
            // The cell is asked of the screen's own row method and not looked up in the table, so
            // rows scrolled out of sight are examined too.
            auto cell = picker->tableView_cellForRowAtIndexPath(*picker->m_tableView(), ui::IndexPath{0, row});
            if (cell->accessoryType() == ui::TableViewCellAccessoryType::Checkmark) {
                ++checked;
                EXPECT_EQ(row + 1, editor->a());
            }
        }
        // Without this count a list with no check mark at all would pass, since the comparison
        // inside the loop runs just for marked rows.
        EXPECT_EQ(checked, 1);
        expectNoConflicts();
        picture("favorites-camera-kinds");
        ASSERT_TRUE(h->tapRow(*picker->m_tableView(), ui::IndexPath{0, index - 1}));
        wait();
        ASSERT_EQ(top(), editor.get());
    };
    ASSERT_NO_FATAL_FAILURE(pick(7));
    EXPECT_EQ(editor->eyenameTextField()->textValue(), "限速电子眼（60）") << "the default followed";
    // The name in the field is now itself a default, the one for 60. The editor has to recognise
    // it as such and replace it, not treat it as something the user typed.
    ASSERT_NO_FATAL_FAILURE(pick(2));
    EXPECT_EQ(editor->eyenameTextField()->textValue(), "闯红灯电子眼");
    // Back to the speed kind, because the stored values, the guidance prompt and the picture that
    // follow all belong to the 60 limit.
    ASSERT_NO_FATAL_FAILURE(pick(7));
    picture("favorites-camera-editor");

    ASSERT_NO_FATAL_FAILURE(tapSave());
    const auto stored = UserDataEeyeIF::GetUserData(kAllEeyeCodes);
    ASSERT_TRUE(stored && stored->size() == 1u);
    // A reference into stored, which lives to the end of the case. The drive and the last loop
    // both still use it.
    const userEeyeInfo& saved = stored->front();
    EXPECT_EQ(saved.name, "限速电子眼（60）");
    // The kind is stored as a code and a speed, not as its place in the list: the seventh kind
    // becomes code 4 with speed 60.
    EXPECT_EQ(saved.code, 4);
    EXPECT_EQ(saved.speed, 60);
    EXPECT_EQ(saved.category, "eeye");
    EXPECT_FLOAT_EQ(saved.dir, -1.0f);
    EXPECT_EQ(saved.state, UserDataSyncState::New);

    // Route guidance reads it and warns of it on a drive north past it.
    {
        RG_Eeye guidance(folder_.file(RG_EeyeDataManage::kFileName));
        eeyetest::WarningLog log;
        guidance.getEeyeBaseInfo();
        guidance.setGuideHost(&log);
        guidance.setMatchModeReaderForTest([] { return 0; });
        // Guidance is handed nothing by the editor. It learns of the camera through this read,
        // which therefore has to come after the save and before the first position of the drive.
        guidance.getUserDataFromeEDB();
        // d is the distance left to the camera, and the sign tells the side. At 600 the vehicle is
        // 600 away in direction 180, at 0 it is on the camera, at -20 it is 20 beyond in direction
        // 0, with abs keeping the distance positive. From 600 down to -300 in steps of 20 that
        // makes 46 positions.
        for (int d = 600; d >= -300; d -= 20) {
            const UFOPlainInfo ufo = eeyetest::vehicle(eeyetest::moved(saved.stPos, d >= 0 ? 180 : 0, std::abs(d)),
                                                       0, 15.0f, 1);
            ASSERT_EQ(0, guidance.guideEntry_guideFlag(&ufo, true));
        }
        const std::vector<std::string> prompts = log.prompts();
        ASSERT_FALSE(prompts.empty());
        EXPECT_NE(prompts.front().find("您添加的超速照相,限速60公里"), std::string::npos) << prompts.front();
        guidance.joinDownload();
    }

    // A name of the user's own stays whatever the kind; an edit never renames.
    for (const int op : {Cell_Set_CollectionEye::kAdd, Cell_Set_CollectionEye::kEdit}) {
        auto again = CellBase::create<Cell_Set_CollectionEye>();
        again->initwithData_operate(saved, op);
        push(again);
        // pick reads this variable, so it must point at the editor just pushed; otherwise the
        // lambda would look at the earlier one, which is no longer on top.
        editor = again;
        editor->eyenameTextField()->setText("东门测速");
        ASSERT_NO_FATAL_FAILURE(pick(3));
        EXPECT_EQ(editor->eyenameTextField()->textValue(), "东门测速") << op;
        navi_->popViewControllerAnimated(false);
        wait();
    }
}

TEST_F(UserDataEditorsTest, TheFieldsKeepTheirLimits) {
    showFoundPlace();
    ASSERT_NO_FATAL_FAILURE(keepFromDetail(0));
    auto* editor = topAs<Cell_Set_CollectionMarker>();
    ASSERT_NE(editor, nullptr);
    // One step per case: the text put in beforehand, the selection as start and length, one input
    // and the text expected. {30, 0} is a caret after the thirtieth character and {0, 2} selects
    // the first two. The field pointers belong to the one editor that stays up for the whole
    // table.
    struct Case {
        const char* what;
        ui::TextField* field;
        std::string text;
        ui::TextRange selection;
        enum { Type, Delete, Paste } action;
        std::string input;
        std::string expected;
    };
    const std::string name30(30, 'a');
    // 18 letters and two Chinese characters make 20 characters but 24 bytes in UTF-8, so the two
    // ways of counting give different results here.
    const std::string address20 = std::string(18, 'b') + "路口";  // characters, not bytes
    const std::string phone11 = "13800138000";
    // Together the cases pin down when an input is refused: the field is already full and nothing
    // is selected. Replacing two of 30 characters with one leaves 29 and is taken. The length
    // after the input is not what counts: 25 characters plus a paste of nine give 34, and all of
    // them stay.
    const Case cases[] = {
        {"name full: typing refused", editor->nameTextField(), name30, {30, 0}, Case::Type, "x", name30},
        {"name full: deletion taken", editor->nameTextField(), name30, {30, 0}, Case::Delete, "", name30.substr(0, 29)},
        {"name full: a selection replaced", editor->nameTextField(), name30, {0, 2}, Case::Type, "z",
         "z" + name30.substr(2)},
        {"name short: a paste taken whole", editor->nameTextField(), std::string(25, 'a'), {25, 0}, Case::Paste,
         "国家大剧院东门入口", std::string(25, 'a') + "国家大剧院东门入口"},
        {"address full in characters", editor->addressTextField(), address20, {20, 0}, Case::Type, "x", address20},
        {"address short", editor->addressTextField(), "长安街", {3, 0}, Case::Type, "1", "长安街1"},
        {"phone full", editor->phoneTextField(), phone11, {11, 0}, Case::Type, "1", phone11},
        {"phone full: deletion", editor->phoneTextField(), phone11, {11, 0}, Case::Delete, "", phone11.substr(0, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.field, nullptr);
        c.field->setText(c.text);
        // The focus comes before the input, because h->type and h->deleteBackward name no field
        // and act on the focused one. It is given up again at the end of the round, so the next
        // case starts with its own field.
        ASSERT_TRUE(c.field->becomeFirstResponder());
        c.field->setSelectedRange(c.selection);
        switch (c.action) {
            case Case::Type: h->type(c.input); break;
            case Case::Delete: h->deleteBackward(); break;
            case Case::Paste:
                ui::Pasteboard::generalPasteboard().setString(c.input);
                EXPECT_TRUE(c.field->pasteText());
                break;
        }
        EXPECT_EQ(c.field->textValue(), c.expected);
        c.field->resignFirstResponder();
    }
}

TEST_F(UserDataEditorsTest, AStoreThatRefusesTheWriteKeepsTheEditorAndTheRecord) {
    UserDataHistoryDestInfo dest;
    dest.name = "首都机场";
    dest.iType = kHistoryDestType;
    dest.stPos = GeoLocation(kBaseLon + 900, kBaseLat);
    dest.time = "1700000000.000000";
    // Starting in step makes the state a witness for the three saves that follow: it must still be
    // InStep after a save without changes and become Changed after the first one that really
    // writes a new name.
    dest.state = UserDataSyncState::InStep;
    ASSERT_TRUE(UserDataHistoryDestIF::InsertUserData(dest));
    const auto all = UserDataHistoryDestIF::GetUserData();
    ASSERT_TRUE(all && all->size() == 1u);
    // A copy taken before any editor opens. Both destination editors below start from it, and its
    // infoID finds the record again after every save.
    const UserDataHistoryDestInfo stored = all->front();

    // Saved without a change: nothing to send.
    auto editor = CellBase::create<Cell_Set_EditDestination>();
    editor->initwithData(stored);
    push(editor);
    EXPECT_EQ(editor->nameTextField()->textValue(), "首都机场");
    expectNoConflicts();
    ASSERT_NO_FATAL_FAILURE(tapSave());
    EXPECT_NE(top(), editor.get());
    EXPECT_EQ(UserDataHistoryDestIF::getUserDataWithInfoID(stored.infoID)->state, UserDataSyncState::InStep);

    // A refused write: the toast, the editor stays with what was typed, the record unchanged.
    editor = CellBase::create<Cell_Set_EditDestination>();
    editor->initwithData(stored);
    push(editor);
    editor->nameTextField()->setText("首都机场T3");
    // The name is typed first and the store is closed for the one tap, then opened again before
    // the checks. The same editor has to save successfully further down, which a store still
    // read-only would prevent.
    makeStoreReadOnly();
    ASSERT_NO_FATAL_FAILURE(tapSave());
    makeStoreWritable();
    EXPECT_EQ(toastText(), "保存失败");
    EXPECT_EQ(top(), editor.get());
    EXPECT_EQ(editor->nameTextField()->textValue(), "首都机场T3");
    EXPECT_EQ(UserDataHistoryDestIF::getUserDataWithInfoID(stored.infoID)->name, "首都机场");

    // The return key of the phone field saves; the sent record is now a change.
    ASSERT_TRUE(editor->phoneTextField()->becomeFirstResponder());
    editor->textFieldShouldReturn(*editor->phoneTextField());  // the number pad has no return key
    wait();
    EXPECT_NE(top(), editor.get());
    const auto saved = UserDataHistoryDestIF::getUserDataWithInfoID(stored.infoID);
    EXPECT_EQ(saved->name, "首都机场T3");
    EXPECT_EQ(saved->state, UserDataSyncState::Changed);

    // An empty name is refused, the editor stays.
    auto mark = CellBase::create<Cell_Set_CollectionMarker>();
    // A default record has no name, so the tap right after the push meets the empty field without
    // any typing.
    mark->initwithData_operate(UserDataCollectInf{}, Cell_Set_CollectionMarker::kAdd);
    push(mark);
    ASSERT_NO_FATAL_FAILURE(tapSave());
    EXPECT_EQ(toastText(), "名称不能为空");
    EXPECT_EQ(top(), mark.get());
}

// A name of nothing but blanks, ASCII or the input method's full-width ones, is an empty
// name: a place kept as a mark or as a camera is refused with "名称不能为空", nothing is
// stored and the editor stays with what was typed, on either screen's height. A name
// with blanks around it is kept without them.
TEST_F(UserDataEditorsTest, ABlankNameIsRefusedAndNothingIsStored) {
    const auto cameras = [] { return UserDataEeyeIF::GetUserData(16).value_or(std::vector<userEeyeInfo>{}); };
    // Types over the field's whole text, as a user selecting it all would.
    const auto retype = [this](ui::TextField& field, const std::string& text) {
        ASSERT_TRUE(h->tap(field));
        ASSERT_TRUE(field.isFirstResponder());
        // Selections count characters, so the end comes from utf8Length and not from the byte
        // size. With everything selected, the typed text replaces the old even in a field that is
        // at its limit.
        field.setSelectedRange({0, ui::utf8Length(field.textValue())});
        ASSERT_TRUE(h->type(text));
    };
    for (const bool tall : {false, true}) {
        SCOPED_TRACE(tall ? "568 high" : "480 high");
        // The first round runs at the height the fixture starts with. For the second the map
        // screen is started again after the switch, so the screens of that round are put up at the
        // new height.
        if (tall) {
            useTallScreen();
            startMapScreen();
        }
        // The mixed name matters for the order of trimming: if full-width blanks were stripped
        // first and ASCII ones after, one full-width blank would be left over and the name would
        // pass as not empty.
        for (const std::string blank : {"   ", "\u3000\u3000", " \u3000 "}) {
            SCOPED_TRACE("\"" + blank + "\"");
            showFoundPlace();
            ASSERT_NO_FATAL_FAILURE(keepFromDetail(0));
            auto* mark = topAs<Cell_Set_CollectionMarker>();
            ASSERT_NE(mark, nullptr);
            ASSERT_NO_FATAL_FAILURE(retype(*mark->nameTextField(), blank));
            // A second field gets new text too, so that the check after the refusal shows the
            // whole form was kept and not just the name.
            ASSERT_NO_FATAL_FAILURE(retype(*mark->addressTextField(), "西长安街二号"));
            ASSERT_NO_FATAL_FAILURE(tapSave());
            EXPECT_EQ(toastText(), "名称不能为空");
            EXPECT_EQ(top(), mark) << "the editor stays";
            EXPECT_EQ(mark->nameTextField()->textValue(), blank);
            EXPECT_EQ(mark->addressTextField()->textValue(), "西长安街二号");
            EXPECT_TRUE(marks().empty());
            navi_->popViewControllerAnimated(false);
            wait();

            ASSERT_NO_FATAL_FAILURE(keepFromDetail(1));
            auto* eye = topAs<Cell_Set_CollectionEye>();
            ASSERT_NE(eye, nullptr);
            ASSERT_NO_FATAL_FAILURE(retype(*eye->eyenameTextField(), blank));
            ASSERT_NO_FATAL_FAILURE(tapSave());
            EXPECT_EQ(toastText(), "名称不能为空");
            EXPECT_EQ(top(), eye) << "the editor stays";
            EXPECT_EQ(eye->eyenameTextField()->textValue(), blank);
            EXPECT_TRUE(cameras().empty());
            picture(tall ? "favorites-camera-blank-name-568" : "favorites-camera-blank-name-480");
            // The first pop takes away the camera editor, the second the found place below it. The
            // next blank name then starts from the same stack instead of piling up screens.
            navi_->popViewControllerAnimated(false);
            wait();
            navi_->popViewControllerAnimated(false);
            wait();
        }
    }
    showFoundPlace();
    ASSERT_NO_FATAL_FAILURE(keepFromDetail(0));
    auto* mark = topAs<Cell_Set_CollectionMarker>();
    ASSERT_NE(mark, nullptr);
    ASSERT_NO_FATAL_FAILURE(retype(*mark->nameTextField(), "\u3000国家大剧院 "));
    ASSERT_NO_FATAL_FAILURE(tapSave());
    ASSERT_EQ(marks().size(), 1u);
    EXPECT_EQ(marks().front().name, "国家大剧院");
    // The successful save closed the mark editor, so the found place is on top again and can be
    // kept as a camera without being pushed anew.
    ASSERT_NO_FATAL_FAILURE(keepFromDetail(1));
    auto* eye = topAs<Cell_Set_CollectionEye>();
    ASSERT_NE(eye, nullptr);
    // The trailing tab shows that blanks are more than the two kinds of space; it has to go as
    // well, while the characters between stay untouched.
    ASSERT_NO_FATAL_FAILURE(retype(*eye->eyenameTextField(), " 路口测速\t"));
    ASSERT_NO_FATAL_FAILURE(tapSave());
    ASSERT_EQ(cameras().size(), 1u);
    EXPECT_EQ(cameras().front().name, "路口测速");

    // A stored destination: the same rule, the record unchanged.
    const auto editor = editStoredDestination();
    // The mirror of the mixed name above: stripping ASCII blanks first and full-width ones after
    // would leave the single space in the middle.
    ASSERT_NO_FATAL_FAILURE(retype(*editor->nameTextField(), "\u3000 \u3000"));
    ASSERT_NO_FATAL_FAILURE(tapSave());
    EXPECT_EQ(toastText(), "名称不能为空");
    EXPECT_EQ(top(), editor.get());
    EXPECT_EQ(UserDataHistoryDestIF::GetUserData()->front().name, "首都机场");
}

// The blank name's toast keeps clear of the editor's fields and their rows, whether the
// keyboard was up when 保存 was tapped or not, on both heights.
TEST_F(UserDataEditorsTest, TheRefusalsToastKeepsClearOfTheFields) {
    // Serves the mark and the destination editor alike, since their fields go by the same names.
    // It expects one of them on top and leaves it there for the caller to pop.
    const auto expectClear = [this](bool keyboardUp) {
        SCOPED_TRACE(keyboardUp ? "saved with the keyboard up" : "saved with the keyboard down");
        ui::View* comment = h->findByName("textViewComment");
        ASSERT_NE(comment, nullptr);
        dynamic_cast<ui::TextField&>(*h->findByName("nameTextField")).setText("  ");
        // The tap on the comment brings the keyboard up in both variants; the variant without it
        // then ends the editing. The keyboard-down form has thus been through the same movement
        // before it is measured.
        ASSERT_TRUE(h->tap(*comment));
        if (!keyboardUp) h->window().endEditing(true);
        // Runs the clock past the keyboard's and the scrolling's animation with 50 ms to spare.
        // Measured earlier, the rows would still be moving and their distance to the toast would
        // mean nothing.
        h->advance(ui::kKeyboardAnimationMs + ui::kScrollAnimationMs + 50);
        ASSERT_EQ(keyboardUp, ui::Keyboard::isVisible(h->window()));
        ASSERT_NO_FATAL_FAILURE(tapSave());
        ASSERT_EQ(toastText(), "名称不能为空");
        std::vector<const ui::View*> views;
        for (const char* name : {"nameTextField", "addressTextField", "phoneTextField", "textViewComment", "m_naviBar"})
            views.push_back(h->findByName(name));
        EXPECT_TRUE(toastClearOf(withTheirRows(views)));
        // The toast is one shared object and the text is the same in every round, so one left
        // standing could satisfy the next round's check without a new refusal.
        Toast::getToastObject()->removeToast();
    };
    for (const bool tall : {false, true}) {
        SCOPED_TRACE(tall ? "568 high" : "480 high");
        if (tall) {
            useTallScreen();
            startMapScreen();
        }
        for (const bool keyboardUp : {false, true}) {
            showFoundPlace();
            ASSERT_NO_FATAL_FAILURE(keepFromDetail(0));
            ASSERT_NE(topAs<Cell_Set_CollectionMarker>(), nullptr);
            ASSERT_NO_FATAL_FAILURE(expectClear(keyboardUp));
            navi_->popViewControllerAnimated(false);
            wait();
            navi_->popViewControllerAnimated(false);
            wait();
            // This editor is pushed straight onto the screen the round began with, with no detail
            // below it, so one pop is enough here where the mark needs two.
            editStoredDestination();
            ASSERT_NO_FATAL_FAILURE(expectClear(keyboardUp));
            navi_->popViewControllerAnimated(false);
            wait();
        }
    }
}

// Each editor's fields above the keyboard on both heights, the rows moving under the bar
// with its 保存, which stays, and the wheel bringing each of its rows there in its turn.
TEST_F(UserDataEditorsTest, EachEditorsFieldStaysAboveTheKeyboardUnderAStillTitleBar) {
    const std::vector<const char*> bar = {"m_naviBar", "returnBtn", "saveBtn"};
    const std::vector<const char*> fields = {"nameTextField", "addressTextField", "phoneTextField", "textViewComment"};
    std::vector<const char*> markRows = fields;
    // A copy of the fields with the group's row put in fourth, between phone and comment. The row
    // can be scrolled to but takes no typing, so it is in the list of reachable rows and not among
    // the fields that get the keyboard. fields itself stays at four for the destination editor.
    markRows.insert(markRows.begin() + 3, "groupRow");
    const auto each = [&fields](const std::vector<const char*>& reachable) {
        std::vector<FormField> form;
        for (const char* field : fields) form.push_back({field, {}, reachable});
        return form;
    };
    const std::vector<FormField> mark = each(markRows), place = each(fields);
    for (const bool tall : {false, true}) {
        SCOPED_TRACE(tall ? "568 high" : "480 high");
        if (tall) {
            useTallScreen();
            startMapScreen();
        }
        // Goes into the picture's name, so the tall round does not write over the pictures of the
        // low one.
        const std::string height = tall ? "-tall" : "";
        showFoundPlace();
        ASSERT_NO_FATAL_FAILURE(keepFromDetail(0));
        ASSERT_NE(topAs<Cell_Set_CollectionMarker>(), nullptr);
        for (const FormField& f : mark)
            ASSERT_NO_FATAL_FAILURE(expectFormAboveKeyboard(*h, bar, f, "favorites-mark-keyboard" + height));
        navi_->popViewControllerAnimated(false);
        wait();
        ASSERT_NO_FATAL_FAILURE(keepFromDetail(1));
        ASSERT_NE(topAs<Cell_Set_CollectionEye>(), nullptr);
        // The camera form has a single text field. Its second row, the kind, opens a list instead
        // of taking text, but must still be reachable above the keyboard.
        ASSERT_NO_FATAL_FAILURE(expectFormAboveKeyboard(*h, bar, {"eyenameTextField", {}, {"eyenameTextField", "typeRow"}}));
        navi_->popViewControllerAnimated(false);
        wait();

        editStoredDestination();
        for (const FormField& f : place) ASSERT_NO_FATAL_FAILURE(expectFormAboveKeyboard(*h, bar, f));
        navi_->popViewControllerAnimated(false);
        wait();
    }
}

}  // namespace
}  // namespace pellox::test
