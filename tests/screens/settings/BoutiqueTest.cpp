// The app boutique against the reference server's store pages: pages of twelve with the
// next-page row, a failed next page, icons (one address dead), and the screen released
// while its icons still download.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <set>
#include <nlohmann/json.hpp>
#include <optional>

#include "ServerEnv.h"
#include "engine/settings/EDBManger.h"
#include "guide/events/SendEvent.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PlatformServices.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/framework/CellFactory.h"
#include "screens/framework/StackScreens.h"
#include "screens/framework/Toast.h"
#include "screens/framework/UIEventSendAndBind.h"
#include "screens/framework/UINavi.h"
#include "screens/framework/UIWebPage.h"
#include "screens/settings/Cell_QJNice.h"
#include "screens/widgets/IconDownloadPool.h"
#include "ui/UiHarness.h"
#include "userdata/content/UIAppStoreManger.h"

namespace pellox::test {
namespace {

using screenserver::server;

// A store page of `entries` apps numbered from `first`, sizes first 12 then 0.
nlohmann::json storePage(int number, int pages, int entries, int first) {
    nlohmann::json data = nlohmann::json::array();
    for (int i = 0; i < entries; ++i) {
        const int n = first + i;
        data.push_back({{"id", 1000 + n}, {"size", n == 1 ? 12.0 : 0.0}, {"name", "应用" + std::to_string(n)},
                        {"slogan", "好用"}, {"icon", "icons/app" + std::to_string(n) + ".png"}, {"version", "1.0"},
                        {"developer", "d"}, {"download", "apps/" + std::to_string(1000 + n)}});
    }
    return {{"pageinfo", {{"per_page", 12}, {"number", number}, {"num_pages", pages}}}, {"data", data}};
}

class BoutiqueTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server().clear());
        SendEvent::setEventBridge(UIEventSendAndBind::fireEvent);
        store_ = std::make_unique<UIAppStoreManger>(EDBManger::Instance());
        Cell_QJNice::setStoreForTest(store_.get());
        cells_.add<PlainCell<1>>("Cell_Map_FU_Normal");
        h.emplace();
        navi_ = std::make_shared<UINavi>(CellFactory::Instance().makeCell("Cell_Map_FU_Normal"));
        h->start(navi_);
    }
    void TearDown() override {
        if (Toast* toast = Toast::getToastObject()) toast->removeToast();
        screen_.reset();
        navi_.reset();
        h.reset();
        store_->joinLoads();
        foundation::settleMainQueue();
        Cell_QJNice::setStoreForTest(nullptr);
        store_.reset();
        SendEvent::setEventBridge(nullptr);
        server().clear();
    }

    Cell_QJNice& open() {
        screen_ = CellBase::create<Cell_QJNice>();
        navi_->pushViewController_animated(screen_, false);
        h->advance(ui::kNavigationTransitionMs + 50);
        return *screen_;
    }
    static bool waitFor(const std::function<bool()>& condition) {
        return foundation::waitOnMainUntil(condition, 10000);
    }
    bool knobPage(int number, int pages, int entries, int first) {
        return server().service("appstore", {{"fault", "items"}, {"items", storePage(number, pages, entries, first)}});
    }
    int rows() { return screen_->tableView()->numberOfRowsInSection(0); }
    ui::TableViewCell* row(int r) {
        ui::TableView& table = *screen_->tableView();
        const auto path = ui::IndexPath::indexPathForRow_inSection(r, 0);
        table.scrollToRowAtIndexPath_atScrollPosition_animated(path, ui::TableViewScrollPosition::Bottom, false);
        h->settle();
        return table.cellForRowAtIndexPath(path);
    }
    std::string label(int r, const char* name) {
        ui::TableViewCell* cell = row(r);
        if (!cell) return "?";
        for (const auto& sub : cell->contentView()->subviews())
            if (sub->name() == name) return sub->text();
        return "?";
    }
    // Taps the next-page row and waits for the page's answer.
    bool nextPage() {
        ui::TableViewCell* more = row(rows() - 1);
        if (!more || !h->tap(*more)) return false;
        return waitFor([&] { return !screen_->searchingStore(); });
    }
    static std::string toastText() {
        Toast* toast = Toast::getToastObject();
        return toast && toast->isOnScreen() ? toast->text() : std::string();
    }

    std::optional<UiHarness> h;
    RegisteredCells cells_;
    std::shared_ptr<UINavi> navi_;
    std::shared_ptr<Cell_QJNice> screen_;
    std::unique_ptr<UIAppStoreManger> store_;
};

TEST_F(BoutiqueTest, PagesOfTwelveEndWithANextPageRowUntilTheLast) {
    ASSERT_TRUE(knobPage(1, 3, 12, 1));
    // Held at the server: a quick page would hide the waiting view while the screen opens.
    ASSERT_TRUE(server().hold(true, "http"));
    Cell_QJNice& s = open();
    ASSERT_TRUE(server().waitFor("http", "messages", 1, 20000, "IOSNAVI_RECOMMEND"));
    h->settle();
    EXPECT_FALSE(s.writingView()->isHidden()) << "waiting for the first page";
    ASSERT_TRUE(server().hold(false, "http"));
    ASSERT_TRUE(waitFor([&] { return s.writingView()->isHidden() && !s.entries().empty(); }));
    EXPECT_EQ(rows(), 13);
    EXPECT_EQ(label(0, "sizeLabel"), "12.0M");
    EXPECT_EQ(label(1, "sizeLabel"), "0.0M");
    EXPECT_EQ(label(0, "nameLabel"), "应用1");
    EXPECT_EQ(label(12, "moreLabel"), "查看更多应用");
    EXPECT_TRUE(controlsClear(*h));

    ASSERT_TRUE(knobPage(2, 3, 12, 13));
    ASSERT_TRUE(nextPage());
    EXPECT_EQ(rows(), 25);
    ASSERT_TRUE(knobPage(3, 3, 1, 25));
    ASSERT_TRUE(nextPage());
    EXPECT_EQ(rows(), 25) << "25 entries and no next-page row";
    EXPECT_FALSE(s.hasMorePage());
    EXPECT_EQ(label(24, "nameLabel"), "应用25");
}

TEST_F(BoutiqueTest, FailedNextPageLeavesTheRowTappableAgain) {
    ASSERT_TRUE(knobPage(1, 3, 12, 1));
    Cell_QJNice& s = open();
    ASSERT_TRUE(waitFor([&] { return !s.entries().empty(); }));
    ASSERT_TRUE(server().service("appstore", {{"fault", "status"}, {"status", 500}}));
    ASSERT_TRUE(nextPage());
    EXPECT_EQ(toastText(), "数据下载失败");
    EXPECT_EQ(rows(), 13);
    ui::TableViewCell* more = row(12);
    ASSERT_NE(more, nullptr);
    EXPECT_TRUE(more->isUserInteractionEnabled());
    // Tapped again, the dataset's second page comes.
    ASSERT_TRUE(nextPage());
    EXPECT_EQ(rows(), 25);
    EXPECT_EQ(s.page(), 2);
}

TEST_F(BoutiqueTest, FirstPageFailureHidesTheList) {
    ASSERT_TRUE(server().service("appstore", {{"fault", "status"}, {"status", 503}}));
    Cell_QJNice& s = open();
    ASSERT_TRUE(waitFor([&] { return !toastText().empty(); }));
    EXPECT_EQ(toastText(), "数据下载失败");
    EXPECT_TRUE(s.writingView()->isHidden());
    EXPECT_TRUE(s.tableView()->isHidden());
}

TEST_F(BoutiqueTest, IconsArriveAndADeadAddressStaysEmpty) {
    nlohmann::json first = storePage(1, 3, 12, 1);
    first["data"][2]["icon"] = "icons/gone-app3.png";
    ASSERT_TRUE(server().service("appstore", {{"fault", "items"}, {"items", first}}));
    Cell_QJNice& s = open();
    ASSERT_TRUE(waitFor([&] { return !s.entries().empty(); }));
    h->settle();
    // A download ends on its worker before its bytes reach the list: wait for those too.
    ASSERT_TRUE(waitFor([&] { return s.iconLoaded(0) && s.iconLoaded(1) && s.iconLoaded(3) && s.iconsPending() == 0; }));
    EXPECT_FALSE(s.iconLoaded(2)) << "the third app's icon address names no picture";
    EXPECT_TRUE(s.iconLoaded(3));
    h->settle();
    // An app without its icon keeps an empty icon: no picture, and no grey square where it
    // would stand, only the white row.
    for (const int r : {2, 3}) {
        ui::TableViewCell* cell = row(r);
        ASSERT_NE(cell, nullptr);
        auto* icon = dynamic_cast<ui::ImageView*>(cell->contentView()->viewWithTag(1));
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->image().isNull(), r == 2) << r;
        if (r != 2) continue;
        const ui::Rect at = icon->convertRect_toView(icon->bounds(), nullptr);
        const ui::Point corner{at.minX() + 1, at.minY() + 1};
        const ui::Point middle{(at.minX() + at.maxX()) / 2, (at.minY() + at.maxY()) / 2};
        for (const ui::Point p : {corner, middle}) {
            const ui::Color shown = h->pixel(p);
            EXPECT_GT(shown.r + shown.g + shown.b, 2.9f);
        }
    }
    if (const char* dir = std::getenv("PELLOX_UI_OUTPUT")) h->saveScreenshot(std::string(dir) + "/boutique.png");
    // A tap opens the app's download address: offscreen no browser shows it, and a toast
    // says so; where one does, the browser has it.
    ui::PlatformServices& services = ui::PlatformServices::shared();
    services.reset();
    ASSERT_TRUE(h->tap(*row(0)));
    EXPECT_EQ(services.openedURLs(), std::vector<std::string>{s.entries()[0].download});
    EXPECT_EQ(toastText(), std::string(UIWebPage::kCannotOpenText) + "\n" + s.entries()[0].download);
    std::vector<std::string> shown;
    services.setBrowser([&](const std::string& address) {
        shown.push_back(address);
        return true;
    });
    Toast::getToastObject()->removeToast();
    ASSERT_TRUE(h->tap(*row(1)));
    EXPECT_EQ(shown, std::vector<std::string>{s.entries()[1].download});
    EXPECT_EQ(toastText(), "");
    services.reset();
}

// The sample server's apps as a newcomer sees them: each its own name (no numbered copies
// of one) and its own icon, none missing.
TEST_F(BoutiqueTest, EverySampleAppHasItsOwnNameAndIcon) {
    Cell_QJNice& s = open();
    ASSERT_TRUE(waitFor([&] { return s.entries().size() == 12; }));
    const auto loaded = [&] {
        for (int r = 0; r < 12; ++r)
            if (!s.iconLoaded(r)) return false;
        return s.iconsPending() == 0;
    };
    ASSERT_TRUE(waitFor([&] {
        for (int r = 0; r < 12; ++r) row(r);  // each row built asks for its icon
        return loaded();
    }));
    std::set<std::string> names;
    std::vector<ui::Color> grounds;
    for (int r = 0; r < 12; ++r) {
        const std::string name = s.entries()[static_cast<size_t>(r)].name;
        EXPECT_EQ(name.find_first_of("0123456789"), std::string::npos) << name;
        names.insert(name);
        ui::TableViewCell* cell = row(r);
        ASSERT_NE(cell, nullptr);
        auto* icon = dynamic_cast<ui::ImageView*>(cell->contentView()->viewWithTag(1));
        ASSERT_NE(icon, nullptr);
        ASSERT_FALSE(icon->image().isNull()) << name;
        // The icon's ground beside its character.
        const ui::Image& picture = icon->image();
        const ui::Color ground = ui::colorAt(picture, picture.pixelWidth() / 8, picture.pixelHeight() / 2);
        for (const ui::Color& other : grounds)
            EXPECT_GT(std::abs(other.r - ground.r) + std::abs(other.g - ground.g) + std::abs(other.b - ground.b), 0.1f)
                << name << " looks like an earlier app's icon";
        grounds.push_back(ground);
    }
    EXPECT_EQ(names.size(), 12u);
}

TEST_F(BoutiqueTest, ReleasedWhileIconsDownload) {
    {
        Cell_QJNice& s = open();
        ASSERT_TRUE(waitFor([&] { return !s.entries().empty(); }));
        // Held at the server until the screen is gone: icons that came at once would leave
        // no download under way.
        ASSERT_TRUE(server().hold(true, "http"));
        h->settle();  // the rows ask for their icons
        ASSERT_TRUE(server().waitFor("http", "messages", 1, 20000, "/appstore/icons/"));
        h->settle();
        EXPECT_GT(s.iconsPending(), 0);
    }
    navi_->popViewControllerAnimated(false);
    h->advance(ui::kNavigationTransitionMs + 50);
    screen_.reset();  // stops the downloads under way; their results find no screen
    h->settle();
    EXPECT_EQ(navi_->viewControllers().size(), 1u);
    ASSERT_TRUE(server().hold(false, "http"));
}

// A server that takes connections and never answers: the pool's end must stop the downloads
// under way rather than wait out their time-out (here far beyond the test's own).
TEST(IconDownloadPoolTest, GoingAwayStopsDownloadsThatWouldNeverEnd) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    ASSERT_EQ(0, ::bind(listener, reinterpret_cast<sockaddr*>(&at), size));
    ASSERT_EQ(0, ::listen(listener, 8));
    ASSERT_EQ(0, ::getsockname(listener, reinterpret_cast<sockaddr*>(&at), &size));
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(at.sin_port)) + "/icon.png";
    std::atomic<int> done{0};
    std::vector<int> accepted;
    {
        IconDownloadPool pool([&](int, std::string) { ++done; }, 2, 3600 * 1000L);
        for (int row = 0; row < 4; ++row) EXPECT_TRUE(pool.fetch(row, url));
        EXPECT_FALSE(pool.fetch(0, url)) << "one download per row at a time";
        EXPECT_EQ(4, pool.pending());
        // Both workers connected: their requests are under way.
        for (int worker = 0; worker < 2; ++worker) {
            pollfd ready{listener, POLLIN, 0};
            ASSERT_EQ(1, ::poll(&ready, 1, 10000));
            accepted.push_back(::accept(listener, nullptr, nullptr));
        }
    }
    EXPECT_EQ(0, done.load());
    for (int peer : accepted) ::close(peer);
    ::close(listener);
}

}  // namespace
}  // namespace pellox::test
