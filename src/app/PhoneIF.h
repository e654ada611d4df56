// What the application needs of the phone itself: the keep-screen-lit flag, text
// messages, calls, the SIM carrier, store and web pages, and the phone-call watcher
// that silences prompts during a call. Main thread, except the call handler.
#pragma once

#include <memory>
#include <string>

#include "platform/phone/CallCenter.h"
#include "platform/ui/compose/MessageComposeViewController.h"

struct tagPhoneProprietorInfo {
    std::string strCarrierName;
    std::string strCountryCode;
    std::string strOperatorName;
};

class PhoneIF : public pellox::ui::MessageComposeViewControllerDelegate {
  public:
    static PhoneIF* GetInstance();

    void Init();
    void UnInit() {}

    // The screen stays lit exactly while the flag is 1.
    void SetScreenSaveFlag(int flag);
    int ScreenSaveFlag() const { return m_bUseScreenSaveFlag; }
    bool IsConnect() const;

    bool canSendMessage() const;
    // Shows the composer with the body over the screen, or the alert that says why not.
    void sendMessage_Cell(const std::string& body, pellox::ui::ViewController* cell);
    void alertWithTitle_msg(const std::string& title, const std::string& message);
    // The composer's answer (as the phone numbers it): "发送成功" when sent, then the
    // composer leaves the remembered screen.
    void messageComposeViewController_didFinishWithResult(int result);
    void messageComposeViewController_didFinishWithResult(pellox::ui::MessageComposeViewController& controller,
                                                         pellox::ui::MessageComposeResult result) override;

    // Offers a call to the number; only dialable characters are kept. Where no call can be
    // placed the user is told so, with the number.
    void callTelephoneNum(const std::string& number);
    bool getProprietorInfo(tagPhoneProprietorInfo* info) const;
    // The carrier description's bracketed values: name, country code, network code, ...
    static bool parseCarrierDescription(const std::string& description, tagPhoneProprietorInfo* info);

    // Opens the store page at the address (taken as it is).
    void openAppstoreUpdataApp(const std::string& address);
    // Opens http and https addresses only; where no browser shows the page the user is told
    // so, with the address.
    void openWebSiteURL(const std::string& address);
    // The application's review page on the configured store service ($APPSTOREURL), in
    // the browser as a web page.
    void openAppstoreAppraise();

    // Installs the call-state handler, which raises 20495 while a call is dialled,
    // comes in or is connected, and 20494 when it ends.
    void phoneCalling();
    pellox::phone::CallCenter* m_center() const { return m_center_.get(); }
    void setM_center(std::unique_ptr<pellox::phone::CallCenter> center) { m_center_ = std::move(center); }

    PhoneIF();
    ~PhoneIF() override;
    PhoneIF(const PhoneIF&) = delete;
    PhoneIF& operator=(const PhoneIF&) = delete;

  private:
    int m_bUseScreenSaveFlag = 0;
    std::weak_ptr<pellox::ui::ViewController> m_cell;
    std::unique_ptr<pellox::phone::CallCenter> m_center_;
};
