// The speed board on the real matching thread: a drive is replayed into the matching
// service while the screen that shows the board is popped and destroyed.
#include <gtest/gtest.h>

#include <memory>

#include "MapScreenCase.h"
#include "MatchingThreadDrive.h"
#include "ServiceTestEnv.h"
#include "matching/service/RoadMatchingService.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "screens/map/MapSpeedBoard.h"

namespace pellox::test {
namespace {

const char* const kStraightRoad = R"(
A------------------------------------------------B
)";

class SpeedScreen : public Cell_MapBase {
  public:
    // The base builds the view first, since the label is added to it and the board is made on that
    // label. attach() comes last, once both are in place.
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

TEST_F(MapScreenCase, ASpeedBoardWhoseScreenIsDestroyedDuringADriveIsNeverCalled) {
    const roadnettest::TextNetwork net(kStraightRoad, {"main: A B"});
    servicetest::NetworkEnv env(net);
    const RoadMatchingService::Running matching(env.env(true));
    startMapScreen();
    auto screen = CellBase::create<SpeedScreen>();
    navi_->pushViewController_animated(screen, false);
    // Runs the clock past the push transition, so the screen is fully on the stack before fixes
    // arrive.
    h->advance(ui::kNavigationTransitionMs + 50);

    const std::vector<LocationInt> fixes = net.drive("AB", roadnettest::DriveOptions(13.9));
    ASSERT_GT(fixes.size(), 10u);
    MatchingThreadDrive drive(fixes);
    // 13.9 m/s times 3.6 is 50.04 km/h, hence the text "50km/h".
    EXPECT_TRUE(h->waitUntil([&] { return screen->label->textValue() == "50km/h"; }, 20000))
        << screen->label->textValue();

    // Popped and destroyed while the drive goes on.
    const int fedBefore = drive.fed();
    // A weak pointer does not keep the screen alive. Once the stack and the local pointer have let
    // go, it expires, unless the board or a pending call still holds the screen.
    std::weak_ptr<SpeedScreen> gone = screen;
    navi_->popViewControllerAnimated(false);
    h->advance(ui::kNavigationTransitionMs + 50);
    screen.reset();
    EXPECT_TRUE(gone.expired());
    // Waits for three more fixes after the screen's end, or for the drive's end if fewer remain.
    // Running out of fixes is therefore no failure.
    h->waitUntil([&] { return drive.fed() >= fedBefore + 3 || drive.allFed(); }, 20000);
    drive.stop();
    h->settle();
}

}  // namespace
}  // namespace pellox::test
