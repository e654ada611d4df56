// The long-press lookup against the reference server, through the map control's hooks.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "SearchServerCase.h"
#include "guide/events/SendEvent.h"
#include "map/control/BMKMapControl.h"
#include "overlay/bubble/BMKAnimateMng.h"
#include "overlay/facade/MapInterface.h"
#include "platform/foundation/RunLoop.h"
#include "search/longpress/LongPressSrcControl.h"
#include "wait/WaitFor.h"

namespace searchtest {
namespace {

class Receiver : public LongPressProtocol {
  public:
    void updataLongPressData(BMKLongPressSRCOverlay* overlay) override {
        titles.push_back(overlay ? overlay->strTitle() : "");
    }
    std::vector<std::string> titles;
};

// Stands for the bubble container: keeps the titles the bubble manager hands it.
class BubbleRecorder : public paopaoPro {
  public:
    void paopaoSrcShow_datas(pellox::ui::Point, const OverlayList&) override {}
    void paopaoShow_overlayBubbleType_overlayInfoClass(pellox::ui::Point, int, int) override {}
    void paopaoTapPOISucess_animateData(pellox::ui::Point, const std::shared_ptr<BMKOverlayBase>&) override {}
    void paopaolongPressage(pellox::ui::Point) override {}
    void paopaolongPressageSucess_animateData(pellox::ui::Point,
                                              const std::shared_ptr<BMKOverlayBase>& result) override {
        titles.push_back(result ? result->strTitle() : "");
    }
    void deletePaopaoAnimate() override {}
    std::vector<std::string> titles;
};

class LongPressTest : public ServerCase {
  protected:
    void SetUp() override {
        ServerCase::SetUp();
        control_ = std::make_unique<BMKMapControl>();
        MapInterface::setMapControl(control_.get());
        control_->setLongPressGestureState(0x10);
        lookup().attach(*control_);
        lookup().setDelegate(&receiver_);
        BMKAnimateMng::Instance().setPaoPaoDelegte(&bubble_);
        SendEvent::setEventBridge([this](uint16_t id) { events_.push_back(id); });
    }
    void TearDown() override {
        lookup().shutdown();
        pellox::foundation::settleMainQueue();
        SendEvent::setEventBridge(nullptr);
        lookup().deallocDelegate();
        BMKAnimateMng::Instance().setPaoPaoDelegte(nullptr);
        BMKAnimateMng::Instance().deleteAnimate();
        lookup().detach(*control_);
        MapInterface::setMapControl(nullptr);
        control_.reset();
        ServerCase::TearDown();
    }
    static LongPressSrcControl& lookup() { return *LongPressSrcControl::Instance(); }
    // Presses at the point and waits until the lookup has ended and its outcome was handed over.
    void press(const GeoLocation& at) {
        control_->srcLongPress(at);
        finish();
    }
    void finish() {
        ASSERT_TRUE(pellox::foundation::waitOnMainUntil([] { return !lookup().isSearching(); }, 20000));
        lookup().shutdown();
        pellox::foundation::settleMainQueue();
    }
    nlohmann::json station() {
        for (const auto& p : places()["places"])
            if (p["name"] == "城北站") return p;
        return nullptr;
    }
    GeoLocation stationAt() { return GeoLocation(station()["lon"].get<int32_t>(), station()["lat"].get<int32_t>()); }

    std::unique_ptr<BMKMapControl> control_;
    Receiver receiver_;
    BubbleRecorder bubble_;
    std::vector<uint16_t> events_;  // main thread
};

TEST_F(LongPressTest, AFoundPlaceFillsTheOverlayAndReachesTheDelegate) {
    press(stationAt());
    EXPECT_EQ(std::vector<std::string>{"城北站"}, receiver_.titles);
    EXPECT_TRUE(events_.empty());
    // The found place's title reaches the bubble, on a copy the next lookup cannot touch.
    EXPECT_EQ(std::vector<std::string>{"城北站"}, bubble_.titles);
    ASSERT_NE(nullptr, BMKAnimateMng::Instance().animateData());
    EXPECT_EQ("城北站", BMKAnimateMng::Instance().animateData()->strTitle());
    EXPECT_NE(lookup().getLongPressSrcOverlay(), BMKAnimateMng::Instance().animateData().get());
    const BMKLongPressSRCOverlay& o = *lookup().getLongPressSrcOverlay();
    EXPECT_EQ(stationAt(), o.coor());
    EXPECT_EQ(station()["address"].get<std::string>(), o.addrName());
    EXPECT_EQ(station()["post_code"].get<std::string>(), o.strPostCode());
    EXPECT_EQ(station()["tele_num"].get<std::string>(), o.strTel());
    EXPECT_EQ(1, o.overlayBubbleType());
    EXPECT_EQ(4, o.overlayBubblePosition());
    EXPECT_EQ(LongPressSrcControl::makeSrcURL_url(stationAt().longitude, stationAt().latitude), requests(kPoint).back());

    // A reply without a telephone number keeps the last one.
    ASSERT_TRUE(fault(kPoint, {{"fault", "omit"}, {"key", "tele_num"}}));
    press(GeoLocation(stationAt().longitude + 5, stationAt().latitude));
    EXPECT_EQ(2u, receiver_.titles.size());
    EXPECT_EQ(station()["tele_num"].get<std::string>(), lookup().getLongPressSrcOverlay()->strTel());
}

TEST_F(LongPressTest, OutcomesWithoutAPlace) {
    struct Case {
        const char* what;
        nlohmann::json fault;
        std::vector<uint16_t> events;
    };
    const Case cases[] = {
        {"server down (the channel tries twice)", {{"fault", "drop"}, {"count", 2}}, {EVENT_ID_LONG_PRESS_NET_ERROR}},
        {"cut (the channel tries twice)", {{"fault", "cut"}, {"at", 10}, {"count", 2}}, {EVENT_ID_LONG_PRESS_NET_ERROR}},
        // An answer came: the server failed, not the network.
        {"error status without a body", {{"fault", "status"}, {"status", 500}}, {EVENT_ID_LONG_PRESS_FAILED}},
        {"error status with its body", {{"reply_status", 500}}, {EVENT_ID_LONG_PRESS_FAILED}},
        {"unavailable", {{"fault", "status"}, {"status", 503}}, {EVENT_ID_LONG_PRESS_FAILED}},
        {"a message of failure", {{"fault", "message"}, {"message", 7}}, {EVENT_ID_LONG_PRESS_FAILED}},
        {"nothing found", {{"fault", "message"}, {"message", 1}}, {}},
        {"not JSON", {{"fault", "garbage"}}, {}},
    };
    for (const Case& c : cases) {
        events_.clear();
        ASSERT_TRUE(fault(kPoint, c.fault)) << c.what;
        press(stationAt());
        EXPECT_EQ(c.events, events_) << c.what;
        EXPECT_TRUE(receiver_.titles.empty()) << c.what;
        EXPECT_TRUE(bubble_.titles.empty()) << c.what;
    }
}

TEST_F(LongPressTest, APressWhileALookupRunsIsIgnoredAndAMovedMapDropsTheResult) {
    ASSERT_EQ(0, MapInterface::getMapAzimuth() & 1);  // browse mode: a move counts
    // Held until the map moved: an answer that came first would end the lookup before the
    // second press.
    ASSERT_TRUE(server_.hold(true));
    control_->srcLongPress(stationAt());
    ASSERT_TRUE(server_.waitFor("rrp", "messages", 1, 10000, kPoint));
    control_->srcLongPress(GeoLocation(stationAt().longitude + 9, stationAt().latitude));
    MapInterface::upDataCenPoint(GeoLocation(stationAt().longitude + 5000, stationAt().latitude));
    ASSERT_TRUE(server_.hold(false));
    finish();
    EXPECT_EQ(1u, requests(kPoint).size());
    EXPECT_TRUE(receiver_.titles.empty());
    EXPECT_TRUE(bubble_.titles.empty());
    EXPECT_TRUE(events_.empty());

    // A point with a coordinate of 0 starts nothing.
    control_->srcLongPress(GeoLocation(0, stationAt().latitude));
    EXPECT_FALSE(lookup().isSearching());
}

// A press that starts the next lookup before the last one's outcome has reached the main
// thread: that outcome shows its own place while the next lookup fills its own overlay.
TEST_F(LongPressTest, TheNextLookupFillsItsOwnOverlayWhileTheLastOutcomeIsShown) {
    const nlohmann::json other =
        places()["places"][0]["name"] != "城北站" ? places()["places"][0] : places()["places"][1];
    const GeoLocation otherAt(other["lon"].get<int32_t>(), other["lat"].get<int32_t>());
    control_->srcLongPress(stationAt());
    // Ended, its outcome still queued for the main thread.
    ASSERT_TRUE(pellox::test::waitFor([] { return !lookup().isSearching(); }, std::chrono::seconds(20)));
    ASSERT_TRUE(server_.hold(true));
    control_->srcLongPress(otherAt);
    ASSERT_TRUE(server_.waitFor("rrp", "messages", 2, 10000, kPoint));
    // The first outcome is shown while the second lookup waits on the server.
    pellox::foundation::settleMainQueue();
    EXPECT_EQ(std::vector<std::string>{"城北站"}, receiver_.titles);
    EXPECT_EQ(std::vector<std::string>{"城北站"}, bubble_.titles);
    EXPECT_EQ("城北站", lookup().getLongPressSrcOverlay()->strTitle());
    // Read while the second lookup parses its answer, until its outcome is queued.
    const int queued = pellox::foundation::pendingMainQueue();
    ASSERT_TRUE(server_.hold(false));
    bool steady = true;
    EXPECT_TRUE(pellox::test::waitFor([&] {
        const BMKLongPressSRCOverlay& shown = *lookup().getLongPressSrcOverlay();
        steady = steady && shown.strTitle() == "城北站" && shown.coor() == stationAt();
        return pellox::foundation::pendingMainQueue() > queued;
    }));
    EXPECT_TRUE(steady);
    finish();
    EXPECT_EQ((std::vector<std::string>{"城北站", other["name"].get<std::string>()}), receiver_.titles);
    EXPECT_EQ(other["name"].get<std::string>(), lookup().getLongPressSrcOverlay()->strTitle());
    EXPECT_EQ(otherAt, lookup().getLongPressSrcOverlay()->coor());
}

}  // namespace
}  // namespace searchtest
