/*
 * Feeds search results, route events, long-press events and touches into the widgets and checks
 * what the user would then see or what the delegate hears. The toast tests put messages straight
 * into the search and guidance hubs, which pass them to the registered listeners, and then read
 * the one shared Toast. The dialog test taps a shown dialog, and the last test compares volume and
 * network status with values set on the platform layer. Toast, hubs, volume and network override
 * are shared by the whole process, so the tests put back what they change there.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/events/EventIds.h"
#include "guide/control/DriveRouteControl.h"
#include "guide/events/GuideEventIds.h"
#include "guide/events/RGDelegate.h"
#include "platform/phone/Reachability.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/PlatformServices.h"
#include "platform/ui/text/TextField.h"
#include "screens/framework/Toast.h"
#include "screens/framework/UIEventSendAndBind.h"
#include "screens/widgets/Actor_Hint_Dialog.h"
#include "screens/widgets/MediaVoice.h"
#include "screens/widgets/NetworkConnect.h"
#include "screens/widgets/UIToast.h"
#include "search/hub/SearchInside.h"
#include "search/hub/SrchServerIF.h"
#include "ui/UiHarness.h"

namespace pellox::test {
namespace {

// A toast that exists but has left the screen counts as none, so an empty string means that
// nothing is showing, even if the object still holds its last text.
std::string toastText() {
    Toast* toast = Toast::getToastObject();
    return toast && toast->isOnScreen() ? toast->text() : std::string();
}

// A screen's listener that answers every search failure and route failure as told.
class Listener : public SrchProtocol, public RGProtocol {
  public:
    // Joins both hubs at once, so the order in which listeners are constructed is also their order
    // of registration for searches and for routes.
    explicit Listener(int answer) : answer_(answer) {
        SrchServerIF::Srch_setSrchDelegate(this);
        RGDelegate::Instance().setRGDelegate(this);
    }
    // Both hubs were handed this raw pointer, so it is withdrawn from each before the object goes
    // away.
    ~Listener() override {
        SrchServerIF::Srch_deallocSrchDelegate(this);
        RGDelegate::Instance().deallocRGDelegate(this);
    }
    int srchNameFailProtocol(int32_t) override { return answer_; }
    int dealCalcRouteFail() override { return answer_; }

  private:
    int answer_;
};

class UIToastTest : public ::testing::Test {
  protected:
    void SetUp() override {
        h.startPlainScreen();
        // Asking for the instance here makes sure the notifier exists before a test registers its
        // own listeners, which therefore come after it.
        UIToast::Instance();
    }
    void TearDown() override {
        // The toast object outlives the test, and one left on screen would be read by the next
        // test as its own result.
        if (Toast* t = Toast::getToastObject()) t->removeToast();
    }
    // Hands a finished name search to the hub without sending a request. The code travels in
    // state, while isSucess stays 0 whatever the code is.
    static void nameSearchFails(int code) {
        srchToMainThread message;
        message.type = kSrchName;
        message.state = code;
        message.isSucess = 0;
        SearchInside::Instance()->dealSrchDelegate(message);
    }
    UiHarness h;
};

TEST_F(UIToastTest, SearchAndRouteResultsBecomeToasts) {
    // The text follows the code and not the success flag: code 0 reads as a success although the
    // message is marked as failed. Code 3 has a text of its own, while 1 and 7 share the general
    // one.
    for (const auto& [code, text] : std::vector<std::pair<int, std::string>>{{3, "网络错误"}, {1, "搜索失败"},
                                                                             {7, "搜索失败"}, {0, "搜索成功"}}) {
        nameSearchFails(code);
        EXPECT_EQ(toastText(), text) << "code " << code;
    }
    EXPECT_EQ(UIToast::searchResultText(3), std::string("网络错误"));

    struct Route {
        uint16_t id;
        std::string text;
    };
    // A new route is told while guidance runs on it.
    DriveRouteControl::Instance().setIsStartGuide(true);
    // The events are sent one after another without removing the toast between them, so a new text
    // has to replace the one still showing. Both kinds of failed calculation share one text.
    for (const Route& r : {Route{kRGEventRerouteSuccess, "算路成功"}, Route{kRGEventCalcRouteFail, "系统未找到合适路线"},
                           Route{kRGEventReCalcRouteFail, "系统未找到合适路线"},
                           Route{kRGEventCalcRouteNetFail, "网络错误"}, Route{kRGEventGuideArrive, "抵达目的地"},
                           Route{kRGEventLongGuidFail, "长距离算路失败"}}) {
        RGDelegate::Instance().dealDelegate(r.id);
        EXPECT_EQ(toastText(), r.text) << "event " << r.id;
    }
    DriveRouteControl::Instance().setIsStartGuide(false);
    // The last route toast has to go first. Otherwise its text would still be read below and
    // silence could not be told from an old message.
    Toast::getToastObject()->removeToast();
    RGDelegate::Instance().dealDelegate(kRGEventRerouteSuccess);
    EXPECT_EQ(toastText(), "") << "a new route for guidance stopped since";
    RGDelegate::Instance().dealDelegate(kRGEventCalcRouteFinish);
    EXPECT_EQ(toastText(), "") << "a finished calculation is no news";

    // Long-press results come over the UI event bus instead of the two hubs. The toast is read
    // right after the call, so the event has to be handled before fireEvent returns.
    UIEventSendAndBind::fireEvent(EVENT_ID_LONG_PRESS_NET_ERROR);
    EXPECT_EQ(toastText(), "网络错误");
    UIEventSendAndBind::fireEvent(EVENT_ID_LONG_PRESS_FAILED);
    EXPECT_EQ(toastText(), "搜索失败") << "the server answered, with an error status";
    UIEventSendAndBind::fireEvent(EVENT_ID_LONG_PRESS_NO_RESULT);
    EXPECT_EQ(toastText(), "未搜索到结果");
    EXPECT_EQ(UIToast::Instance().dealShortCutMaxNum(), 1);
    EXPECT_EQ(toastText(), "我的足迹只能保存50条，开始记录前请先删除以前的部分记录！");
    EXPECT_EQ(UIToast::Instance().dealChatRecondFail(), 1);
    EXPECT_EQ(toastText(), "反馈意见发送失败");
}

// One zero is enough to hold the toast back, wherever it stands: {1, 0} and {0, 1} both stay
// silent, while {1, 1} and no listener at all let it through. Each case is played once through the
// search hub and once through the route hub, as both follow the same rule.
TEST_F(UIToastTest, ANewerListenerAnsweringZeroKeepsTheToastAway) {
    // Answers of the screens' listeners registered after the notifier, oldest first.
    struct Case {
        std::vector<int> answers;
        bool toast;
    };
    for (const Case& c : {Case{{}, true}, Case{{1}, true}, Case{{0}, false}, Case{{1, 0}, false},
                          Case{{0, 1}, false}, Case{{1, 1}, true}}) {
        // Declared inside the loop so that the listeners leave the hubs before the next case. A
        // zero left over from {0} would otherwise silence {1, 1} too.
        std::vector<std::unique_ptr<Listener>> listeners;
        for (int answer : c.answers) listeners.push_back(std::make_unique<Listener>(answer));
        if (Toast* t = Toast::getToastObject()) t->removeToast();
        nameSearchFails(3);
        EXPECT_EQ(toastText() == "网络错误", c.toast) << "search, " << c.answers.size() << " listeners";
        if (Toast* t = Toast::getToastObject()) t->removeToast();
        RGDelegate::Instance().dealDelegate(kRGEventCalcRouteFail);
        EXPECT_EQ(toastText() == "系统未找到合适路线", c.toast) << "route, " << c.answers.size() << " listeners";
    }
}

TEST_F(UIToastTest, WithTheKeyboardUpTheToastSitsAboveIt) {
    auto field = std::make_shared<ui::TextField>(ui::Rect(10, 10, 200, 30));
    h.window().addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    h.settle();
    EXPECT_FLOAT_EQ(UIToast::Instance().keyboardHeight(), 216);
    UIToast::Instance().showToast("在键盘上面");
    ui::Button* box = Toast::getToastObject()->view();
    // The window is 480 high and the keyboard takes 216, so the lower edge of the box has to stay
    // above y = 264.
    EXPECT_LT(box->frame().maxY(), 480 - 216);
    ASSERT_TRUE(field->resignFirstResponder());
    h.settle();
    UIToast::Instance().showToast("在底部");
    // With the keyboard gone the centre is back at its fixed place, 45 above the bottom edge: y =
    // 435.
    EXPECT_DOUBLE_EQ(Toast::getToastObject()->view()->center().y, 480 - 45);
    field->removeFromSuperview();
}

class HintDelegate : public Actor_Hint_Dialog_Delegate {
  public:
    void clickedHintButton_checked(Actor_Hint_Dialog&, bool checked) override { heard.push_back(checked); }
    std::vector<bool> heard;
};

TEST(HintDialogTest, TheBoxTogglesByItselfOrItsTextAndTellsTheDelegate) {
    UiHarness h;
    h.startPlainScreen();
    auto dialog = std::make_shared<Actor_Hint_Dialog>("提示", "音量过低", nullptr, "确定");
    HintDelegate delegate;
    dialog->setHintDialogDelegate(&delegate);
    dialog->show();
    h.settle();
    ASSERT_NE(dialog->checkButton(), nullptr);
    EXPECT_FALSE(dialog->btnChecked());
    EXPECT_EQ(dialog->hintLabel()->text(), "下次不再显示");
    EXPECT_DOUBLE_EQ(dialog->checkButton()->frame().size.width, 28);

    ASSERT_TRUE(h.tap(*dialog->checkButton()));
    ASSERT_TRUE(h.tap(*dialog->checkButton()));
    EXPECT_EQ(delegate.heard, (std::vector<bool>{true, false}));
    EXPECT_FALSE(dialog->btnChecked());
    EXPECT_TRUE(dialog->isVisible()) << "the box does not close the dialog";

    h.tap(h.centerOf(*dialog->hintLabel()));
    EXPECT_TRUE(dialog->btnChecked()) << "the text toggles like the box";
    // The pause keeps the single tap before it from being counted together with the double tap
    // that follows.
    h.advance(1000);
    h.doubleTap(h.centerOf(*dialog->hintLabel()));
    // Two taps on the box, one on the text and one from the double tap make 4. A fifth entry would
    // mean that the second tap had toggled the box back.
    EXPECT_EQ(delegate.heard.size(), 4u) << "the second tap of a double tap does nothing";

    // Without a delegate the box still toggles.
    dialog->setHintDialogDelegate(nullptr);
    const bool before = dialog->btnChecked();
    ASSERT_TRUE(h.tap(*dialog->checkButton()));
    EXPECT_NE(dialog->btnChecked(), before);

    // The dialog's button sits box height + 16 below the top of the box row.
    const ui::Rect box = dialog->checkButton()->convertRect_toView(dialog->checkButton()->bounds(), dialog.get());
    const ui::Rect button = dialog->buttons().front()->frame();
    // The box measures 28, and 28 + 16 = 44.
    EXPECT_DOUBLE_EQ(button.origin.y - box.origin.y, 44);
    ASSERT_TRUE(h.answer(0));
    EXPECT_FALSE(dialog->isVisible());
}

TEST(VolumeAndReachabilityTest, ReadTheirPlatformValues) {
    UiHarness h;
    h.startPlainScreen();
    // Starts from the platform's default values, so that the 0.5 below does not depend on what ran
    // earlier.
    ui::PlatformServices::shared().reset();
    MediaVoice& voice = MediaVoice::Instance();
    EXPECT_FLOAT_EQ(voice.getVolumeNum(), 0.5f);
    ui::PlatformServices::shared().setOutputVolume(0.1f);
    EXPECT_FLOAT_EQ(voice.getVolumeNum(), 0.1f);
    ui::PlatformServices::shared().reset();

    struct Flags {
        unsigned flags;
        int status;
    };
    // Bit 0x2 is needed for any connection and gives 1, or 2 when 0x40000 is set as well. Bit 0x4
    // cancels both, and 0x40000 without 0x2 still means no connection.
    for (const Flags& f : {Flags{0x2, 1}, Flags{0x2 | 0x40000, 2}, Flags{0x2 | 0x4, 0}, Flags{0x6 | 0x40000, 0},
                           Flags{0x0, 0}, Flags{0x40000, 0}})
        EXPECT_EQ(NetworkConnect::networkStatusForFlags(f.flags), f.status) << std::hex << f.flags;
    for (const auto& [status, expected] : std::vector<std::pair<phone::NetworkStatus, int>>{
             {phone::NotReachable, 0}, {phone::ReachableViaWiFi, 1}, {phone::ReachableViaWWAN, 2}}) {
        phone::Reachability::setStatusOverride(status);
        EXPECT_EQ(NetworkConnect::Instance().getNetworkConnectStatus(), expected);
    }
    // An empty override ends the forced status, which would otherwise stay in force for later
    // tests.
    phone::Reachability::setStatusOverride(std::nullopt);
}

}  // namespace
}  // namespace pellox::test
