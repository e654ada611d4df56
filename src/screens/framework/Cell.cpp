/*
 * Gives screens their shared navigation, transitions, toasts and event handling. Pushes and
 * replacements build a whole new screen list, some with a due tutorial on top, and hand it to the
 * navigation controller in one step; going back pops or cuts that list. An appearing screen
 * registers with a single relay, through which logout notices from the sync worker find it, and
 * stays registered until another appears or it is destroyed. Keyboard notifications leave a size
 * and height behind that later decide where a toast goes. Stack changes do nothing while there is
 * no navigation controller.
 */
#include "screens/framework/Cell.h"

#include <mutex>
#include <optional>

#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/controls/NavigationBar.h"
#include "screens/framework/Actor_Version_Update_Dialog.h"
#include "screens/framework/CellFactory.h"
#include "screens/framework/Cell_Spectaular_Study.h"
#include "screens/framework/Toast.h"
#include "screens/framework/UILib_UIDef.h"
#include "screens/framework/UseAndStudyManger.h"
#include "userdata/sync/UserDataSend.h"

using pellox::ui::ViewController;
using pellox::ui::ViewTransition;

namespace {

// Not owned: whoever sets it keeps the manager alive until another one, or null, is set. Null
// means the shared instance.
UseAndStudyManger* g_studyManager = nullptr;

// The sync worker calls its offline delegate on its own thread while the screen it names
// may be going away on the main thread. It therefore calls this relay, which holds the
// shown screen only weakly and reaches it on the main thread.
class UnlineRelay final : public UserUnlineDelegate {
  public:
    // Both fields change under one lock, so the worker cannot read the weak pointer while the main
    // thread is replacing it.
    void show(const Cell* screen, std::weak_ptr<ViewController> weak) {
        std::lock_guard<std::mutex> guard(lock_);
        screen_ = screen;
        weak_ = std::move(weak);
    }
    // True when the screen was the one shown.
    bool forget(const Cell* screen) {
        std::lock_guard<std::mutex> guard(lock_);
        // A newer screen may have registered in the meantime; its entry must survive the end of an
        // older one.
        if (screen_ != screen) return false;
        screen_ = nullptr;
        weak_.reset();
        return true;
    }
    // shown() gives the lock back before the notice starts. The notice can make the worker wait
    // for the main thread, and the main thread takes the same lock in show() and forget(): holding
    // it here could block both for good.
    void userUnlineNotify(UserDataSend& /*sender*/) override { Cell::showUserUnlineHintFor(shown()); }
    void userLoginAgainNotify(UserDataSend& /*sender*/) override { Cell::showUserUnlineHintFor(shown(), true); }
    // Returns a copy, so the caller works without the lock; the screen may be gone by the time the
    // copy is locked.
    std::weak_ptr<ViewController> shown() {
        std::lock_guard<std::mutex> guard(lock_);
        return weak_;
    }

  private:

    std::mutex lock_;
    // Only compared, never followed. When a screen's destructor calls forget(), its weak pointer
    // has already expired and could no longer tell which screen it stood for.
    const Cell* screen_ = nullptr;
    std::weak_ptr<ViewController> weak_;
};

// Never destroyed: the worker may still call it while the process ends.
UnlineRelay& unlineRelay() {
    static UnlineRelay* const relay = new UnlineRelay;
    return *relay;
}

}  // namespace

Cell::Cell() = default;

// Cuts the ways back into this object: its alerts lose it as their delegate, and the relay forgets
// it. An alert whose delegate has since become another object keeps that one.
Cell::~Cell() {
    // Alerts outlive the screen only as views going away: they must not call back.
    for (pellox::ui::AlertView* alert : {mcancelAlert.get(), m_dialogUnline.get(), m_AppraiseAlert_.get(),
                                         static_cast<pellox::ui::AlertView*>(m_UpdateAlert_.get()),
                                         static_cast<pellox::ui::AlertView*>(m_RecommendAppAlert_.get())})
        if (alert && alert->delegate() == this) alert->setDelegate(nullptr);
    hideActivityAlert();
    // The sync worker loses its delegate only if this was the registered screen. If B has appeared
    // over A and A is then destroyed, forget() returns false and B goes on receiving notices.
    if (unlineRelay().forget(this)) UserDataSend::Instance().setUserUnlineDelegate(nullptr);
}

void Cell::setStudyManager(UseAndStudyManger* manager) { g_studyManager = manager; }

UseAndStudyManger& Cell::studyManager() { return g_studyManager ? *g_studyManager : UseAndStudyManger::Instance(); }

void Cell::initMemberVal() {
    CellBase::initMemberVal();
    m_isDialogShow = false;
    m_iSetDistHasRoutState = 0;
}

// Resetting the height is enough: showToast reads the stored keyboard size only when the height is
// at least 1.
void Cell::viewDidLoad() {
    CellBase::viewDidLoad();
    m_keyboardHeight = 0;
}

// Null when the last screen to appear is gone or is not a Cell. Disappearing alone does not
// unregister a screen, so the result may be one that is no longer on top.
std::shared_ptr<Cell> Cell::shownCell() { return std::dynamic_pointer_cast<Cell>(unlineRelay().shown().lock()); }

void Cell::viewWillAppear(bool animated) {
    CellBase::viewWillAppear(animated);
    // The relay learns of the screen before it becomes the delegate, so a notice arriving right
    // after the next line already finds this screen.
    unlineRelay().show(this, weak_from_this());
    // Registering comes before asking for untold notices. In the reverse order, one arriving
    // between the two steps could be left waiting for a later screen.
    UserDataSend::Instance().setUserUnlineDelegate(&unlineRelay());
    // What came while no screen was there to tell it.
    if (const std::optional<bool> untold = UserDataSend::Instance().takeUntold())
        showUserUnlineHintFor(weak_from_this(), *untold);
}

void Cell::viewDidAppear(bool animated) {
    CellBase::viewDidAppear(animated);
    // A toast told over the screen before it keeps clear of this one's bars and controls.
    Toast::keepClearOfShownScreen();
}

void Cell::viewWillDisappear(bool animated) {
    CellBase::viewWillDisappear(animated);
    cancelDialog();
}

void Cell::viewDidUnload() {
    CellBase::viewDidUnload();
    hideActivityAlert();
    mActivityView.reset();
    // Dropping our pointer need not destroy the alert, which may still be on screen, so it is
    // detached first.
    if (mcancelAlert && mcancelAlert->delegate() == this) mcancelAlert->setDelegate(nullptr);
    mcancelAlert.reset();
}

void Cell::willRotateToInterfaceOrientation_duration(int orientation, double duration) {
    CellBase::willRotateToInterfaceOrientation_duration(orientation, duration);
    fireEvent(EVENT_ID_ORIENTATION_WILL_CHANGE);
}

void Cell::didRotateFromInterfaceOrientation(int fromOrientation) {
    CellBase::didRotateFromInterfaceOrientation(fromOrientation);
    // A toast told before the turn stands clear of the screen as it is laid out turned.
    Toast::keepClearOfShownScreen();
}

// The handlers capture this as a bare pointer, so the subscriptions must not outlive the screen.
void Cell::bindME() {
    CellBase::bindME();
    SubscribeEvent_usEventID(EVENT_ID_UPDATE_FORCE, [this](const auto&) { dealUpdateForce(); });
    SubscribeEvent_usEventID(EVENT_ID_UPDATE_FORCE_NO, [this](const auto&) { dealUpdateForceNO(); });
    SubscribeEvent_usEventID(EVENT_ID_UPDATE_FORCE_ERROR, [this](const auto&) { dealUpdateForceError(); });
    SubscribeEvent_usEventID(EVENT_ID_RECOMMEND_APP, [this](const auto&) { dealRecommendApp(); });
    SubscribeEvent_strEventID(pellox::ui::kKeyboardWillShowNotification,
                              [this](const auto& note) { keyboardWillShow(note); });
    SubscribeEvent_strEventID(pellox::ui::kKeyboardWillHideNotification,
                              [this](const auto& note) { keyboardWillHide(note); });
    SubscribeEvent_usEventID(EVENT_ID_PHONE_CALL_ACTIVE, [this](const auto&) { phoneCallNow(); });
    SubscribeEvent_usEventID(EVENT_ID_PHONE_CALL_ENDED, [this](const auto&) { phoneCallHandOn(); });
    SubscribeEvent_usEventID(EVENT_ID_APPRAISE_PROMPT, [this](const auto&) { dealApprase(); });
}

void Cell::fireEvent(uint16_t eventId) { UIEventSendAndBind::fireEvent(eventId); }

void Cell::fireEventWithObject_withObject(uint16_t eventId, std::any object) {
    UIEventSendAndBind::fireEventWithObject_object(eventId, std::move(object));
}

pellox::ui::NavigationController* Cell::navigation() const { return navigationController(); }

void Cell::setStack(Stack next, bool animated) {
    if (auto* nav = navigation()) nav->setViewControllers_animated(std::move(next), animated);
}

// Returns one tutorial screen or none; the callers append the result without looking at its size.
// The lookup goes by the class name of the screen about to be shown, not of this one.
Cell::Stack Cell::doUserAndStudy_animated(const ViewController& screen, bool /*animated*/) {
    UseAndStudyManger& manager = studyManager();
    if (auto study = Cell_Spectaular_Study::studyCellDueFor(manager, CellFactory::classNameOf(screen)))
        return {std::move(study)};
    return {};
}

// With the stack [map, A], pushing B with tutorial T due gives [map, A, B, T] in a single change,
// so leaving T uncovers B.
void Cell::pushToViewController_animated(std::shared_ptr<ViewController> screen, bool animated) {
    auto* nav = navigation();
    if (!nav || !screen) return;
    Stack next = nav->viewControllers();
    // Must run before the screen is moved into the list: afterwards the pointer is empty and could
    // not be dereferenced.
    const Stack study = doUserAndStudy_animated(*screen, animated);
    next.push_back(std::move(screen));
    next.insert(next.end(), study.begin(), study.end());
    nav->setViewControllers_animated(std::move(next), animated);
}

// Keeps only the bottom screen: [map, A, B] with C becomes [map, C], or [map, C, T] when tutorial
// T is due.
void Cell::addCellOnMainWhitoutOther_admin(std::shared_ptr<ViewController> screen, bool animated) {
    auto* nav = navigation();
    if (!nav || !screen || nav->viewControllers().empty()) return;
    const Stack study = doUserAndStudy_animated(*screen, animated);
    Stack next{nav->viewControllers().front(), std::move(screen)};
    next.insert(next.end(), study.begin(), study.end());
    nav->setViewControllers_animated(std::move(next), animated);
}

// The result tells only whether the class could be made, not whether the stack changed.
bool Cell::pushCellNamed_animated(const std::string& className, bool animated) {
    auto screen = CellFactory::Instance().makeCell(className);
    if (!screen) return false;
    pushToViewController_animated(std::move(screen), animated);
    return true;
}

// Searches from the bottom up, so with [map, A, B, A] a pop to A leaves [map, A].
void Cell::popToCell_animated(const std::string& className, bool animated) {
    auto* nav = navigation();
    if (!nav) return;
    const Stack stack = nav->viewControllers();  // the pop changes the stack
    for (const auto& screen : stack) {
        if (CellFactory::Instance().isKindOf(*screen, className)) {
            nav->popToViewController_animated(screen.get(), animated);
            return;
        }
    }
    // A confirmed replacement during a simulated drive clears the guide state before
    // this runs, so the class may be gone: the bottom screen is the map to go back to.
    nav->popToRootViewControllerAnimated(animated);
}

std::string Cell::bottomMapCellForGuideState(int guideState) {
    switch (guideState) {
        case 1: return "Cell_D_FUGuide";
        case 2: return "Cell_D_FUDS";
        case 3: return "Cell_BW_BusFU";
        case 4: return "Cell_BW_WalkFU";
        default: return "Cell_Map_FU_Normal";
    }
}

// The name is only looked for in the present stack; no map screen is created. If it is not there,
// popToCell_animated goes to the bottom screen.
void Cell::MaxReturnCell(bool animated) {
    popToCell_animated(bottomMapCellForGuideState(UILib_UIDef::getGuideState()), animated);
}

void Cell::popToMainCell(bool animated) {
    auto* nav = navigation();
    if (nav && nav->viewControllers().size() > 1) nav->popToRootViewControllerAnimated(animated);
}

void Cell::returnLastCell(bool animated) {
    auto* nav = navigation();
    if (nav && nav->viewControllers().size() > 1) nav->popViewControllerAnimated(animated);
}

// Drops the top count screens: [a, b, c, d] with 2 leaves [a, b]. A count of 4 or more would empty
// that stack, so it changes nothing.
void Cell::returnNumCell_admin(int count, bool animated) {
    auto* nav = navigation();
    if (!nav || count <= 0) return;
    const Stack& stack = nav->viewControllers();
    if (stack.size() <= static_cast<size_t>(count)) return;
    // The shortened copy is complete before the controller is touched, so the iterators are not
    // used after the change.
    setStack(Stack(stack.begin(), stack.end() - count), animated);
}

// An empty list is ignored, which keeps the controller from losing its bottom screen.
void Cell::modifyControllerArray(const Stack& screens) {
    if (!screens.empty()) setStack(screens, false);
}

// Unlike addCellOnMainWhitoutOther_admin, this adds no tutorial, and the change is animated
// whatever the caller passes.
void Cell::aboveToMainCell_animated(std::shared_ptr<ViewController> screen, bool /*animated*/) {
    auto* nav = navigation();
    if (!nav || !screen || nav->viewControllers().empty()) return;
    setStack({nav->viewControllers().front(), std::move(screen)}, true);
}

bool Cell::hasTheCell(const std::string& className) const { return getObjectForCalss(className) != nullptr; }

// Finds the lowest match, the same screen popToCell_animated would stop at.
std::shared_ptr<ViewController> Cell::getObjectForCalss(const std::string& className) const {
    auto* nav = navigation();
    if (!nav) return nullptr;
    for (const auto& screen : nav->viewControllers())
        if (CellFactory::Instance().isKindOf(*screen, className)) return screen;
    return nullptr;
}

bool Cell::cellIsOnShow(const ViewController* screen) const {
    auto* nav = navigation();
    return nav && screen && nav->topViewController() == screen;
}

// Translates a direction as the user sees it into one for the unturned screen. Values outside 1 to
// 4 come back unchanged.
int Cell::checkAnimationDirectWithSubType(int direction) {
    if (direction < 1 || direction > 4) return direction;
    // Rows: asked direction 1 right, 2 left, 3 top, 4 bottom; columns: upside down,
    // landscape 3, landscape 4 (portrait keeps the direction).
    static constexpr int kTurned[4][3] = {{2, 3, 4}, {1, 4, 3}, {4, 2, 1}, {3, 1, 2}};
    const int orientation = pellox::ui::Application::shared().statusBarOrientation();
    if (orientation < 2 || orientation > 4) return direction;
    // Direction 1 in orientation 3 reads row 0, column 1 and gives 3: a move from the right
    // becomes one from the top.
    return kTurned[direction - 1][orientation - 2];
}

// Sets up the transition only; the stack change itself is a separate call that has to follow.
void Cell::setAnimation_subType(int kind, int direction) {
    auto* nav = navigation();
    if (!nav) return;
    ViewTransition transition;
    transition.curve = pellox::ui::AnimationCurve::EaseInOut;
    // Flips and curls carry their direction in the type, so the direction argument is not used for
    // them. Kind 6 takes index 1, the flip from the right.
    if (kind >= 5 && kind <= 8) {
        static constexpr ViewTransition::Type kViewKinds[] = {ViewTransition::Type::FlipFromLeft,
                                                             ViewTransition::Type::FlipFromRight,
                                                             ViewTransition::Type::CurlUp, ViewTransition::Type::CurlDown};
        transition.type = kViewKinds[kind - 5];
        transition.duration = 0.5;
    } else {
        transition.type = kind == 1   ? ViewTransition::Type::Fade
                          : kind == 3 ? ViewTransition::Type::Push
                          : kind == 4 ? ViewTransition::Type::Reveal
                                      : ViewTransition::Type::MoveIn;
        transition.duration = 0.2;
        switch (checkAnimationDirectWithSubType(direction)) {
            case 1: transition.direction = ViewTransition::Direction::FromRight; break;
            case 2: transition.direction = ViewTransition::Direction::FromLeft; break;
            case 4: transition.direction = ViewTransition::Direction::FromBottom; break;
            // Takes 3 and also every value outside 1 to 4, which the turning step passed through.
            default: transition.direction = ViewTransition::Direction::FromTop; break;
        }
    }
    nav->setTransition(transition);
}

// A height below 1 counts as no keyboard. This is the one toast call here that looks at the
// keyboard; the variants with a duration or gravity place the toast without regard to it.
void Cell::showToast(const std::string& text) {
    Toast* toast = Toast::makeText(text);
    if (m_keyboardHeight < 1) toast->setGravity_view(ToastGravityBottom, view());
    else toast->setKeyboardSize_view(m_keyboardSize, view());
    toast->show();
}

void Cell::showToast_duration(const std::string& text, int32_t durationMs) {
    Toast::makeText(text)->setDuration(durationMs)->setGravity_view(ToastGravityBottom, view())->show();
}

void Cell::showToast_gravity(const std::string& text, int32_t gravity) {
    Toast::makeText(text)->setGravity_view(gravity, view())->show();
}

// The view is dereferenced below, so a screen that has not loaded one reports no areas.
std::vector<pellox::ui::Rect> Cell::toastCoveredAreas() {
    if (!isViewLoaded()) return {};
    std::vector<pellox::ui::Rect> areas = Toast_screenBars(*view());
    pellox::ui::NavigationController* nav = navigationController();
    if (nav && !nav->isNavigationBarHidden()) {
        // The bar counts only while it sits in a window, since its frame is reported in window
        // coordinates.
        if (pellox::ui::View* bar = nav->navigationBar(); bar && bar->window() && !bar->isHidden())
            areas.push_back(bar->convertRect_toView(bar->bounds(), nullptr));
    }
    return areas;
}

// Takes the frame the keyboard will have once its animation ends, so a toast shown during the
// animation already clears its final size. Only the size is kept, not the position.
void Cell::keyboardWillShow(const pellox::foundation::Notification& note) {
    const pellox::ui::Rect end = note.value<pellox::ui::Rect>(pellox::ui::kKeyboardFrameEndUserInfoKey);
    m_keyboardSize = end.size;
    m_keyboardHeight = static_cast<float>(end.size.height);
}

// Size and height are cleared together, which sends the next showToast back to the bottom of the
// view.
void Cell::keyboardWillHide(const pellox::foundation::Notification& /*note*/) {
    m_keyboardSize = {};
    m_keyboardHeight = 0;
}
