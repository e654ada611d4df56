// The logged-in user's account: a profile summary, the way to the profile, safety mail
// and password screens, and the two ways out: exit (the account's data stays on the
// device) and logout (its data folder is deleted, after a warning when data not yet
// uploaded would be lost).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/table/TableViewProtocols.h"
#include "screens/account/Cell_Set_UserBase.h"

namespace pellox::ui {
class TableView;
}

// The screen is its own table's data source and delegate and also answers its own alerts, so the
// destructor has to undo these links.
class Cell_Set_UserManger : public Cell_Set_UserBase,
                            public pellox::ui::TableViewDataSource,
                            public pellox::ui::TableViewDelegate {
  public:
    // Asked when nothing is waiting for upload; otherwise kForcedLogoutText takes its place.
    static constexpr const char* kLogoutText = "注销将清空本地数据,是否注销?";
    static constexpr const char* kForcedLogoutText =
        "云同步失败，本地有未上传到云端的收藏夹数据，强制注销这部分将丢失，确定强制注销?";
    static constexpr const char* kExitText =
        "退出后，将不再自动云同步收藏夹数据，且收藏夹数据仍保留在当前设备上，确定退出?";

    static std::shared_ptr<Cell_Set_UserManger> initWithUpdateInfo(bool update);
    ~Cell_Set_UserManger() override;

    void initMemberVal() override;
    void viewDidLoad() override;
    void notFirstInCell() override;
    void viewDidAppear(bool animated) override;

    void setUserSafeMail();
    void dealLogoutBtn();
    void dealExit();
    void changeAccountToPublic();
    // Counts over the stores of the current user and needs no screen, hence static.
    static int32_t getNoSendDataCnt();
    void dealRuturnBtn() { returnLastCell(true); }
    void dealMaxRuturnBtn() { MaxReturnCell(true); }

    void alertView_clickedButtonAtIndex(pellox::ui::AlertView& alert, int index) override;
    // Section 0 is the summary, section 1 the three ways to other screens and section 2 the single
    // exit row.
    int numberOfSectionsInTableView(pellox::ui::TableView&) override { return 3; }
    int tableView_numberOfRowsInSection(pellox::ui::TableView& table, int section) override;
    std::shared_ptr<pellox::ui::TableViewCell> tableView_cellForRowAtIndexPath(
        pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;

    pellox::ui::TableView* tableView() const { return m_tableView.get(); }
    pellox::ui::AlertView* alert() const { return m_alert.get(); }
    const std::vector<std::string>& summary() const { return m_arrSection1Contexts; }

  protected:
    std::string barTitle() const override { return "账号管理"; }

  private:
    // The flag decides what a "是" does: true also deletes the account's data, false only leaves
    // the account.
    void confirm(const char* message, bool logout);
    void readSummary();

    std::shared_ptr<pellox::ui::TableView> m_tableView;
    std::vector<std::string> m_arrSection1Titles;
    // Values for m_arrSection1Titles, index by index; readSummary replaces them as a whole.
    std::vector<std::string> m_arrSection1Contexts;
    std::vector<std::string> m_arrSection2Titles;
    std::shared_ptr<pellox::ui::Button> m_zhuxiao;
    // The latest confirmation, null until the first one. Clicks are compared with it by address,
    // so alerts of the base class go to the base's handling.
    std::shared_ptr<pellox::ui::AlertView> m_alert;
    // Belongs to m_alert and is set anew with each confirmation, so the two must change together.
    bool m_alertIsLogout = false;
    bool m_bUpdate = false;
};
