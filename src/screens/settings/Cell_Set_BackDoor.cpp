/*
 * Fills two tables from lists that are built before the view exists. initMemberVal loads the
 * configuration text and pairs each title with its value, one pair to a section of the information
 * table; viewDidLoad then lays out the controls and makes this screen the data source and delegate
 * of both tables. Control events and taps go through a replaceable set of functions to the engine,
 * or as single bits to DebugInfo, and a tap in the switch table reloads it to show the result. The
 * recording and playing flags are static, so a new instance of the screen starts from the state
 * the last one left.
 */
#include "screens/settings/Cell_Set_BackDoor.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/config/Config.h"
#include "engine/config/ConfigScramble.h"
#include "engine/diag/DebugInfo.h"
#include "guide/server/RGServer.h"
#include "matching/service/RoadMatchingService.h"
#include "overlay/facade/MapInterface.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "platform/ui/text/TextView.h"
#include "screens/framework/UILib_Common.h"
#include "screens/framework/UILib_RM.h"
#include "search/codetables/CodeTableStore.h"
#include "search/codetables/UICityCode.h"

using namespace pellox::ui;

namespace {

constexpr const char* kChannel = "91";
constexpr double kSwitchRowHeight = 30;
constexpr double kHeaderHeight = 30;

// What the testers last asked for, kept outside the screen object: viewDidLoad sets the recording
// switch from it, and the first row of the switch table takes its wording from it.
struct LogFlags {
    bool recording = false;
    bool playing = false;
};
LogFlags& logFlags() {
    static LogFlags flags;
    return flags;
}

Cell_Set_BackDoor::EngineCalls defaultCalls() {
    Cell_Set_BackDoor::EngineCalls calls;
    calls.clearViewData = &MapInterface::clearViewData;
    calls.clearMMData = &RoadMatchingService::ckearMMData;
    calls.clearEyeData = &RGServer::clearDownRGEyeeData;
    calls.startPlayLog = &RoadMatchingService::startPlayLog;
    calls.closePlayLog = &RoadMatchingService::closePlayLog;
    calls.startSaveLog = [] { return UILib_RM::Instance().UILib_MM_StartSaveMMLog(); };
    calls.stopSaveLog = [] { return UILib_RM::Instance().UILib_MM_StopSaveMMLog(); };
    return calls;
}
// The set is built from the defaults on first use. A replacement takes over whole, so it has to
// fill every member that a handler uses: calling an empty std::function throws
// std::bad_function_call.
Cell_Set_BackDoor::EngineCalls& calls() {
    static Cell_Set_BackDoor::EngineCalls c = defaultCalls();
    return c;
}

// The file's text for the screen: UTF-8 as it is, else read as GB18030; empty when missing.
std::string readText(const std::string& path, bool unscramble) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bytes = bytes.c_str();  // text ends at an embedded zero byte
    // Unscrambling comes before the encoding test, because the scrambled bytes say nothing about
    // the encoding of the real text.
    if (unscramble) Cell_Set_BackDoor::fileUnEncrypt_encryptFlag(bytes, "@!");
    UILib_Common& common = UILib_Common::Instance();
    if (auto utf8 = common.charToNSString(bytes.c_str())) return *utf8;
    return common.changeUnicodeToUTF8(bytes.c_str());
}

void toggleDraw(int bit) { DebugInfo::setDrawDebugInfoType(bit); }
void toggleSave(int bit) { DebugInfo::setSaveDrawDebugInfoType(bit); }

}  // namespace

void Cell_Set_BackDoor::setEngineCalls(EngineCalls c) { calls() = std::move(c); }
// Returns a copy, so a caller can keep the present set and put it back later with setEngineCalls.
Cell_Set_BackDoor::EngineCalls Cell_Set_BackDoor::engineCalls() { return calls(); }
bool Cell_Set_BackDoor::logRecording() { return logFlags().recording; }
bool Cell_Set_BackDoor::logPlaying() { return logFlags().playing; }
// Clears the flags alone. No engine call is made, so this does not end a recording or a playback
// that is running.
void Cell_Set_BackDoor::resetLogFlags() { logFlags() = LogFlags{}; }

// Both tables hold this screen as data source and delegate through a plain pointer, so they are
// released before the members go. If the view never loaded, both pointers passed here are null.
Cell_Set_BackDoor::~Cell_Set_BackDoor() {
    releaseSetTable(m_infoTable.get());
    releaseSetTable(m_switchTable.get());
}

// The assignments start every list afresh, and the version calls after them append a title and a
// value together. That keeps m_arrTitle and m_arrContext equal in length, which the table methods
// rely on, and makes the call order the section order. Calling a version method again on its own
// would add its sections a second time.
void Cell_Set_BackDoor::initMemberVal() {
    Cell_Set_Base::initMemberVal();
    m_arrTitle = {"产品Key", "渠道"};
    // A null key becomes an empty value: its section keeps the header, but the row gets no height.
    const char* key = UPF_Config_GetServiceKey();
    m_arrContext = {key ? key : "", kChannel};
    m_arrTitle2 = {"显示开关", "记录开关"};
    m_arrContext2 = {"播放log", "清除数据", "显示view 预取信息", "显示MM 预取信息"};
    m_arrContext21 = {"显示调试信息", "记录VIEW预取矩形", "记录MM预取矩形"};
    setConfigTextView();
    getBundleVersionInfo();
    getEDBVersionInfo();
    getVersionInfoFromPAK();
    getVersionInfoFromEDB();
}

void Cell_Set_BackDoor::viewDidLoad() {
    Cell_Set_Base::viewDidLoad();
    view()->setBackgroundColor(Color::rgb(0x2B2F36));
    m_titleBar = SetTitleBar::make(*view(), "调试", [this] { dealReturnBtn(); });
    const double width = view()->bounds().size.width;
    const double height = view()->bounds().size.height;
    double y = SetTitleBar::kHeight + 6;

    auto recordLabel = std::make_shared<Label>(Rect(8, y, 68, 30));
    recordLabel->setName("m_switchLabel");
    recordLabel->setText("记录日志");
    recordLabel->setTextColor(Color::rgb(0xFFFFFF));
    recordLabel->setFont(Font::systemFont(14));
    view()->addSubview(recordLabel);
    m_switch_ = std::make_shared<Switch>(Rect(78, y + 1, 79, 27));
    m_switch_->setName("m_switch");
    // Set before the target is added, so showing the stored state does not run startLog.
    m_switch_->setOn(logFlags().recording);
    m_switch_->addTarget(ControlEvent::ValueChanged, [this] { startLog(); });
    view()->addSubview(m_switch_);
    m_segment = std::make_shared<SegmentedControl>(std::vector<std::string>{"View", "MM", "电子眼"});
    m_segment->setName("m_segment");
    m_segment->setFrame(Rect(width - 156, y, 150, 30));
    m_segment->setAutoresizingMask(kFlexibleLeftMargin);
    // A momentary control keeps no segment lit; for the first two segments the state is seen in
    // the check marks of the switch table instead.
    m_segment->setMomentary(true);
    m_segment->addTarget(ControlEvent::ValueChanged, [this] { segmentIndexChanged(); });
    view()->addSubview(m_segment);
    y += 36;

    // The information, the configuration and the switches share what is left.
    const double left = height - y;
    m_infoTable = std::make_shared<TableView>(Rect(0, y, width, left * 0.34));
    m_infoTable->setName("m_infoTable");
    m_infoTable->setTag(kInfoTableTag);
    m_infoTable->setBackgroundColor(Color::rgb(0x2B2F36));
    m_infoTable->setAutoresizingMask(kFlexibleWidth);
    m_infoTable->setDataSource(this);
    m_infoTable->setDelegate(this);
    view()->addSubview(m_infoTable);
    y += left * 0.34;
    m_configTextView_ = std::make_shared<TextView>(Rect(0, y, width, left * 0.22));
    m_configTextView_->setName("m_configTextView");
    m_configTextView_->setEditable(false);
    m_configTextView_->setFont(Font::systemFont(11));
    m_configTextView_->setText(m_configText);
    m_configTextView_->setAutoresizingMask(kFlexibleWidth);
    view()->addSubview(m_configTextView_);
    y += left * 0.22;
    // This table takes whatever height remains. With 400 points left below the controls, the
    // information gets 136, the configuration 88 and the switches 176. Only this table also
    // stretches when the view grows taller.
    m_switchTable = std::make_shared<TableView>(Rect(0, y, width, height - y));
    m_switchTable->setName("m_switchTable");
    m_switchTable->setTag(kSwitchTableTag);
    m_switchTable->setBackgroundColor(Color::rgb(0x2B2F36));
    m_switchTable->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
    m_switchTable->setDataSource(this);
    m_switchTable->setDelegate(this);
    view()->addSubview(m_switchTable);
}

// Works in place: the mark is cut off, each remaining byte is XORed with the same constant, and
// the order is then reversed. After the mark "@!", the bytes a b c come out as c b a, each XORed.
// The mark has to go first, or it would be scrambled into the end of the text.
void Cell_Set_BackDoor::fileUnEncrypt_encryptFlag(std::string& text, const std::string& mark) {
    if (text.empty() || mark.empty() || text.compare(0, mark.size(), mark) != 0) return;
    text.erase(0, mark.size());
    for (char& c : text) c = static_cast<char>(c ^ kConfigScrambleByte);
    std::reverse(text.begin(), text.end());
}

// The first call comes from initMemberVal, when there is no text view yet: the text is only kept,
// and viewDidLoad puts it on the screen. The file name is appended directly, so the resource path
// must end in a separator.
void Cell_Set_BackDoor::setConfigTextView() {
    m_configText = readText(std::string(UPF_Config_GetResPath()) + "PelloxConfig", true);
    if (m_configTextView_) m_configTextView_->setText(m_configText);
}

// Adds its section even when the file is missing; the value is then empty and only the header
// shows. getEDBVersionInfo leaves its section out altogether in that case.
void Cell_Set_BackDoor::getBundleVersionInfo() {
    m_arrTitle.push_back("BundleVersion");
    m_arrContext.push_back(readText(std::string(UPF_Config_GetResPath()) + "version.txt", false));
}

void Cell_Set_BackDoor::getEDBVersionInfo() {
    const std::string path = std::string(UPF_Config_GetEDBPath()) + "version.txt";
    if (!std::ifstream(path)) return;
    m_arrTitle.push_back("EDB:BundleVersion");
    m_arrContext.push_back(readText(path, false));
}

// Asks one source for its number of entries, sizes the buffer to that and turns each row read into
// a section. The prefix "EDB:" tells a user copy from the PAK entry of the same name. A source
// with no entries adds nothing.
void Cell_Set_BackDoor::addVersionRows(bool userCopy) {
    UICityCode tables(CodeTableStore::Instance());
    tables.init();
    const int count = userCopy ? tables.get_versionCnt_OfEDB() : tables.get_versionCnt_OfPAK();
    if (count < 1) return;
    std::vector<VersionCityRow> rows(static_cast<size_t>(count));
    int read = 0;
    if (userCopy) tables.get_edb_version_data_getCnt(rows.data(), count, &read);
    else tables.get_pak_version_data_getCnt(rows.data(), count, &read);
    // Bounded by the number read as well as the buffer size, so neither unfilled rows nor memory
    // past the buffer is shown.
    for (int i = 0; i < read && i < count; ++i) {
        const VersionCityRow& row = rows[static_cast<size_t>(i)];
        // strnlen stops at the end of the array, so a name that fills it without a closing zero is
        // not read past its end.
        const std::string name(row.name, strnlen(row.name, sizeof row.name));
        m_arrTitle.push_back(userCopy ? "EDB:" + name : name);
        m_arrContext.push_back("版本号:" + std::to_string(row.version));
    }
}

void Cell_Set_BackDoor::getVersionInfoFromPAK() { addVersionRows(false); }

void Cell_Set_BackDoor::getVersionInfoFromEDB() { addVersionRows(true); }

// The flag is copied from the switch rather than flipped, so the two cannot drift apart if an
// event comes twice.
void Cell_Set_BackDoor::startLog() {
    logFlags().recording = m_switch_->isOn();
    if (logFlags().recording) calls().startSaveLog();
    else calls().stopSaveLog();
}

// One row serves for both start and stop: the flag is flipped first and then picks the call. The
// reload at the end of tableView_didSelectRowAtIndexPath changes the row's wording.
void Cell_Set_BackDoor::playLog() {
    logFlags().playing = !logFlags().playing;
    if (logFlags().playing) calls().startPlayLog();
    else calls().closePlayLog();
}

void Cell_Set_BackDoor::clearData() {
    calls().clearViewData();
    calls().clearMMData();
    calls().clearEyeData();
    showToast("清除数据ok");
}

void Cell_Set_BackDoor::segmentIndexChanged() {
    // Same order as the segment titles in viewDidLoad: index 1, "MM", gives kRoadNetPrefetch. An
    // index outside 0 to 2 switches nothing.
    static constexpr int kBits[] = {DebugInfoType::kMapView, DebugInfoType::kRoadNetPrefetch, DebugInfoType::kCamera};
    const int index = m_segment->selectedSegmentIndex();
    if (index >= 0 && index < 3) toggleDraw(kBits[index]);
    // The switch table shows two of these bits as check marks, so it has to be drawn again.
    if (m_switchTable) m_switchTable->reloadData();
}

void Cell_Set_BackDoor::dealReturnBtn() { returnLastCell(true); }

int Cell_Set_BackDoor::numberOfSectionsInTableView(TableView& table) {
    return static_cast<int>(table.tag() == kSwitchTableTag ? m_arrTitle2.size() : m_arrTitle.size());
}

int Cell_Set_BackDoor::tableView_numberOfRowsInSection(TableView& table, int section) {
    // An information section holds a single value, so the section number alone is the index into
    // m_arrContext.
    if (table.tag() != kSwitchTableTag) return 1;
    if (section == 0) return static_cast<int>(m_arrContext2.size());
    if (section == 1) return static_cast<int>(m_arrContext21.size());
    return 1;
}

std::shared_ptr<View> Cell_Set_BackDoor::tableView_viewForHeaderInSection(TableView& table, int section) {
    const auto& titles = table.tag() == kSwitchTableTag ? m_arrTitle2 : m_arrTitle;
    auto header = std::make_shared<View>(Rect(0, 0, table.bounds().size.width, kHeaderHeight));
    header->setBackgroundColor(Color{});
    if (section < 0 || section >= static_cast<int>(titles.size())) return header;
    auto label = std::make_shared<Label>();
    label->setText(titles[static_cast<size_t>(section)]);
    label->setTextColor(Color::rgb(0xFFFFFF));
    label->setFont(Font::systemFont(15));
    const Size fit = label->sizeThatFits(Size{table.bounds().size.width - 20, 19});
    label->setFrame(Rect(10, 10, fit.width, 19));
    header->addSubview(label);
    return header;
}

double Cell_Set_BackDoor::tableView_heightForHeaderInSection(TableView& /*table*/, int /*section*/) { return kHeaderHeight; }

// Information rows are as tall as their wrapped text. The font and the unlimited line count must
// match those set in tableView_cellForRowAtIndexPath, or long values would be cut off or leave a
// gap.
double Cell_Set_BackDoor::tableView_heightForRowAtIndexPath(TableView& table, const IndexPath& path) {
    if (table.tag() == kSwitchTableTag) return kSwitchRowHeight;
    if (path.section < 0 || path.section >= static_cast<int>(m_arrContext.size())) return 0;
    const std::string& value = m_arrContext[static_cast<size_t>(path.section)];
    if (value.empty()) return 0;
    const double width = table.bounds().size.width;
    Label measure;
    measure.setFont(Font::systemFont(15));
    measure.setNumberOfLines(0);
    measure.setText(value);
    // A table 320 wide wraps the text at 220; one 375 wide wraps it at 235.
    return measure.sizeThatFits(Size{width - (width > 320 ? 140 : 100), 100000}).height;
}

std::shared_ptr<TableViewCell> Cell_Set_BackDoor::tableView_cellForRowAtIndexPath(TableView& table,
                                                                                  const IndexPath& path) {
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "ReUseFlag");
    Label* text = cell->textLabel();
    text->setFont(Font::systemFont(15));
    text->setTextColor(Color::rgb(0x000000));
    if (table.tag() != kSwitchTableTag) {
        text->setNumberOfLines(0);
        if (path.section >= 0 && path.section < static_cast<int>(m_arrContext.size()))
            text->setText(m_arrContext[static_cast<size_t>(path.section)]);
        cell->setUserInteractionEnabled(false);
        return cell;
    }
    const auto check = [&](bool on) {
        cell->setAccessoryType(on ? TableViewCellAccessoryType::Checkmark : TableViewCellAccessoryType::None);
    };
    const int draw = DebugInfo::getDrawDebugInfoType();
    const int save = DebugInfo::getSaveDrawDebugInfoType();
    if (path.section == 0 && path.row >= 0 && path.row < static_cast<int>(m_arrContext2.size())) {
        // Row 0 is worded from the playing flag, so its entry in m_arrContext2 only keeps the
        // place.
        text->setText(path.row == 0 ? (logFlags().playing ? "停止" : "播放") : m_arrContext2[static_cast<size_t>(path.row)]);
        if (path.row == 2) check(draw & DebugInfoType::kMapView);
        if (path.row == 3) check(draw & DebugInfoType::kRoadNetPrefetch);
    } else if (path.section == 1 && path.row >= 0 && path.row < static_cast<int>(m_arrContext21.size())) {
        text->setText(m_arrContext21[static_cast<size_t>(path.row)]);
        // One bit for each entry of m_arrContext21, in the same order. The range test above goes
        // by that list, so a new entry needs a bit here and a case in
        // tableView_didSelectRowAtIndexPath.
        const int bits[] = {DebugInfoType::kLabel, DebugInfoType::kMapView, DebugInfoType::kRoadNetPrefetch};
        check(save & bits[path.row]);
    }
    return cell;
}

void Cell_Set_BackDoor::tableView_didSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    if (table.tag() != kSwitchTableTag) return;
    table.deselectRowAtIndexPath_animated(path, false);
    // Section and row are packed into one number: section 1, row 2 gives 12. This holds while a
    // section has at most ten rows; row 10 of section 0 would be taken for row 0 of section 1.
    switch (path.section * 10 + path.row) {
        case 0: playLog(); break;
        case 1: clearData(); break;
        case 2: toggleDraw(DebugInfoType::kMapView); break;
        case 3:
            // One row drives two bits, while its check mark looks at the prefetch bit alone.
            toggleDraw(DebugInfoType::kRoadNetPrefetch);
            toggleDraw(DebugInfoType::kRoadNetMatching);
            break;
        case 10: toggleSave(DebugInfoType::kLabel); break;
        case 11: toggleSave(DebugInfoType::kMapView); break;
        case 12:
            toggleSave(DebugInfoType::kRoadNetPrefetch);
            toggleSave(DebugInfoType::kRoadNetMatching);
            break;
        default: break;
    }
    table.reloadData();
}
