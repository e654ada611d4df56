// What every search screen says when its search fails: a connection cut before an answer
// came is the network's failure; an answer that came with an error status, with its body
// or without one, is the search's. A search cancelled with 取消 says nothing, whatever
// answer comes after.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <tuple>

#include "SearchCase.h"
#include "ServerEnv.h"
#include "platform/ui/ModalPanel.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "platform/ui/table/TableView.h"
#include "screens/framework/CellFactory.h"
#include "screens/framework/UISrchMethod.h"
#include "screens/search/Cell_Src_AroundSearch.h"
#include "screens/search/Cell_Src_BusSearch.h"
#include "screens/search/Cell_Src_RoadSearchResult.h"
#include "screens/search/Cell_Src_SearchResult.h"
#include "search/around/MinTypeSearchManger.h"
#include "search/bus/BusSearchManger.h"
#include "search/road/IntersectionSearchManger.h"
#include "search/road/RoadSearchManger.h"

namespace pellox::test {
namespace {

class ServerFailureCase;

struct Screen {
    const char* name;
    const char* code;  // the service its failing search asks
    // Brings the screen up, has `fail` set the fault once only the failing search is left,
    // and starts that search.
    std::function<void(ServerFailureCase&, const std::function<void()>& fail)> search;
};

void PrintTo(const Screen& screen, std::ostream* os) { *os << screen.name; }

struct Failure {
    const char* name;
    nlohmann::json knob;  // for the service's next replies
    const char* toast;
};

void PrintTo(const Failure& failure, std::ostream* os) { *os << failure.name; }

const Failure kFailures[] = {
    {"CutConnection", {{"fault", "cut"}, {"at", 10}, {"count", 2}}, "网络错误"},  // the channel tries twice
    {"ErrorStatusWithItsBody", {{"reply_status", 500}}, "搜索失败"},
    {"ErrorStatusWithoutABody", {{"fault", "status"}, {"status", 500}}, "搜索失败"},
};

class ServerFailureCase : public SearchCase, public ::testing::WithParamInterface<std::tuple<Screen, Failure>> {
  public:
    using SearchCase::h;
    using SearchCase::search;
    using SearchCase::settleSearches;
    using SearchCase::startWith;
    using SearchCase::topAs;
    using SearchCase::wait;

    // Every search asks the server afresh, not answered from an earlier case's kept list.
    void SetUp() override {
        SearchCase::SetUp();
        MinTypeSearchManger::Instance()->reset();
        BusSearchManger::Instance()->reset();
        RoadSearchManger::Instance()->reset();
        IntersectionSearchManger::Instance()->reset();
    }
    void tapSegment(ui::SegmentedControl& segments, int index) {
        const ui::Rect r = segments.rectForSegmentAtIndex(index);
        h->tap(segments.convertPoint_toView({r.origin.x + r.size.width / 2, r.size.height / 2}, nullptr));
        wait();
    }
    void restAtEnd(ui::TableView& table) {
        table.setContentOffset({0, std::max(0.0, table.contentSize().height - table.bounds().size.height)});
        h->settle();
    }
    // The road search, opened from the menu.
    void openRoadSearch() {
        startWith(CellFactory::Instance().makeCell("Cell_Src_Main"));
        h->tap(*h->findByName("xRouteSrchBtn"));
        wait();
    }
    // A road searched there and its list shown.
    Cell_Src_RoadSearchResult* roads(const std::string& road) {
        openRoadSearch();
        search(road);
        settleSearches();
        return topAs<Cell_Src_RoadSearchResult>();
    }
};

const Screen kScreens[] = {
    {"NameSearch", "10030006",
     [](ServerFailureCase& c, const std::function<void()>& fail) {
         c.startWith(CellFactory::Instance().makeCell("Cell_Src_NameSearch"));
         fail();
         c.search("书香阁");
     }},
    {"AroundSearch", "10030001",
     [](ServerFailureCase& c, const std::function<void()>& fail) {
         c.startWith(CellFactory::Instance().makeCell("Cell_Src_AroundSearch"));
         c.tapSegment(*c.topAs<Cell_Src_AroundSearch>()->m_segmentControl(), 0);
         fail();
         c.h->tap(*c.h->findByName(Cell_Src_AroundSearch::activities().front().field));
     }},
    {"NextPageOfTheResultList", "10030006",
     [](ServerFailureCase& c, const std::function<void()>& fail) {
         UISrchMethod::Instance().sreachName_name(110000, "便民药房");
         c.settleSearches();
         c.startWith(Cell_Src_SearchResult::initWithSearchName_hasKeyName_srchType("便民药房", true, kSrchName));
         fail();
         c.restAtEnd(*c.topAs<Cell_Src_SearchResult>()->m_tableView());
     }},
    {"BusLineSearch", "10060001",
     [](ServerFailureCase& c, const std::function<void()>& fail) {
         c.startWith(CellFactory::Instance().makeCell("Cell_Src_BusSearch"));
         fail();
         c.search("通勤");
     }},
    {"BusStopSearch", "10060002",
     [](ServerFailureCase& c, const std::function<void()>& fail) {
         c.startWith(CellFactory::Instance().makeCell("Cell_Src_BusSearch"));
         c.tapSegment(*c.topAs<Cell_Src_BusSearch>()->segmentControl(), 1);
         fail();
         c.search("路");
     }},
    {"RoadSearch", "10030005",
     [](ServerFailureCase& c, const std::function<void()>& fail) {
         c.openRoadSearch();
         fail();
         c.search("外环路");
     }},
    {"IntersectionsOfARoad", "10030004",
     [](ServerFailureCase& c, const std::function<void()>& fail) {
         Cell_Src_RoadSearchResult* list = c.roads("外环路");
         ASSERT_NE(list, nullptr);
         fail();
         c.h->tapRow(*list->m_tableView(), {0, 0});
     }},
};

TEST_P(ServerFailureCase, TheToastSaysWhoFailed) {
    const auto& [screen, failure] = GetParam();
    bool failing = false;
    screen.search(*this, [&, &screen = screen, &failure = failure] {
        failing = screenserver::server().service(screen.code, failure.knob);
    });
    ASSERT_TRUE(failing) << "the screen came up and the fault was set";
    settleSearches();
    EXPECT_EQ(toastText(), failure.toast);
    EXPECT_EQ(h->topPanel(), nullptr) << "the waiting dialog closed";
}

// 取消 while the server keeps the search waiting: the dialog goes, and the failure that
// comes afterwards, of either kind, says nothing.
TEST_P(ServerFailureCase, ACancelledSearchSaysNothingWhenItsWaitFails) {
    const auto& [screen, failure] = GetParam();
    size_t asked = 0;
    bool held = false;
    screen.search(*this, [&, &screen = screen, &failure = failure] {
        asked = screenserver::received(screen.code).size();
        held = screenserver::server().service(screen.code, failure.knob) && screenserver::server().hold(true);
    });
    ASSERT_TRUE(held) << "the screen came up and the server holds its answers";
    ASSERT_TRUE(screenserver::server().waitFor("rrp", "messages", static_cast<int>(asked) + 1, 5000, screen.code));
    h->settle();
    ASSERT_NE(h->topPanel(), nullptr) << "the search waits";
    const std::string waiting = top();
    ASSERT_TRUE(h->answer(0));  // 取消
    EXPECT_EQ(h->topPanel(), nullptr);
    ASSERT_TRUE(screenserver::server().hold(false));
    settleSearches();
    EXPECT_EQ(toastText(), "");
    EXPECT_EQ(h->topPanel(), nullptr);
    EXPECT_EQ(top(), waiting);
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, ServerFailureCase,
                         ::testing::Combine(::testing::ValuesIn(kScreens), ::testing::ValuesIn(kFailures)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace pellox::test
