/*
 * Sets up and tears down the surroundings the message tests share: server, event bridge, job pool,
 * stores, badge count and UI harness. SetUp() empties the stores and builds the short-screen
 * harness; a test may swap that through onHeight(), fill the stores and then call open(), which
 * gives navi_ a new stack. top(), topAs() and wait() work on what open() left. Stores and
 * singletons outlive the harness, so only SetUp() brings them back to a known state.
 */
#include "MessagesCase.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "ServerEnv.h"
#include "engine/geo/SysFlags.h"
#include "engine/os/THP.h"
#include "engine/settings/EDBManger.h"
#include "engine/settings/EDBSettingSlot.h"
#include "guide/events/SendEvent.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "screens/framework/Cell.h"
#include "screens/framework/CellFactory.h"
#include "screens/framework/Toast.h"
#include "screens/framework/UIEventSendAndBind.h"
#include "screens/messages/MessageScreens.h"
#include "screens/widgets/UIToast.h"
#include "userdata/content/PushServerMessage.h"
#include "userdata/content/UIUserFeedBack.h"
#include "wait/WaitFor.h"

namespace pellox::test {

void MessagesCase::SetUp() {
    // A fatal failure here ends SetUp() and skips the test body, but TearDown() still runs, with h
    // possibly empty.
    ASSERT_TRUE(screenserver::server().clear());
    SendEvent::setEventBridge(UIEventSendAndBind::fireEvent);
    THP_Init();
    THP_Start();
    UIToast::Instance();  // the send-failure toast, below every screen
    registerMessageScreens();
    cells_.add<PlainCell<1>>("Cell_Map_FU_Normal");
    FeedBackEDB& feedback = FeedBackEDB::Instance();
    ASSERT_TRUE(feedback.isOpen());
    // The deletion works on one state at a time, hence a call for each of 0 to 3.
    for (int state = 0; state <= 3; ++state) feedback.feedback_delete_failure(state);
    EDBManger::Instance().edb_db_set_single_val_float_type(0, EDBSettingSlot::Float::FeedbackReplyTime);
    // Must come before the manager below is first made, or its one count would include messages
    // left by an earlier run.
    ASSERT_TRUE(PushServerMessageEDB::Instance().db_Alldel_data());
    PushServerMessageManger::Instance();  // counts the stored unread ones once, when made
    IconBarNumManger::Instance().initVal();
    h.emplace();
}

void MessagesCase::TearDown() {
    Sys_SetIPhone5(false);
    THP_Stop();  // the feedback client's jobs end before the stores are cleared again
    foundation::settleMainQueue();
    if (Toast* toast = Toast::getToastObject()) toast->removeToast();
    h.reset();
    navi_.reset();
    SendEvent::setEventBridge(nullptr);
    screenserver::server().clear();
    Sys_SetIPhone5(false);
}

void MessagesCase::onHeight(bool tall) {
    // References to screens and views taken before this call are dead afterwards. The height flag
    // is set before the new harness is built, so whatever is built with it already sees the right
    // height.
    navi_.reset();
    h.reset();
    // A fresh stack stands upright, whatever the toast kept of a case that turned.
    Toast::setToastOrientation(ui::kOrientationPortrait);
    Sys_SetIPhone5(tall);
    h.emplace(UiHarness::Options{.tall = tall});
}

void MessagesCase::store(int self, double time, const std::string& text) {
    FeedBackInfo info;
    info.self = self;
    info.time = time;
    // The "%s" keeps a percent sign in the text from being read as a format. Text longer than the
    // array is cut, and the result ends in a zero either way.
    std::snprintf(info.context, sizeof info.context, "%s", text.c_str());
    FeedBackEDB::Instance().feedback_insert_data(&info);
}

void MessagesCase::open(const std::string& className) {
    // Each call starts from a new bottom screen, so a test can open twice without the first screen
    // staying underneath. The assertion below leaves only open(), not the calling test.
    navi_ = std::make_shared<UINavi>(CellFactory::Instance().makeCell("Cell_Map_FU_Normal"));
    h->start(navi_);
    auto screen = CellFactory::Instance().makeCell(className);
    ASSERT_TRUE(screen) << className;
    navi_->pushViewController_animated(std::move(screen), false);
    wait();
}

void MessagesCase::wait() { h->advance(600); }

std::string MessagesCase::top() const { return CellFactory::classNameOf(*navi_->viewControllers().back()); }

std::string MessagesCase::toastText() {
    // No toast, or one that is off the screen, reads as an empty string.
    Toast* toast = Toast::getToastObject();
    return toast && toast->isOnScreen() ? toast->text() : std::string();
}

bool MessagesCase::waitMain(const std::function<bool()>& condition) {
    return waitFor([&] {
        // Work that background jobs post to the main queue runs only when it is settled, so this
        // comes before every look at the condition.
        foundation::settleMainQueue();
        return condition();
    });
}

void MessagesCase::shot(const std::string& name) {
    const char* dir = std::getenv("PELLOX_UI_OUTPUT");
    if (!dir) return;
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(h->saveScreenshot(std::string(dir) + "/" + name + ".png"));
}

PushServerMessageInfo MessagesCase::pushed(double time, const std::string& title, const std::string& body, int read) {
    PushServerMessageInfo info;
    info.creattime = time;
    info.time = time;
    info.titleInfo = title;
    info.htmlInfo = body;
    info.read = read;
    return info;
}

}  // namespace pellox::test
