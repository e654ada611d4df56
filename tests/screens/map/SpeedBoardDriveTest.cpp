// The speed board on the real matching thread: a drive is replayed into the matching
// service while the screen that shows the board is popped and destroyed.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "MapScreenCase.h"
#include "ServiceTestEnv.h"
#include "matching/service/RoadMatchingService.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "screens/map/MapSpeedBoard.h"
#include "wait/WaitFor.h"

namespace pellox::test {
namespace {

const char* const kStraightRoad = R"(
A------------------------------------------------B
)";

class SpeedScreen : public Cell_MapBase {
  public:
    void viewDidLoad() override {
        Cell_MapBase::viewDidLoad();
        label = std::make_shared<ui::Label>(ui::Rect(200, 20, 100, 30));
        label->setName("m_carSpeedLabel");
        view()->addSubview(label);
        board = MapSpeedBoard::make(label);
        board->attach();
    }
    std::shared_ptr<ui::Label> label;
    std::shared_ptr<MapSpeedBoard> board;
};

LocationOut asQueued(const LocationInt& fix) {
    LocationOut out;
    static_cast<LocationInt&>(out) = fix;
    return out;
}

TEST_F(MapScreenCase, ASpeedBoardWhoseScreenIsDestroyedDuringADriveIsNeverCalled) {
    const roadnettest::TextNetwork net(kStraightRoad, {"main: A B"});
    servicetest::NetworkEnv env(net);
    RoadMatchingService::Start(env.env(true));
    startMapScreen();
    auto screen = CellBase::create<SpeedScreen>();
    navi_->pushViewController_animated(screen, false);
    h->advance(ui::kNavigationTransitionMs + 50);

    std::atomic<bool> stop{false};
    std::atomic<int> fed{0};
    const std::vector<LocationInt> fixes = net.drive("AB", roadnettest::DriveOptions(13.9));
    ASSERT_GT(fixes.size(), 10u);
    std::thread drive([&] {
        RoadMatchingService* service = RoadMatchingService::Instance();
        for (const LocationInt& fix : fixes) {
            if (stop) break;
            service->engine().addPos(asQueued(fix));
            service->setEvent();
            waitFor([&] { return service->engine().waitingFixes() == 0; });
            ++fed;
        }
    });
    EXPECT_TRUE(h->waitUntil([&] { return screen->label->textValue() == "50km/h"; }, 20000))
        << screen->label->textValue();

    // Popped and destroyed while the drive goes on.
    const int fedBefore = fed.load();
    std::weak_ptr<SpeedScreen> gone = screen;
    navi_->popViewControllerAnimated(false);
    h->advance(ui::kNavigationTransitionMs + 50);
    screen.reset();
    EXPECT_TRUE(gone.expired());
    h->waitUntil([&] { return fed.load() >= fedBefore + 3 || fed.load() == static_cast<int>(fixes.size()); }, 20000);
    stop = true;
    drive.join();
    h->settle();
    RoadMatchingService::Release();
}

}  // namespace
}  // namespace pellox::test
