// The base of the account screens: the input checks, the title bar and form rows they
// share, the current user's default profile, and the one way an account call is made
// off the main thread and its answer (a refused token renewed once, a refused renewal,
// a sign-in elsewhere) handled alike on every screen.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/text/TextBuffer.h"
#include "screens/framework/CellFamilies.h"
#include "userdata/account/AccountRecords.h"

namespace pellox::ui {
class Button;
class FormArea;
class NavigationBar;
class NavigationItem;
class TableViewCell;
class TextField;
class View;
}  // namespace pellox::ui

class Cell_Set_UserBase : public Cell_Set_Base {
  public:
    // Failure texts the forms share.
    static constexpr const char* kNoAccountText = "请输入峦汐号";
    static constexpr const char* kBadAccountText = "输入的峦汐号格式不正确";
    static constexpr const char* kNoPasswordText = "密码不能为空";
    static constexpr const char* kBadPasswordText = "输入的密码格式不正确";
    // Toast places.
    static constexpr int32_t kTopGravity = 1000001;
    static constexpr int32_t kBottomGravity = 1000002;
    static constexpr int32_t kCenterGravity = 1000003;

    static bool checkQJAccount(const OptText& text);
    // The whole text: a text of several lines is refused even when one line would pass.
    static bool checkQJPassword(const OptText& text);
    static bool checkQJMail(const OptText& text);
    static bool checkQQ(const OptText& text);
    static bool checkPhoneNumber(const OptText& text);
    // Blanks at both ends removed (platform/ui/text/Utf8.h), as the forms read accounts,
    // mails and codes.
    static std::string trimmed(const std::string& text);

    // The first failure text of an account and a password as a form reads them (the
    // account trimmed, the password as typed: a blank one is an empty one); none when
    // both pass.
    static const char* refusalOfAccount_password(const std::string& account, const std::string& password);

    static void setBtnCheckImage_btn(bool set, pellox::ui::Button& button);
    // A button's pictures, normal and pressed.
    static void setImages_forButton(pellox::ui::Button& button, const std::string& normal, const std::string& pressed);
    static int32_t getTimeStamp();
    static std::string getDefaultCity();
    static void setDefaultLoginUerInfo();
    // Blocking; background only. Stores the renewed tokens and puts them into the current
    // user; on a refusal *toTell says whether this caller is the one to tell it.
    static int32_t refleshAccountTokenInfo_oauthInfo(const OptText& account, OauthInfo* oauth,
                                                     bool* toTell = nullptr);
    // The reply's message, "未知错误" without one.
    static std::string messageOf(const RespondMsgInfo& reply);
    // Right after an account call, on the thread that made it: an answer that came with an
    // error status is the server's failure (status 0, "未知错误"), not a missing network,
    // although the account client reports both as no reply.
    static void separateServerFailure(RespondMsgInfo& reply);

    // The profile's values into the current user.
    static void takeProfile(const UserMsgInfo& profile);
    // After an upload of the profile (background): stored and in step with the server on
    // success, unless it changed again meanwhile; on any failure marked changed (1), the
    // one state the sync sends again.
    static void settleProfileUpload(const UserMsgInfo& profile, const RespondMsgInfo& reply, int32_t renewal);

    // Runs the work on the account screens' background queue (one call at a time).
    static void runInBackground(std::function<void()> work);
    // Background work queued or running (tests wait for none).
    static int backgroundRunning();

    // An account call of the current account by the shared rules: made on the background
    // queue, renewed and repeated once on "21327"; a refused renewal ends the login and
    // opens the login screen, a sign-in elsewhere shows its notice, either only when this
    // call sent the renewal that met it (a caller that shared it keeps quiet, the sender
    // tells); `finish` then does not run.
    // `after` runs on the background queue in every case, with the last reply and the
    // renewal's status (kNoRenewal when none was tried), for the screen's bookkeeping;
    // `finish` gets the last reply on the main thread.
    static constexpr int32_t kNoRenewal = -1;
    void callAccountService(std::function<void(RespondMsgInfo&)> call,
                            std::function<void(const RespondMsgInfo&)> finish,
                            std::function<void(const RespondMsgInfo&, int32_t renewal)> after = {});

    void viewDidLoad() override;
    virtual void dealReturn();
    // Answering the signed-in-elsewhere notice also ends the call's progress dialog.
    void dialogRespond_clickedButtonAtIndex(pellox::ui::AlertView& dialog, int index) override;

  protected:
    // Logged out to the public account, the account's data kept on the device.
    static void logOutToPublic();
    // The screen's own title bar with its back button.
    virtual std::string barTitle() const = 0;
    pellox::ui::Rect contentFrame();
    // The area under the title bar that holds the screen's form, made on first use: the
    // focused field and the form's controls stay whole above the keyboard inside it.
    pellox::ui::FormArea& formArea();
    // The views into the form, where they show now (frames of the screen's view), and the
    // controls that act on the form, nearest the fields first.
    void putInForm(const std::vector<std::shared_ptr<pellox::ui::View>>& views,
                   const std::vector<std::shared_ptr<pellox::ui::View>>& actions = {});
    pellox::ui::NavigationItem* barItem() const { return m_barItem.get(); }
    pellox::ui::Button* returnBtn() const { return m_returnBtn.get(); }

    // A large button on the screen with its faces, normal and pressed.
    std::shared_ptr<pellox::ui::Button> addLargeButton(const pellox::ui::Rect& frame, const char* name,
                                                       const std::string& title, const char* normal,
                                                       const char* pressed, std::function<void()> action);

    // A button at the right of the title bar.
    std::shared_ptr<pellox::ui::Button> addBarButton(const char* name, const std::string& title,
                                                     std::function<void()> action);

    // The stack replaced, animated (this screen kept alive through the change).
    void replaceStack(Stack screens);
    // The screens from the bottom up to and including the first of the class, the top
    // screen left out; empty when none is.
    Stack stackThrough(const std::string& className) const;

    // A form row: its title on the left, the input right of it.
    static std::shared_ptr<pellox::ui::TableViewCell> formCell(const std::string& title,
                                                              const std::shared_ptr<pellox::ui::View>& input);

  private:
    std::shared_ptr<pellox::ui::NavigationBar> m_bar;
    std::shared_ptr<pellox::ui::NavigationItem> m_barItem;
    std::shared_ptr<pellox::ui::Button> m_returnBtn;
    std::shared_ptr<pellox::ui::FormArea> m_formArea;
};
