// The user centre: whether and as whom the user is logged in, the state of the cloud
// sync of favourites, the way to the login, the account management and the favourites;
// and the account intro page shown once to a logged-out user on the way to favourites.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/table/TableViewProtocols.h"
#include "screens/account/Cell_Set_UserBase.h"

namespace pellox::ui {
class ImageView;
class Label;
class TableView;
}  // namespace pellox::ui

struct UserMsgInfo;

class Cell_Set_UserQJ : public Cell_Set_UserBase,
                        public pellox::ui::TableViewDataSource,
                        public pellox::ui::TableViewDelegate {
  public:
    static constexpr const char* kStudyKey = "Cell_Set_User_Study";
    // Sync states of the stored profile.
    static constexpr int32_t kProfileChanged = 1;
    static constexpr int32_t kProfileSending = 257;
    static constexpr int32_t kProfileInStep = 512;

    ~Cell_Set_UserQJ() override;
    void initMemberVal() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void notFirstInCell() override;

    void resetLoginInfo();
    void userLogin();
    void checkUserMangerInfoEDB();
    void sendUserMangerInfoToService();
    bool getUserAccountMangerInfoFromEDB();
    static void convertUserMsgInfoToLoginUserInfo_loginInfo(const UserMsgInfo& info);
    // Screens opened from here come without their tutorial.
    Stack doUserAndStudy_animated(const pellox::ui::ViewController&, bool) override { return {}; }
    void dialogRespond_clickedButtonAtIndex(pellox::ui::AlertView& dialog, int index) override;
    // Logged out behind the notice: the rows say so while it shows.
    void loginStateChanged() override { resetLoginInfo(); }

    int tableView_numberOfRowsInSection(pellox::ui::TableView& table, int section) override;
    std::shared_ptr<pellox::ui::TableViewCell> tableView_cellForRowAtIndexPath(
        pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;
    std::optional<pellox::ui::IndexPath> tableView_willSelectRowAtIndexPath(pellox::ui::TableView& table,
                                                                            const pellox::ui::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;

    pellox::ui::TableView* tableView() const { return m_tableView.get(); }
    pellox::ui::Button* loginBtn() const { return m_loginBtn.get(); }
    const std::vector<std::string>& details() const { return m_arrDetails; }

  protected:
    std::string barTitle() const override { return "用户中心"; }

  private:
    std::shared_ptr<pellox::ui::TableView> m_tableView;
    std::shared_ptr<pellox::ui::Button> m_loginBtn;
    std::vector<std::string> m_arrTitles;
    std::vector<std::string> m_arrDetails;
};

class UserStudy : public Cell {
  public:
    void viewDidLoad() override;
    void portraitActorPostion(int orientation) override;
    void orientationActorPostion(int orientation) override;
    void dealZhuCe();
    void dealExit();

  private:
    // The stack without its top screen (when it holds more), then the favourites.
    Cell::Stack belowWithFavourites() const;

    std::shared_ptr<pellox::ui::ImageView> m_imageView;
    std::shared_ptr<pellox::ui::Button> m_button_zhuce;
    std::shared_ptr<pellox::ui::Button> m_button_exit;
};
