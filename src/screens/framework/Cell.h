// The base of almost every screen: the rules of the one screen stack (with a screen's
// tutorial slipped in above it the first time), the transitions of stack changes, one
// dialog at a time, toasts, the keyboard size, the confirmation before a new point
// replaces a running route, and the prompts every screen shows when their event comes.
// Main thread only, except showUserUnlineHint.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/AlertView.h"
#include "platform/ui/Geometry.h"
#include "screens/framework/CellBase.h"

namespace pellox::ui {
class NavigationController;
class View;
}  // namespace pellox::ui

class Actor_Version_Update_Dialog;
class UseAndStudyManger;

// Dialog kinds of creatDialog_message_title_type.
inline constexpr int kDialogWaitCancel = 0;  // "取消" and a spinner
inline constexpr int kDialogYesNo = 1;       // "是", "否"
inline constexpr int kDialogWait = 2;        // a spinner, no button
inline constexpr int kDialogUpdate = 3;
inline constexpr int kDialogRecommendApp = 4;
inline constexpr int kDialogLocationOff = 5;
inline constexpr int kDialogAppraise = 6;

// Ids of the route-change confirmations.
inline constexpr int kDialogIdReplaceDestination = 500;
inline constexpr int kDialogIdReplaceEnd = 501;
inline constexpr int kDialogIdReplaceStart = 502;

class Cell : public CellBase, public pellox::ui::AlertViewDelegate {
  public:
    using Stack = std::vector<std::shared_ptr<pellox::ui::ViewController>>;

    Cell();
    ~Cell() override;

    // Life cycle on top of the base.
    void initMemberVal() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidUnload() override;
    void willRotateToInterfaceOrientation_duration(int orientation, double duration) override;
    void didRotateFromInterfaceOrientation(int fromOrientation) override;
    void bindME() override;

    // Events (the bridge, as the screen's own).
    static void fireEvent(uint16_t eventId);
    static void fireEventWithObject_withObject(uint16_t eventId, std::any object);

    // The stack. Screens of a class are named by class name (CellFactory).
    void pushToViewController_animated(std::shared_ptr<pellox::ui::ViewController> screen, bool animated);
    void addCellOnMainWhitoutOther_admin(std::shared_ptr<pellox::ui::ViewController> screen, bool animated);
    // Pops to the lowest screen of the class; without one, to the bottom screen.
    void popToCell_animated(const std::string& className, bool animated);
    // To the bottom map screen of the guide state.
    void MaxReturnCell(bool animated);
    static std::string bottomMapCellForGuideState(int guideState);
    void popToMainCell(bool animated);
    void returnLastCell(bool animated);
    void returnNumCell_admin(int count, bool animated);
    void modifyControllerArray(const Stack& screens);
    void aboveToMainCell_animated(std::shared_ptr<pellox::ui::ViewController> screen, bool animated);
    bool hasTheCell(const std::string& className) const;
    std::shared_ptr<pellox::ui::ViewController> getObjectForCalss(const std::string& className) const;
    bool cellIsOnShow(const pellox::ui::ViewController* screen) const;
    // The screen's tutorial screen when one is due (marked shown); empty otherwise.
    virtual Stack doUserAndStudy_animated(const pellox::ui::ViewController& screen, bool animated);
    // The tutorial manager asked for due tutorials; the shared one unless set (tests).
    static void setStudyManager(UseAndStudyManger* manager);
    static UseAndStudyManger& studyManager();
    // Pushes a screen made by class name; a class without an entry changes nothing.
    bool pushCellNamed_animated(const std::string& className, bool animated);

    // The transition of the next stack change: kinds 1 fade, 3 push, 4 reveal, 5 and 6
    // flips, 7 and 8 curls, others move in; directions 1 right, 2 left, 3 top, 4 bottom.
    void setAnimation_subType(int kind, int direction);
    static int checkAnimationDirectWithSubType(int direction);

    // Dialogs.
    void creatDialog_message_title_type(int dialogId, const std::string& message, const std::string& title, int type);
    void cancelDialog();
    bool isVisable() const { return m_isDialogShow; }
    virtual void dialogRespond_clickedButtonAtIndex(pellox::ui::AlertView& dialog, int index);
    virtual void dialogRespond_didDismissWithButtonIndex(pellox::ui::AlertView& dialog, int index);
    virtual void cancelModalDialog() {}
    void showActivityAlert();
    void hideActivityAlert();
    void alertView_clickedButtonAtIndex(pellox::ui::AlertView& alert, int index) override;
    void alertView_didDismissWithButtonIndex(pellox::ui::AlertView& alert, int index) override;

    // Toasts over this screen's view: above the keyboard while one is shown, else at the
    // bottom. A screen may place it its own way.
    virtual void showToast(const std::string& text);
    void showToast_duration(const std::string& text, int32_t durationMs);
    void showToast_gravity(const std::string& text, int32_t gravity);
    // What a toast over this screen keeps clear of, in window coordinates: its bars (and
    // the stack's navigation bar while it shows); a screen adds its own controls.
    virtual std::vector<pellox::ui::Rect> toastCoveredAreas();

    void keyboardWillShow(const pellox::foundation::Notification& note);
    void keyboardWillHide(const pellox::foundation::Notification& note);

    // Route changes while a route exists.
    static bool getDistHasRoute();
    bool setDistIfHasRoute();
    bool setStartIfHasRoute();
    void setDist();
    virtual void dealMapToolSetDist() {}

    // Prompts.
    void dealUpdateForce();
    void dealUpdateForceNO();
    void dealUpdateForceError();
    void dealRecommendApp();
    void dealApprase();
    static bool isPopUpAppraiseDailog();
    // The store's rating page sits with the phone services of the app shell, which hands
    // its opener over at start-up.
    static void setAppraisePageOpener(std::function<void()> opener);
    void phoneCallNow();
    void phoneCallHandOn();
    void dealShortCutMaxNum();
    // The sync worker reaches the shown screen through a relay that calls showUserUnlineHintFor.
    void userUnlineNotify() { showUserUnlineHint(); }
    // From any thread: the current user is logged out to "public", then the screen shows
    // the notice (on a worker it waits until the alert is shown). A screen gone by then
    // shows nothing.
    void showUserUnlineHint();
    // refused: the server no longer renews the login (else: signed in elsewhere). When the
    // screen is gone, the screen shown tells; with none, the next one to show.
    static void showUserUnlineHintFor(std::weak_ptr<pellox::ui::ViewController> screen, bool refused = false);
    // The user was just logged out under this screen: one that shows the login state
    // shows it anew.
    virtual void loginStateChanged() {}
    void changeUserUnlineCellStack();
    static void saveLogToFile(const std::string& text);

    // State read by screens and tests.
    int dialogId() const { return m_iFlag; }
    pellox::ui::AlertView* cancelAlert() const { return mcancelAlert.get(); }
    Actor_Version_Update_Dialog* updateAlert() const { return m_UpdateAlert_.get(); }
    Actor_Version_Update_Dialog* m_RecommendAppAlert() const { return m_RecommendAppAlert_.get(); }
    pellox::ui::AlertView* m_AppraiseAlert() const { return m_AppraiseAlert_.get(); }
    pellox::ui::AlertView* unlineAlert() const { return m_dialogUnline.get(); }
    pellox::ui::View* activityView() const { return mActivityView.get(); }
    float keyboardHeight() const { return m_keyboardHeight; }
    pellox::ui::Size keyboardSize() const { return m_keyboardSize; }
    int setDistHasRoutState() const { return m_iSetDistHasRoutState; }
    void setSetDistHasRoutState(int state) { m_iSetDistHasRoutState = state; }

  protected:
    pellox::ui::NavigationController* navigation() const;

    int m_iFlag = 0;
    std::shared_ptr<pellox::ui::AlertView> m_dialogUnline;
    int m_iSetDistHasRoutState = 0;
    bool m_isDialogShow = false;
    std::shared_ptr<pellox::ui::AlertView> mcancelAlert;
    std::shared_ptr<Actor_Version_Update_Dialog> m_UpdateAlert_;
    std::shared_ptr<Actor_Version_Update_Dialog> m_RecommendAppAlert_;
    float m_keyboardHeight = 0;
    pellox::ui::Size m_keyboardSize;
    std::shared_ptr<pellox::ui::View> mActivityView;
    std::shared_ptr<pellox::ui::AlertView> m_AppraiseAlert_;

  private:
    // The screen shown last (told of a sign-in elsewhere), if still there.
    static std::shared_ptr<Cell> shownCell();
    void setStack(Stack next, bool animated);
    // The dialog of a kind; the text of a dialog with a text area goes to areaText.
    std::shared_ptr<pellox::ui::AlertView> makeDialog(int type, const std::string& message, const std::string& title,
                                                      std::string* areaText);
    void answerRouteChange(int dialogId);
    void openRoutePlanner();
};
