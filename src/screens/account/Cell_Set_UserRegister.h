// Signing up a new cloud account: the account number (typed or proposed by the server),
// the password, an optional safety mail and the picture code drawn for a time stamp;
// then the new account logged in at once and made the current user.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Image.h"
#include "platform/ui/table/TableViewProtocols.h"
#include "platform/ui/text/TextField.h"
#include "screens/account/Cell_Set_UserBase.h"

namespace pellox::ui {
class TableView;
}

// Has to be owned by a shared_ptr, since its background tasks reach it through weak_from_this. It
// registers itself as data source and delegate of its table and fields and takes itself out again
// in the destructor.
class Cell_Set_UserRegister : public Cell_Set_UserBase,
                              public pellox::ui::TableViewDataSource,
                              public pellox::ui::TableViewDelegate,
                              public pellox::ui::TextFieldDelegate {
  public:
    static constexpr int kRegisterDialogId = 0;
    static constexpr const char* kPictureFailedText = "验证码获取失败,请确定您的网络是否连接正常。";
    static constexpr const char* kNoProposalText = "峦汐号生成失败,请确定您的网络是否连接正常。";
    // Shown only after the server has confirmed that the number is in use, not when the check
    // fails.
    static constexpr const char* kTakenText = "该峦汐号已经被注册了,请输入新的峦汐号。";

    ~Cell_Set_UserRegister() override;
    void initMemberVal() override;
    void viewDidLoad() override;
    void fristInCell() override;
    // Turning only notes the direction here, true for upright and false for sideways; no control
    // is moved.
    void portraitActorPostion(int) override { m_marker = true; }
    void orientationActorPostion(int) override { m_marker = false; }
    bool shouldAutorotateToInterfaceOrientation(int orientation) override;

    void registerFinish() { userRegister(); }
    void userRegister();
    void dealServiceItem();
    void showPassword();
    void continueFinishMsg();
    void autoGenerateQJAccount();
    void autoGenerateIndentifyCodeImage();
    // Fetches a new picture code in the background; picture and time stamp are replaced
    // together when it arrives.
    void getIndentifyCodeImageFromServer();
    // Both ways out replace the navigation stack and take this page off it, so the caller must
    // hold a reference to the page during the call.
    void returnCellAfterLogin();
    void retturnCellLoginUnSucess();

    int tableView_numberOfRowsInSection(pellox::ui::TableView& table, int section) override;
    std::shared_ptr<pellox::ui::TableViewCell> tableView_cellForRowAtIndexPath(
        pellox::ui::TableView& table, const pellox::ui::IndexPath& path) override;
    void scrollViewWillBeginDragging(pellox::ui::ScrollView& scrollView) override;
    bool textField_shouldChangeCharactersInRange_replacementString(pellox::ui::TextField& field,
                                                                    pellox::ui::TextRange range,
                                                                    const std::string& replacement) override;
    bool textFieldShouldReturn(pellox::ui::TextField& field) override;

    // These pointers stay owned by the screen and are null until viewDidLoad has made the
    // controls.
    pellox::ui::TextField* QJAccountTextField() const { return m_fields[0].get(); }
    pellox::ui::TextField* QJPasswordTextField() const { return m_fields[1].get(); }
    pellox::ui::TextField* QJMailTextField() const { return m_fields[2].get(); }
    pellox::ui::TextField* QJIdentityCodeField() const { return m_fields[3].get(); }
    pellox::ui::Button* identifyButton() const { return m_identifyBtn.get(); }
    pellox::ui::Button* finishMsgBtn() const { return m_finishMsgBtn.get(); }
    // 0 until the first fetch has come back, whether or not it brought a picture.
    int32_t timeStamp() const { return m_lTimeStamp; }
    const pellox::ui::Image& identifyImage() const { return m_IndentifyImage; }

  protected:
    std::string barTitle() const override { return "注册"; }

  private:
    // Touches controls, so it belongs on the main thread; no bytes means that the fetch failed.
    void showIdentifyImage(const std::optional<std::string>& bytes, int32_t stamp);
    // After a refused sign-up: the code field emptied and a new picture fetched.
    void pictureCodeSpent();
    // Gives a hint at most; userRegister does not wait for its result.
    void checkAccountName();
    void signedUpAndLoggedIn(const std::string& account, const OauthInfo& oauth);

    std::shared_ptr<pellox::ui::TableView> m_tableView;
    std::vector<std::string> m_arrTitles;
    // Fixed order: account, password, mail, picture code. Titles, length limits and rows use the
    // same index, so a new field has to be added to each of them.
    std::shared_ptr<pellox::ui::TextField> m_fields[4];
    std::shared_ptr<pellox::ui::Button> m_autoAccountBtn;
    std::shared_ptr<pellox::ui::Button> m_identifyBtn;
    std::shared_ptr<pellox::ui::Button> m_showPasswordBtn;
    std::shared_ptr<pellox::ui::Button> m_finishMsgBtn;
    std::shared_ptr<pellox::ui::Button> m_finishBtn;
    // initMemberVal sets this to false, so the password starts hidden despite the value here.
    bool m_bShowPassword = true;
    bool m_bContinueEditUserMsg = false;
    bool m_marker = true;
    // Always set together with m_IndentifyImage and sent with the sign-up; a stamp from another
    // fetch would not belong to the code the user reads.
    int32_t m_lTimeStamp = 0;
    // Null from the start of a fetch until its result arrives, then the code picture or the
    // refresh picture.
    pellox::ui::Image m_IndentifyImage;
};
