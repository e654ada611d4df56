/*
 * Drives the phone-facing calls of PhoneIF and NetManager against simulated device services and
 * checks what came out of them. Each test sets the device state, makes a call, then reads the
 * traces left behind: alerts in the window, recorded message bodies, opened addresses, dialled
 * numbers, events and flags. Those recorders and the singletons are shared by the whole process,
 * so the fixture resets the device, services and clock around each test, and the table tests reset
 * the device again before each row. Results that arrive through the main queue or a transition are
 * read after settling the queue or advancing the clock.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <mutex>
#include <vector>

#include "app/EngineEvents.h"
#include "app/NetManager.h"
#include "app/PhoneIF.h"
#include "edbfixture/TempFolder.h"
#include "engine/config/Config.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UiClock.h"
#include "platform/phone/Device.h"
#include "platform/phone/Reachability.h"
#include "platform/phone/Recorders.h"
#include "platform/phone/Telephony.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/PlatformServices.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/wait/WaitFor.h"

using namespace pellox;

namespace {

// A copy of an alert's visible text, so that expectations compare by value. The defaulted equality
// makes the order and number of buttons count too.
struct AlertSeen {
    std::string title, message;
    std::vector<std::string> buttons;
    bool operator==(const AlertSeen&) const = default;
};

class PhoneServices : public ::testing::Test {
  protected:
    void SetUp() override {
        ui::Application::ensureQtApplication();
        ui::Application::shared().resetForTests();
        foundation::UiClock::shared().reset();
        // With the clock under manual control, transitions progress when a test calls advance(),
        // not with real time.
        foundation::UiClock::shared().setManual(true);
        ui::PlatformServices::shared().reset();
        phone::resetDevice();
        window_ = std::make_shared<ui::Window>();
        window_->makeKeyAndVisible();
        // Runs what the resets and the new window queued, so that none of it lands in the middle
        // of a test.
        foundation::settleMainQueue();
    }
    void TearDown() override {
        // Comes first because a sink may capture locals of the test body by reference; these are
        // gone by now, and an event delivered during the later steps would reach them.
        App_SetEventSink(nullptr);
        phone::resetDevice();
        foundation::settleMainQueue();
        window_.reset();
        ui::Application::shared().resetForTests();
        foundation::UiClock::shared().reset();
    }

    // Reads the alerts from the panels the window shows now, in the window's order. An alert
    // already dismissed is not in the result, so call this before dismissing.
    std::vector<AlertSeen> alerts() const {
        std::vector<AlertSeen> out;
        for (ui::ModalPanel* p : window_->visiblePanels()) {
            auto* a = dynamic_cast<ui::AlertView*>(p);
            // Panels of other kinds are passed over, so an empty result means no alert, not an
            // empty screen.
            if (!a) continue;
            AlertSeen s{a->title(), a->message(), {}};
            for (int i = 0; i < a->numberOfButtons(); ++i) s.buttons.push_back(a->buttonTitleAtIndex(i));
            out.push_back(s);
        }
        return out;
    }

    std::shared_ptr<ui::Window> window_;
};

TEST_F(PhoneServices, MessagesPagesAndCallsFollowTheirRules) {
    PhoneIF* phone = PhoneIF::GetInstance();
    auto& services = ui::PlatformServices::shared();
    struct Case {
        const char* what;
        std::function<void()> act;
        // The defaults let a row stop at its last expected effect. Each list left out is still
        // compared, as empty: a row that names only web pages also demands no alert, message,
        // store page or call.
        std::vector<AlertSeen> alerts = {};
        std::vector<std::string> composed = {};
        std::vector<std::string> webPages = {};
        std::vector<std::string> storePages = {};
        std::vector<std::string> calls = {};
    };
    const AlertSeen noSms{"设备没有短信功能", "关闭", {"确定"}};
    const AlertSeen sent{"发送成功", "关闭", {"确定"}};
    const Case cases[] = {
        {"no text messages on this device",
         [&] { phone->sendMessage_Cell("名称:天安门", nullptr); },
         {noSms}},
        {"composer sent",
         [&] {
             // Needed in each row that composes, since the loop resets the device before every
             // row; the first row relies on that reset leaving text messages unavailable.
             phone::MessageComposer::setCanSendText(true);
             phone->sendMessage_Cell("名称:天安门", nullptr);
             // The success alert belongs to the composer's result, so nothing may show while the
             // message is still unanswered.
             EXPECT_TRUE(alerts().empty());
             EXPECT_TRUE(phone::MessageComposer::finish(phone::kMessageComposeResultSent));
         },
         {sent},
         {"名称:天安门"}},
        {"composer cancelled",
         [&] {
             phone::MessageComposer::setCanSendText(true);
             phone->sendMessage_Cell("x", nullptr);
             phone::MessageComposer::finish(phone::kMessageComposeResultCancelled);
         },
         {},
         {"x"}},
        {"web pages: http and https only",
         [&] {
             for (const char* url :
                  {"https://www.example.com/help", "http://127.0.0.1:17080/", "javascript:alert(1)",
                   "file:///etc/passwd", "itms-apps://store/app/id1", "tel:110", "https://"}) {
                 phone->openWebSiteURL(url);
             }
         },
         {},
         {},
         {"https://www.example.com/help", "http://127.0.0.1:17080/"}},
        {"store address is text, not a format",
         [&] {
             // The percent sequences must arrive unchanged; an address used as a format string
             // would have them replaced or would read arguments that do not exist.
             phone->openAppstoreUpdataApp("itms-apps://store/app/id%s%n%d");
             phone->openAppstoreUpdataApp("https://127.0.0.1:17443/app?v=%@");
             phone->openAppstoreUpdataApp("javascript:alert(1)");
         },
         {},
         {},
         {},
         {"itms-apps://store/app/id%s%n%d", "https://127.0.0.1:17443/app?v=%@"}},
        {"review page: the store service's page of the app, as a web page",
         [&] {
             edbfixture::TempFolder folder;
             // The temporary stream is destroyed at the end of this statement, which flushes and
             // closes the file before the configuration is loaded from it.
             std::ofstream(folder.file("PelloxConfig")) << "$APPSTOREURL,http://127.0.0.1:17080/appstore/\n";
             UPF_Config_Load(folder.file("PelloxConfig").c_str(), folder.path().c_str());
             phone->openAppstoreAppraise();
             // The configuration is global, so it is dropped here to keep the store address out of
             // later rows and tests.
             UPF_Config_Reset();
         },
         {},
         {},
         {"http://127.0.0.1:17080/appstore/apps/980000001?action=write-review"}},
        {"tel keeps dialable characters",
         [&] {
             // Separators, letters and other characters are removed and a leading plus stays: "+86
             // (10) 1234;rm -rf" becomes "+86101234", and "110%s%n" becomes "110". The last three
             // inputs place no call: "tel:abc" and "" hold no digits, and "++12" is refused for
             // its second plus.
             for (const char* n :
                  {"010-6225 8888", "+86 (10) 1234;rm -rf", "110%s%n", "tel:abc", "", "++12"}) {
                 phone->callTelephoneNum(n);
             }
         },
         {},
         {},
         {},
         {},
         {"01062258888", "+86101234", "110"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        services.reset();
        phone::resetDevice();
        // An alert left by the previous row, such as the missing text message notice, would
        // otherwise be counted among this row's alerts.
        for (ui::ModalPanel* p : window_->visiblePanels())
            p->dismissWithClickedButtonIndex_animated(0, false);
        c.act();
        EXPECT_EQ(alerts(), c.alerts);
        EXPECT_EQ(phone::MessageComposer::presentedBodies(), c.composed);
        EXPECT_EQ(services.openedURLs(), c.webPages);
        EXPECT_EQ(phone::StorePages::opened(), c.storePages);
        std::vector<std::string> calls;
        for (const auto& call : services.calls()) calls.push_back(call.number);
        EXPECT_EQ(calls, c.calls);
    }
}

TEST_F(PhoneServices, TheComposerShowsOverTheScreenUntilItIsAnswered) {
    PhoneIF* phone = PhoneIF::GetInstance();
    auto screen = std::make_shared<ui::ViewController>();
    window_->setRootViewController(screen);
    struct Case {
        const char* what;
        // Receives the composer on screen and ends it. The third row ignores it and answers
        // through the recorder instead, which must take the same controller off the screen.
        std::function<void(ui::MessageComposeViewController&)> answer;
        std::vector<AlertSeen> alerts;
    };
    const Case cases[] = {
        {"the user sends", [](ui::MessageComposeViewController& c) { c.send(); }, {{"发送成功", "关闭", {"确定"}}}},
        {"the user cancels", [](ui::MessageComposeViewController& c) { c.cancel(); }, {}},
        {"the record is answered",
         [](ui::MessageComposeViewController&) {
             EXPECT_TRUE(phone::MessageComposer::finish(phone::kMessageComposeResultCancelled));
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        phone::resetDevice();
        for (ui::ModalPanel* p : window_->visiblePanels()) p->dismissWithClickedButtonIndex_animated(0, false);
        phone::MessageComposer::setCanSendText(true);
        phone->sendMessage_Cell("名称:天安门", screen.get());
        // The presentation takes a transition, so the clock is moved past it and the queue run
        // before the presented controller is read.
        foundation::UiClock::shared().advance(ui::kModalTransitionMs);
        foundation::settleMainQueue();
        auto* composer = dynamic_cast<ui::MessageComposeViewController*>(screen->presentedViewController());
        // Stops the test rather than just failing, because the composer is dereferenced below.
        ASSERT_NE(composer, nullptr);
        EXPECT_EQ(composer->body(), "名称:天安门");
        EXPECT_EQ(phone::MessageComposer::presentedBodies(), std::vector<std::string>{"名称:天安门"});
        EXPECT_FALSE(window_->rotateToInterfaceOrientation(ui::kOrientationLandscapeRight)) << "upright only";

        c.answer(*composer);
        // Leaving the screen takes a transition as well; the checks below hold once it has ended.
        foundation::UiClock::shared().advance(ui::kModalTransitionMs);
        foundation::settleMainQueue();
        EXPECT_EQ(screen->presentedViewController(), nullptr);
        EXPECT_FALSE(phone::MessageComposer::isPresented());
        EXPECT_EQ(alerts(), c.alerts);
    }
}

TEST_F(PhoneServices, CallStatesRaiseActiveAndEndedOncePerEvent) {
    // Guards the event list, which the sink fills and the waits below read, so that events may be
    // delivered from another thread.
    std::mutex m;
    std::vector<uint16_t> events;
    App_SetEventSink([&](uint16_t id) {
        std::lock_guard lock(m);
        events.push_back(id);
    });
    PhoneIF::GetInstance()->phoneCalling();
    for (const char* state :
         {phone::kCallStateDialing, phone::kCallStateConnected, phone::kCallStateDisconnected,
          "CTCallStateUnknown", phone::kCallStateIncoming, phone::kCallStateDisconnected}) {
        phone::CallCenter::simulateCallState(state);
    }
    // Six states give five events: dialing, connected and incoming each raise 20495, each
    // disconnect raises 20494, and the unknown state raises none.
    const std::vector<uint16_t> expected = {20495, 20495, 20494, 20495, 20494};
    // Waits for at least five, so a surplus event does not stall here; the exact count and the
    // comparison below catch it.
    ASSERT_TRUE(test::waitFor([&] {
        std::lock_guard lock(m);
        return events.size() >= expected.size();
    }));
    // The last event is followed by nothing more (the unknown state raised nothing).
    phone::CallCenter::simulateCallState(phone::kCallStateDialing);
    ASSERT_TRUE(test::waitFor([&] {
        std::lock_guard lock(m);
        return events.size() == expected.size() + 1;
    }));
    std::lock_guard lock(m);
    // Takes off the event of the extra dialing, leaving the ones raised by the six states.
    events.pop_back();
    EXPECT_EQ(events, expected);
}

TEST_F(PhoneServices, CarrierIdentityFromTheSim) {
    tagPhoneProprietorInfo info;
    EXPECT_FALSE(PhoneIF::GetInstance()->getProprietorInfo(&info)) << "no SIM";

    struct Case {
        const char* mnc;
        const char* operatorName;
    };
    // The network code selects the operator name, all under the same carrier name. Code "07" has
    // no name of its own and leaves the caller's "as set" untouched, while the call still
    // succeeds.
    for (const Case& c : {Case{"00", "中国移动TD"}, Case{"01", "中国联通GSM"}, Case{"02", "中国移动GSM"},
                          Case{"03", "中国电信CDMA"}, Case{"07", "as set"}}) {
        phone::NetworkInfo::setSubscriberCarrier(phone::Carrier{"中国联通", "460", c.mnc, "cn", true});
        tagPhoneProprietorInfo got{"", "", "as set"};
        ASSERT_TRUE(PhoneIF::GetInstance()->getProprietorInfo(&got)) << c.mnc;
        EXPECT_EQ(got.strCarrierName, "中国联通");
        EXPECT_EQ(got.strCountryCode, "460");
        EXPECT_EQ(got.strOperatorName, c.operatorName) << c.mnc;
    }
    tagPhoneProprietorInfo got;
    // A description needs four bracketed values. Three are refused, whereas the text around the
    // brackets is optional, as the last line shows with no heading, braces or line breaks.
    EXPECT_FALSE(PhoneIF::parseCarrierDescription("Carrier {\n[a]\n[460]\n[01]\n}", &got)) << "three values";
    EXPECT_FALSE(PhoneIF::parseCarrierDescription("", &got));
    EXPECT_TRUE(PhoneIF::parseCarrierDescription("[a][460][01][cn]", &got));
}

TEST_F(PhoneServices, ScreenStaysLitExactlyWhileTheFlagIsOne) {
    PhoneIF* phone = PhoneIF::GetInstance();
    auto& services = ui::PlatformServices::shared();
    phone->Init();
    EXPECT_EQ(phone->ScreenSaveFlag(), 1);
    EXPECT_TRUE(services.idleTimerDisabled());
    // Only exactly 1 disables the idle timer. The order matters: 2 comes while the timer is
    // enabled and must not disable it, and -1 comes after 1 and must enable it again.
    for (int flag : {0, 2, 1, -1}) {
        phone->SetScreenSaveFlag(flag);
        EXPECT_EQ(services.idleTimerDisabled(), flag == 1) << flag;
    }
}

TEST_F(PhoneServices, NetworkStatusFollowsTheMonitorsReports) {
    // Set before Init so that the monitor's first report already says WiFi. That report waits in
    // the main queue, hence the disconnected answer until the queue is settled.
    phone::Reachability::setStatusOverride(phone::ReachableViaWiFi);
    PhoneIF::GetInstance()->Init();
    EXPECT_FALSE(PhoneIF::GetInstance()->IsConnect()) << "nothing is known until the first report";
    foundation::settleMainQueue();
    EXPECT_TRUE(PhoneIF::GetInstance()->IsConnect());

    phone::Reachability::setStatusOverride(phone::NotReachable);
    foundation::settleMainQueue();
    EXPECT_FALSE(NetManager::GetInstance()->IsConnect());

    // Another monitor's reports, or a notice without a monitor, change nothing.
    auto other = phone::Reachability::reachabilityWithHostName("other.example.com");
    // The monitor's own report of this change is still queued, so the two calls below are the only
    // things that could turn the status to connected early. Settling the queue then delivers the
    // genuine report.
    phone::Reachability::setStatusOverride(phone::ReachableViaWWAN);
    NetManager::GetInstance()->UpdateInterfaceWithReachability(other.get());
    foundation::NotificationCenter::defaultCenter().post(phone::kReachabilityChangedNotification, 42);
    EXPECT_FALSE(NetManager::GetInstance()->IsConnect());
    foundation::settleMainQueue();
    EXPECT_TRUE(NetManager::GetInstance()->IsConnect());
}

}  // namespace
