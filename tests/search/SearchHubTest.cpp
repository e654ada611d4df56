// The hub's queue against the reference server: cancelling the running or the waiting
// request, requests queued from another thread while the worker ends, the kept list read
// while the next search runs, bubble taps.
#include <gtest/gtest.h>

#include <algorithm>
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
    void queue(const SearchReq& r) { hub().searchIF_search_type(std::make_unique<SearchReq>(r), kSrchName); }
    // Waits until the server has the n-th name request.
    bool serverHas(int n) { return server_.waitFor("rrp", "messages", n, 10000, kName); }
};

TEST_F(SearchHubTest, ACancelledRunningSearchIsNeverDeliveredNorParsed) {
    ASSERT_TRUE(server_.hold(true));
    queue(request("城北站"));
    ASSERT_TRUE(serverHas(1));
    EXPECT_EQ(1, hub().setReqCancel());
    EXPECT_EQ(1, hub().setReqCancel());  // already cancelled: nothing changes
    ASSERT_TRUE(server_.hold(false));
    settle();
    EXPECT_TRUE(recorder_.heard.empty());
    EXPECT_EQ(nullptr, NameSearchManger::Instance()->search_getSearchReult());
    EXPECT_EQ(nullptr, NameSearchManger::Instance()->getNameSrchReq());
    // The next request goes through.
    EXPECT_EQ((Heard{kSrchName, 0, true}), search(kSrchName, request("乐客快餐")));
    EXPECT_EQ(32u, NameSearchManger::Instance()->search_getSearchReult()->size());
    EXPECT_EQ(1u, recorder_.heard.size());
}

TEST_F(SearchHubTest, CancellingRemovesOnlyTheNewestWaitingRequest) {
    EXPECT_EQ(1, hub().setReqCancel());  // empty queue
    ASSERT_TRUE(server_.hold(true));
    queue(request("城北站"));
    ASSERT_TRUE(serverHas(1));
    queue(request("乐客快餐"));
    EXPECT_EQ(1, hub().setReqCancel());
    ASSERT_TRUE(server_.hold(false));
    settle();
    EXPECT_EQ(std::vector<Heard>{(Heard{kSrchName, 0, true})}, recorder_.heard);
    EXPECT_EQ("城北站", NameSearchManger::Instance()->search_getSearchReult()->at(0).poiName);
    EXPECT_EQ(1u, requests(kName).size());
}

TEST_F(SearchHubTest, RequestsQueuedInOrderAreDeliveredInOrder) {
    ASSERT_TRUE(fault(kName, {{"fault", "delay"}, {"delay_ms", 300}}));
    queue(request("乐客快餐"));
    queue(request("乐客快餐", 2));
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
    std::atomic<int> count{0};
};

TEST_F(SearchHubTest, RequestsQueuedFromAnotherThreadAsTheWorkerEndsAreAllDelivered) {
    ASSERT_EQ((Heard{kSrchName, 0, true}), search(kSrchName, request("城北站")));
    CountingDelegate counter;
    hub().setSrchClickPaoPaoDelegate(&counter);
    constexpr int kRounds = 60;
    std::thread other([&] {
        // Each repeat is answered from the kept list at once, so the next one is queued
        // while the worker that ran it is on its way out.
        for (int k = 0; k < kRounds; ++k) {
            queue(request("城北站"));
            if (!pellox::test::waitFor([&] { return counter.count.load() > k; })) return;
        }
    });
    EXPECT_TRUE(pellox::foundation::waitOnMainUntil([&] { return counter.count.load() == kRounds; }, 20000));
    other.join();
    settle();
    hub().deallocSrchDelegate(&counter);
    EXPECT_EQ(kRounds, counter.count.load());
    EXPECT_EQ(1u, requests(kName).size());
}

// What the readers see at each delivery; opens a bubble of the first list.
class SnapshotDelegate : public SrchProtocol {
  public:
    struct Seen {
        int32_t state;
        std::vector<std::string> names;
        int32_t position;
    };
    int srchNameSucessProtocol(int32_t state) override {
        const std::vector<SearchRslt>* list = NameSearchManger::Instance()->search_getSearchReult();
        std::vector<std::string> names;
        if (list)
            for (const SearchRslt& r : *list) names.push_back(r.poiName);
        seen.push_back({state, std::move(names), SrchServerIF::getPaoPaoNowPistion(kSrchName)});
        if (seen.size() == 1) NameSearchManger::Instance()->openPaoPao_admin(5, false);
        return 1;
    }
    std::vector<Seen> seen;
};

TEST_F(SearchHubTest, TheKeptListReadWhileTheNextSearchRunsChangesOnlyWithADelivery) {
    struct Case {
        const char* what;
        SearchReq next;
        int32_t state;
        bool appended;  // else a new list of the keyword
    };
    const Case cases[] = {
        {"the next page", request("乐客快餐", 2), 7, true},
        {"another keyword", request("城北站"), 0, false},
    };
    // Each request stays out a while so the readers below run while it does.
    ASSERT_TRUE(fault(kName, {{"fault", "delay"}, {"delay_ms", 100}}));
    NameSearchManger& manager = *NameSearchManger::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        manager.reset();
        SnapshotDelegate snapshots;
        hub().setSrchClickPaoPaoDelegate(&snapshots);
        queue(request("乐客快餐"));
        queue(c.next);
        std::vector<size_t> sizes;  // the sizes the readers saw, each once in turn
        size_t letters = 0;
        const bool delivered = pellox::foundation::waitOnMainUntil(
            [&] {
                const std::vector<SearchRslt>* list = manager.search_getSearchReult();
                const size_t n = list ? list->size() : 0;
                if (list)
                    for (const SearchRslt& r : *list) letters += r.poiName.size();
                letters += static_cast<size_t>(manager.getPaoPaoNowPistion());
                if (sizes.empty() || sizes.back() != n) sizes.push_back(n);
                return snapshots.seen.size() == 2;
            },
            20000);
        settle();
        hub().deallocSrchDelegate(&snapshots);
        SrchServerIF::clearSrchPoiDraw(kSrchName);
        ASSERT_TRUE(delivered);
        EXPECT_LT(0u, letters);
        ASSERT_EQ(2u, snapshots.seen.size());
        const SnapshotDelegate::Seen& first = snapshots.seen[0];
        const SnapshotDelegate::Seen& second = snapshots.seen[1];
        EXPECT_EQ(0, first.state);
        ASSERT_EQ(32u, first.names.size());
        EXPECT_EQ(0, first.position);
        EXPECT_EQ(c.state, second.state);
        if (c.appended) {
            ASSERT_EQ(64u, second.names.size());
            EXPECT_TRUE(std::equal(first.names.begin(), first.names.end(), second.names.begin()));
        } else {
            ASSERT_FALSE(second.names.empty());
            EXPECT_EQ(c.next.searchName, second.names.front());
        }
        // The bubble opened after the first delivery is not the new list's.
        EXPECT_EQ(0, second.position);
        // Never a list between the two, such as an emptied one before a new keyword's.
        const std::vector<size_t> lists{0, first.names.size(), second.names.size()};
        auto next = lists.begin();
        for (size_t n : sizes) next = std::find(next, lists.end(), n);
        EXPECT_NE(lists.end(), next) << testing::PrintToString(sizes);
    }
}

class TapDelegate : public SrchProtocol {
  public:
    int srchNameClickPaoPao_position(BMKOverlayBase* overlay, int position) override {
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
    hub().clickPaoPaoButton_Info_type(2, &pickUp, 0);
    hub().clickPaoPaoButton_Info_type(3, &name, 0);  // no such button
    hub().onPopupOverlayLeft(&name);
    pellox::foundation::settleMainQueue();
    hub().deallocSrchDelegate(&taps);
    EXPECT_EQ((std::vector<std::pair<std::string, int>>{{"城北站", 1}, {"城北站", 0}}), taps.taps);
}

}  // namespace
}  // namespace searchtest
