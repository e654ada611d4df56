/*
 * Runs the "more" menu: settings, tools, sharing, rating, messages and help. The titles are filled
 * in at the first appearance, after viewDidLoad has read the store lock that decides which rows
 * the middle section gets. Sharing goes from the table row to an action sheet, whose button index
 * picks either a platform's edit screen or a text message. The edit screen reports a response
 * code, which shareFinished turns into a toast.
 */
#include "screens/settings/Cell_Set_MoreSett.h"

#include "platform/share/ShareKit.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/framework/Toast.h"
#include "screens/settings/SetLinks.h"
#include "userdata/content/UIAppStoreManger.h"

using namespace pellox::ui;

namespace {

// These titles also serve as keys: the tap handler compares a row's title with them to choose the
// action.
constexpr const char* kShareRow = "分享软件";
constexpr const char* kBoutiqueSiteRow = "峦汐精品站";
constexpr const char* kBoutiqueRow = "精品应用";
constexpr const char* kRateRow = "亲，给峦汐评个分吧";
// Indexed by the chosen button, so the order must match the first three titles of the action sheet
// and the share constants.
constexpr const char* kSharePlatforms[] = {"sina", "tencent", "renren"};

}  // namespace

// The sheet holds this screen as its delegate and, being shared, may outlive it, so the link is
// cut here. It is null if the view was never loaded.
Cell_Set_MoreSett::~Cell_Set_MoreSett() {
    releaseSetTable(m_table.get());
    if (_snsActionSheet) _snsActionSheet->setDelegate(nullptr);
}

void Cell_Set_MoreSett::viewDidLoad() {
    Cell_Set_Base::viewDidLoad();
    // Must be read before viewWillAppear builds the titles, because fristInCell depends on it.
    m_bIsLocked = UIAppStoreManger::Instance().getStoreLockIsLocked();
    if (auto map = getObjectForCalss("Cell_Map_FU_Normal")) m_FUCell = map;
    // The order of these titles fixes the index that comes back in
    // actionSheet_clickedButtonAtIndex.
    _snsActionSheet = std::make_shared<ActionSheet>("", this, "取消", "",
                                                    std::vector<std::string>{"新浪微博", "腾讯微博", "人人网", "短信"});
    _snsActionSheet->setName("_snsActionSheet");
    view()->setBackgroundColor(Color::rgb(0xE8ECF0));
    navigationBar = SetTitleBar::make(*view(), "更多", [this] { dealRetrunButter(); });
    m_table = makeSetTable(*view(), "m_tableView", this, this);
}

void Cell_Set_MoreSett::viewWillAppear(bool animated) {
    Cell_Set_Base::viewWillAppear(animated);
    // Empty titles mark the first appearance. The table was made before the lists were filled, so
    // it has to be reloaded; later appearances keep the lists.
    if (m_section1Title.empty()) {
        fristInCell();
        if (m_table) m_table->reloadData();
    }
}

// With the store locked the middle section has two rows and rating is row 1; unlocked it has four
// and rating is row 3.
void Cell_Set_MoreSett::fristInCell() {
    m_section1Title = {"设置", "工具箱"};
    m_section2Title = {kShareRow};
    if (!m_bIsLocked) {
        m_section2Title.push_back(kBoutiqueSiteRow);
        m_section2Title.push_back(kBoutiqueRow);
    }
    m_section2Title.push_back(kRateRow);
    m_section3Title = {"系统消息", "帮助"};
}

void Cell_Set_MoreSett::dealRetrunButter() {
    setAnimation_subType(4, 4);  // reveals the map from the bottom
    returnLastCell(false);
}

std::string Cell_Set_MoreSett::messageBody() {
    return "我正在用峦汐导航，一款免费的语音导航，用起来非常方便！向你推荐一下，下载地址 " + SetLinks::downloadPage();
}

// The Tencent text opens with a mention of the service's account, and the text message has its own
// wording addressed to one person. An unknown choice gives an empty text.
std::string Cell_Set_MoreSett::shareText(int choice) {
    const std::string body = "我正在用峦汐导航，一款免费的语音导航，用起来非常方便！向大家推荐一下，下载地址  ";
    switch (choice) {
        case kShareSina:
        case kShareRenren: return body + SetLinks::downloadPage();
        case kShareTencent: return "@峦汐位置服务   " + body + SetLinks::downloadPage();
        case kShareSMS: return messageBody();
        default: return {};
    }
}

// Maps a response code to the text for the user. An empty result means the code is not announced,
// and shareFinished then shows nothing.
std::string Cell_Set_MoreSett::toastForShareResponse(int code) {
    switch (code) {
        case 200: return "微博发送成功";
        case 505:
        case 5016:
        case 5020:
        case 5050: return "微博发送失败";
        case 5027: return "授权过期";
        // Nothing came back: the post was not made, and the user is told so.
        case pellox::share::kShareResponseNoAnswer: return "微博发送失败";
        // Nothing to post: the edit screen stays for the text.
        case pellox::share::kShareResponseEmptyText: return "请填写发送内容";
        default: return {};
    }
}

void Cell_Set_MoreSett::shareFinished(int responseCode) {
    const std::string toast = toastForShareResponse(responseCode);
    if (toast.empty()) return;
    // The edit screen that stays may hold the keyboard up: the toast then shows just above
    // it, over the foot of the text box, clear of the edit screen's title bar and buttons.
    const Window* window = view() ? view()->window() : nullptr;
    if (window && Keyboard::isVisible(*window)) {
        Toast::makeText(toast)->setKeyboardSize_view(Keyboard::frameInWindow(*window).size, view())->show();
    } else {
        showToast(toast);
    }
}

// Expects one of the three platform choices, because choice indexes kSharePlatforms. The
// controller is shared, so its settings are given again before each edit screen is made.
void Cell_Set_MoreSett::shareToPlatform(int choice) {
    auto& controller = pellox::share::ShareController::shared();
    controller.setPlatforms({kSharePlatforms[0], kSharePlatforms[1], kSharePlatforms[2]});
    controller.setPortraitOnly(true);
    controller.setServiceAddress(SetLinks::shareService());
    // The answer can arrive after this screen has closed; the weak pointer then fails to lock and
    // the code is dropped.
    std::weak_ptr<ViewController> self = weak_from_this();
    auto edit = controller.editScreen(kSharePlatforms[choice], shareText(choice), [self](int code) {
        if (auto screen = std::dynamic_pointer_cast<Cell_Set_MoreSett>(self.lock())) screen->shareFinished(code);
    });
    // No edit screen may come back, in which case nothing is presented.
    if (edit) presentViewController_animated_completion(edit, true);
}

void Cell_Set_MoreSett::actionSheet_clickedButtonAtIndex(ActionSheet& /*sheet*/, int index) {
    switch (index) {
        case kShareSina:
        case kShareTencent:
        case kShareRenren: shareToPlatform(index); break;
        case kShareSMS: {
            // The message is sent from the map screen if that still exists, otherwise from this
            // one. The local pointer keeps the map alive during the call.
            auto map = m_FUCell.lock();
            SetLinks::sendMessage(messageBody(), map ? map.get() : this);
            break;
        }
        default: break;
    }
}

int Cell_Set_MoreSett::numberOfSectionsInTableView(TableView& /*table*/) { return 3; }

int Cell_Set_MoreSett::tableView_numberOfRowsInSection(TableView& /*table*/, int section) {
    // Built from the same three lists as the cells below, so the row counts and the cells cannot
    // disagree.
    return SetMenuSections{{&m_section1Title, &m_section2Title, &m_section3Title}}.rows(section);
}

std::shared_ptr<TableViewCell> Cell_Set_MoreSett::tableView_cellForRowAtIndexPath(TableView& /*table*/,
                                                                                  const IndexPath& path) {
    return SetMenuSections{{&m_section1Title, &m_section2Title, &m_section3Title}}.cell(path.section, path.row);
}

void Cell_Set_MoreSett::tableView_didSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    table.deselectRowAtIndexPath_animated(path, false);
    if (path.section == 0) {
        if (path.row == 0) pushCellNamed_animated("Cell_Set_Page", true);
        else if (path.row == 1) pushCellNamed_animated("Cell_Set_ToolBox", true);
        return;
    }
    if (path.section == 2) {
        if (path.row == 0) pushCellNamed_animated("Cell_Set_Server_Message", true);
        else if (path.row == 1) pushCellNamed_animated("Cell_Set_Help", true);
        return;
    }
    // The range test guards the title lookup below. Unlike the fixed sections 0 and 2, this one
    // shifts its rows with the store lock, so the action is chosen by title and not by row number.
    if (path.section != 1 || path.row < 0 || path.row >= static_cast<int>(m_section2Title.size())) return;
    const std::string& title = m_section2Title[static_cast<size_t>(path.row)];
    if (title == kShareRow) _snsActionSheet->showInView(view());
    else if (title == kBoutiqueSiteRow) SetLinks::openWebSite(SetLinks::appSitePage(""));
    else if (title == kBoutiqueRow) pushCellNamed_animated("Cell_QJNice", true);
    else if (title == kRateRow) SetLinks::openAppraise();
}
