/*
 * Lists the help entries in three table sections and turns each tap into a web page, a pushed
 * screen or an update check. The titles and contact values are gathered in initMemberVal, which
 * may also start a background refresh of the contact details. Row numbers tie the parts together:
 * the titles, the values beside them and the cases of the tap handler must keep the same order.
 */
#include "screens/settings/Cell_Set_Help.h"

#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/framework/Toast.h"
#include "screens/settings/Cell_Spectaular_Recipe.h"
#include "screens/settings/SetLinks.h"
#include "search/version/VersionUpdata.h"
#include "userdata/content/ContentService.h"
#include "userdata/content/QJCompanyInf.h"

using namespace pellox::ui;

namespace {

// Rows of section 1 that only show a value.
constexpr int kFirstPlainRow = 3;

// The address as a reader writes it, without the scheme and the last "/", so that the
// row's title keeps its room.
std::string shownAddress(std::string address) {
    // A reverse search starting at position 0 can match only at the very front, so a scheme
    // further inside the address stays.
    for (const char* scheme : {"http://", "https://"})
        if (address.rfind(scheme, 0) == 0) address.erase(0, std::char_traits<char>::length(scheme));
    // The empty test comes first because back() on an empty string is undefined.
    if (!address.empty() && address.back() == '/') address.pop_back();
    return address;
}

// Shared by all openings of this screen and built on first use, so a refresh started by an earlier
// opening is still counted and is not tied to that screen's life.
pellox::content::ServiceThreads& contactRefresh() {
    static pellox::content::ServiceThreads threads;
    return threads;
}

}  // namespace

Cell_Set_Help::~Cell_Set_Help() { releaseSetTable(m_table.get()); }

void Cell_Set_Help::initMemberVal() {
    Cell_Set_Base::initMemberVal();
    m_section1Title = {"常见问题", "功能介绍", "使用指南"};
    m_section2Title = {"峦汐官网", "新浪微博", "腾讯微博", "QQ讨论群", "官方微信"};
    m_section3Title = {"检查更新", "关于"};
    QJCompanyInf& company = QJCompanyInf::Instance();
    // Entry n belongs to row n of m_section2Title. The values are taken before the refresh below
    // starts.
    m_section2Contexts = {shownAddress(SetLinks::webSite()), company.SinaWeibo(), company.TencWeibo(), company.QQ(),
                          company.WeiXin()};
    // One refresh at a time, until one succeeds in this run.
    if (!company.CompanyInfoUpdate() && contactRefresh().running() == 0) {
        // The work captures nothing of the screen, which may be closed before the server answers.
        // Storing the result of the update lets a failed one be tried again at a later opening.
        contactRefresh().start([] {
            QJCompanyInf& info = QJCompanyInf::Instance();
            info.setCompanyInfoUpdate(info.UpdataCompanyInf());
        });
    }
}

void Cell_Set_Help::viewDidLoad() {
    Cell_Set_Base::viewDidLoad();
    view()->setBackgroundColor(Color::rgb(0xE8ECF0));
    m_titleBar = SetTitleBar::make(*view(), "帮助", [this] { dealRetrunButter(); }, "首页", [this] { SetMaxReturnCell(); });
    m_table = makeSetTable(*view(), "m_tableView", this, this);
}

void Cell_Set_Help::viewWillDisappear(bool animated) {
    Cell_Set_Base::viewWillDisappear(animated);
    cancelDialog();
}

void Cell_Set_Help::dealRetrunButter() { returnLastCell(true); }

void Cell_Set_Help::SetMaxReturnCell() { MaxReturnCell(true); }

void Cell_Set_Help::checkUpdate() {
    showToast_gravity("正在检测中", ToastGravityBottom);
    VersionUpdata::Instance()->checkVersionFromServiceSync(false);
}

int Cell_Set_Help::numberOfSectionsInTableView(TableView& /*table*/) { return 3; }

int Cell_Set_Help::tableView_numberOfRowsInSection(TableView& /*table*/, int section) {
    return SetMenuSections{{&m_section1Title, &m_section2Title, &m_section3Title}}.rows(section);
}

std::shared_ptr<TableViewCell> Cell_Set_Help::tableView_cellForRowAtIndexPath(TableView& /*table*/,
                                                                              const IndexPath& path) {
    const SetMenuSections sections{{&m_section1Title, &m_section2Title, &m_section3Title}};
    auto cell = sections.cell(path.section, path.row);
    // A row out of range gets the cell as the section helper made it, with no value beside it.
    if (path.row < 0 || path.row >= sections.rows(path.section)) return cell;
    const size_t row = static_cast<size_t>(path.row);
    const bool plain = path.section == 1 && path.row >= kFirstPlainRow;
    if (path.section == 1 && row < m_section2Contexts.size()) {
        cell->detailTextLabel()->setText(m_section2Contexts[row]);
        cell->detailTextLabel()->setTextColor(Color::rgb(0x334D85));
    }
    // Rows 3 and 4 of section 1, the chat group and the messenger account, lead nowhere, so they
    // get no arrow, no highlight and no touches.
    if (plain) {
        cell->setAccessoryType(TableViewCellAccessoryType::None);
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        cell->setUserInteractionEnabled(false);
    }
    return cell;
}

void Cell_Set_Help::tableView_didSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    // No other touch is taken while the tap is handled (a page opening, a screen coming).
    std::weak_ptr<View> window;
    if (Window* w = view()->window()) {
        window = w->weak_from_this();
        w->beginIgnoringInteraction();
    }
    table.deselectRowAtIndexPath_animated(path, false);
    // Section and row form one number, so section 1, row 2 is 12. This holds while a section has
    // at most ten rows.
    switch (path.section * 10 + path.row) {
        case 0: SetLinks::openWebSite(SetLinks::appSitePage("faq_iosnavi")); break;
        case 1: Cell_Spectaular_Recipe::showIntroduction(*this); break;
        case 2: pushCellNamed_animated("Cell_Set_UseGuide", true); break;
        case 10: SetLinks::openWebSite(SetLinks::webSite()); break;
        case 11: SetLinks::openWebSite(SetLinks::sinaWeiboPage()); break;
        case 12: SetLinks::openWebSite(SetLinks::tencWeiboPage()); break;
        case 20: checkUpdate(); break;
        case 21: pushCellNamed_animated("Cell_SysSetting_Abount", true); break;
        default: break;  // the plain rows take no touches
    }
    // The stored pointer came from a Window, so the downcast is valid.
    if (auto w = window.lock()) static_cast<Window*>(w.get())->endIgnoringInteraction();
}
