// The more menu and help: rows by the store's lock, sharing with its answers and the
// text message, and the help rows with the contact details.
#include "MoreScreensCase.h"

#include "app/PhoneIF.h"
#include "engine/settings/EDBSettingSlot.h"
#include "platform/phone/Recorders.h"
#include "platform/share/ShareKit.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/PlatformServices.h"
#include "platform/ui/Window.h"
#include "screens/framework/CellFactory.h"
#include "screens/framework/Toast.h"
#include "screens/framework/UIWebPage.h"
#include "screens/map/Cell_MapBase.h"
#include "screens/settings/Cell_Set_Help.h"
#include "search/version/VersionUpdata.h"
#include "screens/settings/Cell_Set_MoreSett.h"
#include "screens/settings/SetLinks.h"
#include "userdata/content/QJCompanyInf.h"

namespace pellox::test {
namespace {

using Strings = std::vector<std::string>;

class MoreMenuTest : public MoreScreensCase {
  protected:
    std::shared_ptr<Cell_Set_MoreSett> openMenu(bool locked) {
        setIntSlot(EDBSettingSlot::Int::AppStoreUnlocked, locked ? 0 : 1);
        return open<Cell_Set_MoreSett>("Cell_Set_MoreSett");
    }
    // Opens the share choice and picks the button.
    bool share(Cell_Set_MoreSett& menu, int choice) {
        if (!tapRow(*menu.tableView(), 1, 0)) return false;
        if (!dynamic_cast<ui::ActionSheet*>(h->topPanel())) return false;
        return h->answer(choice);
    }
};

class MarkedCell : public Cell {};

TEST_F(MoreMenuTest, StoreLockDecidesTheBoutiqueRowsAndWhereTheSecondRowLeads) {
    struct Case {
        bool locked;
        Strings rows;
    };
    for (const Case& c : {Case{true, {"分享软件", "亲，给峦汐评个分吧"}},
                          Case{false, {"分享软件", "峦汐精品站", "精品应用", "亲，给峦汐评个分吧"}}}) {
        SCOPED_TRACE(c.locked ? "locked" : "unlocked");
        opened_.clear();
        appraised_ = 0;
        auto menu = openMenu(c.locked);
        ASSERT_TRUE(menu);
        EXPECT_EQ((Strings{"设置", "工具箱"}), rowTitles(*menu->tableView(), 0));
        EXPECT_EQ(c.rows, rowTitles(*menu->tableView(), 1));
        EXPECT_EQ((Strings{"系统消息", "帮助"}), rowTitles(*menu->tableView(), 2));
        EXPECT_TRUE(controlsClear(*h));
        ASSERT_TRUE(tapRow(*menu->tableView(), 1, 1));
        if (c.locked) {
            EXPECT_EQ(1, appraised_);
            EXPECT_TRUE(opened_.empty());
        } else {
            EXPECT_EQ(0, appraised_);
            EXPECT_EQ((Strings{"http://app.pellox.example/"}), opened_);
        }
        EXPECT_EQ(menu.get(), top());
        popScreen();
    }
}

TEST_F(MoreMenuTest, BoutiqueRowPushesTheInAppBoutique) {
    CellFactory::Instance().registerCell<MarkedCell>("Cell_QJNice");
    auto menu = openMenu(false);
    ASSERT_TRUE(tapRow(*menu->tableView(), 1, 2));
    EXPECT_TRUE(dynamic_cast<MarkedCell*>(top()));
    CellFactory::Instance().remove("Cell_QJNice");
}

TEST_F(MoreMenuTest, ToolbarMoreOpensTheMenuAndItsReturnRevealsTheMap) {
    auto* map = dynamic_cast<Cell_MapBase*>(top());
    ASSERT_TRUE(map);
    map->dealToolBar5();
    h->advance(ui::kNavigationTransitionMs + 250);
    ASSERT_TRUE(dynamic_cast<Cell_Set_MoreSett*>(top()));
    ui::View* back = h->findByName("returnBtn");
    ASSERT_TRUE(back);
    EXPECT_TRUE(h->tap(*back));
    h->advance(ui::kNavigationTransitionMs + 250);
    EXPECT_EQ(map, top());
}

TEST_F(MoreMenuTest, EachShareAnswerShowsItsToast) {
    const std::string address = "http://www.pellox.example/download?type=navi";
    struct Case {
        int code;
        const char* toast;
    };
    const Case cases[] = {{200, "微博发送成功"}, {505, "微博发送失败"}, {5016, "微博发送失败"}, {5020, "微博发送失败"},
                          {5050, "微博发送失败"}, {5027, "授权过期"},     {404, ""}};
    auto menu = openMenu(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        share::ShareController::setResponseCode(c.code);
        ASSERT_TRUE(share(*menu, Cell_Set_MoreSett::kShareSina));
        h->settle();
        EXPECT_EQ(c.toast, toastText());
        h->advance(5000);  // the toast goes
    }
    const auto posts = share::ShareController::posts();
    ASSERT_EQ(std::size(cases), posts.size());
    EXPECT_EQ("sina", posts[0].platform);
    EXPECT_EQ("我正在用峦汐导航，一款免费的语音导航，用起来非常方便！向大家推荐一下，下载地址  " + address, posts[0].text);
    EXPECT_EQ((Strings{"sina", "tencent", "renren"}), share::ShareController::shared().platforms());
    EXPECT_TRUE(share::ShareController::shared().portraitOnly());

    share::ShareController::setResponseCode(200);
    ASSERT_TRUE(share(*menu, Cell_Set_MoreSett::kShareTencent));
    ASSERT_TRUE(share(*menu, Cell_Set_MoreSett::kShareRenren));
    h->settle();
    const auto more = share::ShareController::posts();
    ASSERT_EQ(std::size(cases) + 2, more.size());
    EXPECT_EQ("tencent", more[std::size(cases)].platform);
    EXPECT_EQ("@峦汐位置服务   我正在用峦汐导航，一款免费的语音导航，用起来非常方便！向大家推荐一下，下载地址  " + address,
              more[std::size(cases)].text);
    EXPECT_EQ("renren", more.back().platform);
}

TEST_F(MoreMenuTest, MessageChoiceHandsThePhoneTheBodyAndCancelDoesNothing) {
    phone::MessageComposer::setCanSendText(true);
    auto menu = openMenu(true);
    ASSERT_TRUE(share(*menu, Cell_Set_MoreSett::kShareCancel));
    h->settle();
    EXPECT_TRUE(phone::MessageComposer::presentedBodies().empty());
    EXPECT_TRUE(share::ShareController::posts().empty());
    EXPECT_EQ(menu.get(), top());

    ASSERT_TRUE(share(*menu, Cell_Set_MoreSett::kShareSMS));
    const auto bodies = phone::MessageComposer::presentedBodies();
    ASSERT_FALSE(bodies.empty());
    EXPECT_EQ("我正在用峦汐导航，一款免费的语音导航，用起来非常方便！向你推荐一下，下载地址 "
              "http://www.pellox.example/download?type=navi",
              bodies.back());
    EXPECT_TRUE(share::ShareController::posts().empty());
}

TEST_F(MoreMenuTest, HelpShowsTheContactDetailsAndOnlyLinkRowsReact) {
    auto help = open<Cell_Set_Help>("Cell_Set_Help");
    ASSERT_TRUE(help);
    ui::TableView& table = *help->tableView();
    EXPECT_TRUE(controlsClear(*h));
    EXPECT_EQ((Strings{"峦汐官网", "新浪微博", "腾讯微博", "QQ讨论群", "官方微信"}), rowTitles(table, 1));
    const QJCompanyInf& company = QJCompanyInf::Instance();
    const Strings details = {"www.pellox.example", company.SinaWeibo(), company.TencWeibo(), company.QQ(),
                             company.WeiXin()};
    // The microblogs go by the product's one name, the one the rest of the app gives.
    for (const std::string& microblog : {company.SinaWeibo(), company.TencWeibo()})
        EXPECT_EQ(microblog.rfind("峦汐导航", 0), 0u) << microblog;
    for (int row = 0; row < 5; ++row) {
        ui::TableViewCell* cell = table.cellForRowAtIndexPath(ui::IndexPath{1, row});
        ASSERT_TRUE(cell);
        EXPECT_EQ(details[static_cast<size_t>(row)], cell->detailTextLabel()->text()) << row;
        EXPECT_FALSE(cell->detailTextLabel()->text().empty()) << row;
        EXPECT_EQ(row < 3, cell->accessoryType() == ui::TableViewCellAccessoryType::DisclosureIndicator) << row;
    }
    for (int row = 0; row < 5; ++row) tapRow(table, 1, row);
    tapRow(table, 0, 0);
    EXPECT_EQ((Strings{"http://www.pellox.example/", "http://weibo.example/pellox", "http://t.qq.example/pellox",
                       "http://app.pellox.example/faq_iosnavi"}),
              opened_);
    EXPECT_EQ(help.get(), top());
    ASSERT_TRUE(tapRow(table, 2, 1));
    EXPECT_EQ("Cell_SysSetting_Abount", CellFactory::classNameOf(*top()));
    help->returnLastCell(false);
    EXPECT_EQ(help.get(), top());
    // The update check the user asks for says so at once (its outcome is the framework's).
    ASSERT_TRUE(tapRow(table, 2, 0));
    EXPECT_EQ("正在检测中", toastText());
    VersionUpdata::Instance()->waitForChecks();
    h->settle();
    EXPECT_EQ((Strings{"常见问题", "功能介绍", "使用指南"}), rowTitles(table, 0));
    ASSERT_TRUE(tapRow(table, 0, 1));
    EXPECT_EQ("Cell_Spectaular_Recipe", CellFactory::classNameOf(*top()));
    dynamic_cast<Cell&>(*top()).returnLastCell(false);
    h->settle();
    ASSERT_EQ(help.get(), top());
    ASSERT_TRUE(tapRow(table, 0, 2));
    EXPECT_EQ("Cell_Set_UseGuide", CellFactory::classNameOf(*top()));
}

// The link rows as the app wires them: the page opens in the browser where one shows it,
// else a toast says it cannot be opened, with its address; never nothing at all.
TEST_F(MoreMenuTest, LinkRowsOpenTheBrowserOrSayTheyCannot) {
    SetLinks::setPhoneServices({[](const std::string& address) { PhoneIF::GetInstance()->openWebSiteURL(address); },
                                [this] { ++appraised_; },
                                {}});
    setIntSlot(EDBSettingSlot::Int::AppStoreUnlocked, 1);
    struct Row {
        bool help;  // else the more menu
        int section, row;
        std::string address;
    };
    const Row rows[] = {
        {true, 0, 0, "http://app.pellox.example/faq_iosnavi"},
        {true, 1, 0, "http://www.pellox.example/"},
        {true, 1, 1, "http://weibo.example/pellox"},
        {true, 1, 2, "http://t.qq.example/pellox"},
        {false, 1, 1, "http://app.pellox.example/"},
    };
    ui::PlatformServices& services = ui::PlatformServices::shared();
    for (const bool browser : {false, true}) {
        for (const Row& r : rows) {
            SCOPED_TRACE(r.address + (browser ? " with a browser" : " offscreen"));
            services.reset();
            Strings shown;
            if (browser) services.setBrowser([&](const std::string& address) {
                shown.push_back(address);
                return true;
            });
            if (Toast* toast = Toast::getToastObject()) toast->removeToast();
            std::shared_ptr<Cell> screen;
            ui::TableView* table = nullptr;
            if (r.help) {
                auto help = open<Cell_Set_Help>("Cell_Set_Help");
                table = help->tableView();
                screen = help;
            } else {
                auto menu = open<Cell_Set_MoreSett>("Cell_Set_MoreSett");
                table = menu->tableView();
                screen = menu;
            }
            ASSERT_TRUE(table);
            ASSERT_TRUE(tapRow(*table, r.section, r.row));
            EXPECT_EQ(services.openedURLs(), Strings{r.address});
            EXPECT_EQ(shown, browser ? Strings{r.address} : Strings{});
            EXPECT_EQ(toastText(), browser ? "" : std::string(UIWebPage::kCannotOpenText) + "\n" + r.address);
            EXPECT_EQ(screen.get(), top());
            popScreen();
        }
    }
    services.reset();
}

TEST_F(MoreMenuTest, HelpTakesNoOtherTouchWhileATapIsHandled) {
    auto help = open<Cell_Set_Help>("Cell_Set_Help");
    ASSERT_TRUE(help);
    ui::TableView& table = *help->tableView();
    // The page opener, run while the row's tap is handled, is sent a tap on the next row.
    std::vector<bool> ignoring;
    SetLinks::PhoneServices services;
    services.openWebSite = [&](const std::string& address) {
        opened_.push_back(address);
        ignoring.push_back(h->window().isIgnoringInteraction());
        if (opened_.size() == 1) h->tapRow(table, ui::IndexPath{1, 1});
    };
    SetLinks::setPhoneServices(services);
    ASSERT_TRUE(tapRow(table, 1, 0));
    EXPECT_EQ((std::vector<bool>{true}), ignoring);
    EXPECT_EQ((Strings{"http://www.pellox.example/"}), opened_) << "the tap sent meanwhile is not taken";
    EXPECT_FALSE(h->window().isIgnoringInteraction());
    // Touches are taken again once the tap is handled.
    ASSERT_TRUE(tapRow(table, 1, 1));
    EXPECT_EQ((Strings{"http://www.pellox.example/", "http://weibo.example/pellox"}), opened_);
}

}  // namespace
}  // namespace pellox::test
