// The about screen: the version, the privacy policy and the terms of service, and the
// testers' hidden way to the diagnostics screen: left, right, left, right, left, right
// on two invisible buttons within 5 seconds opens a password prompt, checked against the
// digest the server holds. Main thread only; the check runs on a thread of its own.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "platform/foundation/Timer.h"
#include "screens/framework/CellFamilies.h"
#include "screens/settings/SetTitleBar.h"
#include "userdata/content/ContentService.h"

namespace pellox::ui {
class Button;
class Label;
class ScrollView;
}  // namespace pellox::ui

class Actor_TextField_Dialog;
class Actor_UnderLineBtn;

class Cell_SysSetting_Abount : public Cell_Set_Base {
  public:
    static constexpr double kTapSequenceSeconds = 5.0;

    ~Cell_SysSetting_Abount() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void willRotateToInterfaceOrientation_duration(int orientation, double duration) override;
    void navigationBarBack();
    void dealRetrunButter();
    void SetMaxReturnCell();

    void goToBackDoorLeft();
    void goToBackDoor();
    void dialogRespond_clickedButtonAtIndex(pellox::ui::AlertView& dialog, int index) override;
    void alertView_clickedButtonAtIndex(pellox::ui::AlertView& alert, int index) override;

    // The upper-case hexadecimal MD5 digest of the text's bytes.
    static std::string passwordDigest(const std::string& text);
    // Asks the server for the expected digest and compares; blocks for the request.
    static bool checkPasswordFromSerivce(const std::string& digest);
    // Whether a check runs (the prompt cannot be opened again meanwhile).
    bool isCheckingPassword() const { return m_bChecking; }

    pellox::ui::Label* m_versionLabel() const { return m_versionLabel_.get(); }
    Actor_UnderLineBtn* m_privacyBtn() const { return m_privacyBtn_.get(); }
    Actor_UnderLineBtn* m_serviceBtn() const { return m_serviceBtn_.get(); }
    Actor_TextField_Dialog* m_textField() const { return m_textField_.get(); }

    int m_iBtnLeftClickCnts = 0;
    int m_iBtnRightClickCnts = 0;
    int m_iCurDialog = 0;

  private:
    void resetTapSequence();
    void showPasswordPrompt();
    void passwordChecked(bool ok);
    void layoutPage(bool landscape);

    SetTitleBar m_titleBar;
    std::shared_ptr<pellox::ui::ScrollView> m_scrollView;
    std::shared_ptr<pellox::ui::Label> m_versionLabel_;
    std::shared_ptr<Actor_UnderLineBtn> m_privacyBtn_;
    std::shared_ptr<Actor_UnderLineBtn> m_serviceBtn_;
    std::shared_ptr<pellox::ui::Button> m_leftBtn;
    std::shared_ptr<pellox::ui::Button> m_rightBtn;
    std::shared_ptr<Actor_TextField_Dialog> m_textField_;
    pellox::foundation::Timer m_againLocationTimer;
    bool m_bChecking = false;
    // Last member: its threads are joined before anything they reach goes.
    pellox::content::ServiceThreads m_checks;
};
