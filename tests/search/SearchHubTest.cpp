// The hub's queue against the reference server: cancelling the running or the waiting
// request, requests queued from another thread while the worker ends, the bubble a search
// starts with, bubble taps.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "SearchServerCase.h"
#include "overlay/search/BMKSrcOverlay.h"
#include "platform/foundation/RunLoop.h"
#include "search/hub/SearchInside.h"
#include "search/hub/SrchServerIF.h"
#include "search/name/NameSearchManger.h"
#include "wait/WaitFor.h"

namespace searchtest {
namespace {

class SearchHubTest : public ServerCase {
  protected:
    SearchInside& hub() { return *SearchInside::Instance(); }
    // Returns without waiting for an answer, unlike search(), so a test can act while the request
    // is still running or waiting.
    void queue(const SearchReq& r) { hub().searchIF_search_type(std::make_unique<SearchReq>(r), kSrchName); }
    // Waits until the server has the n-th name request.
    bool serverHas(int n) { return server_.waitFor("rrp", "messages", n, 10000, kName); }
};

TEST_F(SearchHubTest, ACancelledRunningSearchIsNeverDeliveredNorParsed) {
    // The server holds its answers back, so the search is certain to be still running when it is
    // cancelled.
    ASSERT_TRUE(server_.hold(true));
    queue(request("城北站"));
    // Without this wait the request might still be in the queue, and the test would cancel a
    // waiting request instead of a running one.
    ASSERT_TRUE(serverHas(1));
    EXPECT_EQ(1, hub().setReqCancel());
    EXPECT_EQ(1, hub().setReqCancel());  // already cancelled: nothing changes
    ASSERT_TRUE(server_.hold(false));
    // The late answer has to come in and be dealt with before its absence from the recorder means
    // anything.
    settle();
    EXPECT_TRUE(recorder_.heard.empty());
    EXPECT_EQ(nullptr, NameSearchManger::Instance()->search_getSearchReult());
    // The cancelled request must not be kept as the last one either.
    EXPECT_EQ(nullptr, NameSearchManger::Instance()->getNameSrchReq());
    // The next request goes through.
    EXPECT_EQ((Heard{kSrchName, 0, true}), search(kSrchName, request("乐客快餐")));
    EXPECT_EQ(32u, NameSearchManger::Instance()->search_getSearchReult()->size());
    // Still one entry after a later search, so the cancelled one was not delivered late.
    EXPECT_EQ(1u, recorder_.heard.size());
}

TEST_F(SearchHubTest, CancellingRemovesOnlyTheNewestWaitingRequest) {
    EXPECT_EQ(1, hub().setReqCancel());  // empty queue
    ASSERT_TRUE(server_.hold(true));
    queue(request("城北站"));
    // The first request must have left for the server before the second is queued, so that the
    // second is the one waiting.
    ASSERT_TRUE(serverHas(1));
    queue(request("乐客快餐"));
    // Takes away the waiting 乐客快餐 and leaves the running 城北站 alone.
    EXPECT_EQ(1, hub().setReqCancel());
    ASSERT_TRUE(server_.hold(false));
    settle();
    EXPECT_EQ(std::vector<Heard>{(Heard{kSrchName, 0, true})}, recorder_.heard);
    EXPECT_EQ("城北站", NameSearchManger::Instance()->search_getSearchReult()->at(0).poiName);
    // The removed request was not sent at all, rather than sent and ignored.
    EXPECT_EQ(1u, requests(kName).size());
}

TEST_F(SearchHubTest, RequestsQueuedInOrderAreDeliveredInOrder) {
    // The first answer is held up for 300 ms, so the other two requests queue behind it.
    ASSERT_TRUE(fault(kName, {{"fault", "delay"}, {"delay_ms", 300}}));
    queue(request("乐客快餐"));
    queue(request("乐客快餐", 2));
    // A blank name fails with 5 without needing the server, yet must not overtake the two requests
    // before it.
    queue(request(" "));
    settle();
    EXPECT_EQ((std::vector<Heard>{{kSrchName, 0, true}, {kSrchName, 7, true}, {kSrchName, 5, false}}),
              recorder_.heard);
}

class CountingDelegate : public SrchProtocol {
  public:
    int srchNameSucessProtocol(int32_t) override {
        ++count;
        return 1;
    }
    // Atomic because the queueing thread reads it while deliveries add to it.
    std::atomic<int> count{0};
};

TEST_F(SearchHubTest, RequestsQueuedFromAnotherThreadAsTheWorkerEndsAreAllDelivered) {
    // Fills the kept list that answers the 60 repeats.
    ASSERT_EQ((Heard{kSrchName, 0, true}), search(kSrchName, request("城北站")));
    CountingDelegate counter;
    hub().setSrchClickPaoPaoDelegate(&counter);
    constexpr int kRounds = 60;
    std::thread other([&] {
        // Each repeat is answered from the kept list at once, so the next one is queued
        // while the worker that ran it is on its way out.
        for (int k = 0; k < kRounds; ++k) {
            queue(request("城北站"));
            // In round k the count must pass k, so round 0 waits for the first delivery. On a
            // timeout the thread ends, so that join() below does not hang.
            if (!pellox::test::waitFor([&] { return counter.count.load() > k; })) return;
        }
    });
    // Comes before join(), so the main thread keeps serving its queue while the other thread waits
    // for deliveries.
    EXPECT_TRUE(pellox::foundation::waitOnMainUntil([&] { return counter.count.load() == kRounds; }, 20000));
    other.join();
    settle();
    // The hub holds a pointer to a local object, which has to be withdrawn before the test
    // returns.
    hub().deallocSrchDelegate(&counter);
    EXPECT_EQ(kRounds, counter.count.load());
    // The one request is that of the first search; the repeats sent nothing.
    EXPECT_EQ(1u, requests(kName).size());
}

TEST_F(SearchHubTest, ASearchStartsWithNoBubbleOpen) {
    ASSERT_EQ((Heard{kSrchName, 0, true}), search(kSrchName, request("乐客快餐")));
    NameSearchManger::Instance()->openPaoPao_admin(5, false);
    ASSERT_EQ(5, SrchServerIF::getPaoPaoNowPistion(kSrchName));
    std::vector<int32_t> positions;  // as the delegate is told
    // The position is read at the moment of delivery; a check after the search would not show what
    // a delegate sees.
    recorder_.onHeard = [&] { positions.push_back(SrchServerIF::getPaoPaoNowPistion(kSrchName)); };
    EXPECT_EQ((Heard{kSrchName, 7, true}), search(kSrchName, request("乐客快餐", 2)));
    // The callback refers to the local vector and must not outlive it.
    recorder_.onHeard = nullptr;
    SrchServerIF::clearSrchPoiDraw(kSrchName);
    // One delivery, and the bubble at 5 was already closed by then.
    EXPECT_EQ(std::vector<int32_t>{0}, positions);
}

class TapDelegate : public SrchProtocol {
  public:
    int srchNameClickPaoPao_position(BMKOverlayBase* overlay, int position) override {
        // Copies the title at once, so the record does not depend on how long the overlay lives. A
        // missing overlay is recorded with an empty title.
        taps.emplace_back(overlay ? overlay->strTitle() : "", position);
        return 0;
    }
    std::vector<std::pair<std::string, int>> taps;
};

TEST_F(SearchHubTest, BubbleButtonsReachTheDelegatesOfTheirKind) {
    TapDelegate taps;
    hub().setSrchClickPaoPaoDelegate(&taps);
    BMKSrcOverlay name;
    name.setStrTitle("城北站");
    name.setIType(kSrchName);
    BMKSrcOverlay pickUp;
    pickUp.setIType(kSrchPickUp);
    hub().clickPaoPaoButton_Info_type(1, &name, 0);
    // A pick-up bubble belongs to another kind, so its tap must not reach the name callback.
    hub().clickPaoPaoButton_Info_type(2, &pickUp, 0);
    hub().clickPaoPaoButton_Info_type(3, &name, 0);  // no such button
    // A tap on the left part of the popup arrives as position 0.
    hub().onPopupOverlayLeft(&name);
    // Lets queued taps arrive before the delegate is withdrawn, or they would be missing from the
    // record.
    pellox::foundation::settleMainQueue();
    hub().deallocSrchDelegate(&taps);
    EXPECT_EQ((std::vector<std::pair<std::string, int>>{{"城北站", 1}, {"城北站", 0}}), taps.taps);
}

}  // namespace
}  // namespace searchtest
