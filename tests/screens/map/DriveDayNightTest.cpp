// The drive screens by day and by night, on both heights, through the screens the app
// makes and the night map's switch in their shortcut panel: the enlarged junction that the
// simulated drive opens at the sample city's roundabout is dark by night and its gauge
// reads; the overview button greyed for want of a position shows its greyed picture as
// drawn, on the overview and off it, which differs from the other greyed one as clearly as
// the two live pictures differ.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>

#include "DriveServerCase.h"
#include "ScreenColours.h"
#include "engine/os/Tuning.h"
#include "engine/settings/EDBManger.h"
#include "engine/settings/EDBSettingSlot.h"
#include "guide/prompt/RG_SoundManage.h"
#include "matching/simulation/SimulatorGuide.h"
#include "overlay/facade/MapInterface.h"
#include "platform/ui/Button.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "screens/framework/UILib_Common.h"
#include "screens/map/BoradenMapView.h"
#include "screens/map/Cell_BoradenMap.h"
#include "screens/map/Cell_D_FUDS.h"
#include "screens/map/Cell_D_FUGuide.h"
#include "screens/map/Cell_MapBase.h"
#include "screens/widgets/Actor_ShortCut_View.h"

namespace screenserver {
namespace {

namespace ui = pellox::ui;
using pellox::test::colourDifference;
using pellox::test::contrast;
using pellox::test::luminance;
using pellox::test::ringMean;

// On the sample city's arterial 800 m west of its roundabout, eastward; and 400 m north of
// the roundabout: the route turns through it, which has an enlarged junction.
const GeoLocation kBeforeRoundabout(1072507817, 367429366);
const GeoLocation kNorthOfRoundabout(1072605058, 367462518);
const ui::Color kNightGround = ui::Color::rgb(0x283440);

// The night map's switch, the first row of the map screen's shortcut panel, which is
// opened for it and closed again.
void switchNightMap(ui::UiDriver& h, Cell_MapBase& screen) {
    ASSERT_TRUE(h.tap(*screen.shortcutBtn()));
    h.advance(250);
    auto& rows = dynamic_cast<Actor_ShortCut_View&>(*screen.shortcutPanel()->viewWithTag(Cell_MapBase::kShortcutTag));
    ui::TableViewCell* row = rows.tableView().cellForRowAtIndexPath(ui::IndexPath::indexPathForRow_inSection(0, 0));
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(h.tap(*row->accessoryView()));
    ASSERT_TRUE(h.tap(*screen.shortcutBtn()));
    h.advance(250);
}

// Prompts taken as queued, not spoken, so that guidance is idle between fixes; the day map
// again after each case, in the settings too, where the switch reads it.
template <class Param>
class DayNightCase : public OnBothHeights<DriveServerCase, Param> {
  protected:
    void SetUp() override {
        OnBothHeights<DriveServerCase, Param>::SetUp();
        RG_SoundManage::setSinkForTest([](const tagSM_SoundData_t&) { return 0; });
    }
    void TearDown() override {
        EDBManger::Instance().edb_db_set_single_val_type(EDBSettingSlot::Int::MapColorDay,
                                                         EDBSettingSlot::Int::MapColorMode);
        MapInterface::setMapDrawMode(0);
        OnBothHeights<DriveServerCase, Param>::TearDown();
        RG_SoundManage::setSinkForTest(nullptr);
        pellox::tuning::reset();
    }
};

class DriveJunctionNightTest : public DayNightCase<bool> {
  protected:
    bool tall() const override { return GetParam(); }
};

TEST_P(DriveJunctionNightTest, TheJunctionIsDarkByNightAndItsGaugeReads) {
    ASSERT_NO_FATAL_FAILURE(planDriveBetween(kBeforeRoundabout, kNorthOfRoundabout, 1));
    guidetest::HandClockGuidance drive;
    // 模拟导航 on the route overview.
    openOverview();
    ASSERT_TRUE(h->tap(button("simulateBtn")));
    h->advance(ui::kNavigationTransitionMs + 50);
    auto* ds = top<Cell_D_FUDS>();
    ASSERT_NE(ds, nullptr);
    ASSERT_NO_FATAL_FAILURE(switchNightMap(*h, *ds));
    ASSERT_EQ(MapInterface::getMapDrawMode(), 1);
    ui::Button& speed = button("m_actor_changeSpeed");
    ASSERT_TRUE(h->tap(speed));
    ASSERT_TRUE(h->tap(speed));

    Cell_BoradenMap* junction = nullptr;
    for (int i = 0; i < 2000 && !junction; ++i) {
        ASSERT_TRUE(drive.step());
        h->advance(SimulatorGuide::kStepMs);
        junction = top<Cell_BoradenMap>();
    }
    ASSERT_NE(junction, nullptr) << "no junction on the way through the roundabout";
    h->advance(1000);  // the flip over
    const ui::Image shot = h->screenshot();
    if (const char* dir = std::getenv("PELLOX_UI_OUTPUT"))
        h->saveScreenshot(std::string(dir) + "/junction-night" + (tall() ? "-tall" : "") + ".png");
    BoradenMapView& view = *junction->boradenMapView();
    const ui::Rect b = view.bounds();
    const double s = shot.scale();
    const auto at = [&](const ui::Point& drawing) {  // drawing points (origin at the centre) to pixels
        const ui::Point centred(b.size.width / 2 + drawing.x, b.size.height / 2 + drawing.y);
        const ui::Point p = view.convertPoint_toView(centred, nullptr);
        return ui::Point(p.x * s, p.y * s);
    };
    // The ground in the corners the roads leave free: the night map's, dark.
    for (const ui::Point corner : {ui::Point(4 - b.size.width / 2, b.size.height / 2 - 4),
                                   ui::Point(4 - b.size.width / 2, 60 - b.size.height / 2)}) {
        const ui::Point p = at(corner);
        const ui::Color ground = ui::colorAt(shot, static_cast<int>(p.x), static_cast<int>(p.y));
        EXPECT_LT(luminance(ground), 0.05) << "a dark ground at " << corner.x << ", " << corner.y;
        EXPECT_LT(colourDifference(ground, kNightGround), 8) << "the night map's ground";
    }
    // The "100m" label, where it stands over the gauge's track: black text on the track or
    // its fill, as legible as a label on paper.
    const ui::Rect track = BoradenMapView::getProgressingBarRect(b);
    const ui::Rect label = BoradenMapView::gaugeLabels(b)[1].box;
    const ui::Point from = at({std::max(track.minX(), label.minX()) + 2, label.minY() + 2});
    const ui::Point to = at({std::min(track.maxX(), label.maxX()) - 2, label.maxY() - 2});
    ui::Color darkest{1, 1, 1, 1}, lightest{0, 0, 0, 1};
    for (int y = static_cast<int>(from.y); y < static_cast<int>(to.y); ++y) {
        for (int x = static_cast<int>(from.x); x < static_cast<int>(to.x); ++x) {
            const ui::Color c = ui::colorAt(shot, x, y);
            if (luminance(c) < luminance(darkest)) darkest = c;
            if (luminance(c) > luminance(lightest)) lightest = c;
        }
    }
    EXPECT_LT(luminance(darkest), 0.02) << "the label's text over the bar";
    EXPECT_GE(contrast(darkest, lightest), 4.5) << "the text against the bar under it";
}

INSTANTIATE_TEST_SUITE_P(BothHeights, DriveJunctionNightTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "tall" : "normal"; });

// Whether the map is on the overview of the rest of the route, and the height.
class DriveGreyedOverviewTest : public DayNightCase<std::tuple<bool, bool>> {
  protected:
    bool tall() const override { return std::get<0>(GetParam()); }
    bool overview() const { return std::get<1>(GetParam()); }
    void SetUp() override {
        DayNightCase::SetUp();
        log_ = detourLog();
        ASSERT_TRUE(log_.valid);
        ASSERT_NO_FATAL_FAILURE(planDriveBetween(log_.start, log_.dest, 1));
    }
    // The mean colour of a picture's face, a ring inside its rim.
    static ui::Color face(const ui::Image& picture, double cx, double cy, double scale) {
        return ringMean(picture, cx, cy, 17 * scale, 19.5 * scale);
    }
    static ui::Color pictureFace(const char* name) {
        const ui::Image picture = UILib_Common::Instance().getUIImageObject(name);
        const double s = picture.scale();
        return face(picture, 22 * s, 22 * s, s);
    }
    // The button's face as the screen shows it.
    ui::Color shownFace(const ui::Button& button) {
        const ui::Image shot = h->screenshot();
        const ui::Rect r = button.convertRect_toView(button.bounds(), nullptr);
        const double s = shot.scale();
        return face(shot, (r.minX() + r.size.width / 2) * s, (r.minY() + r.size.height / 2) * s, s);
    }
    // Shown as drawn, and as far from the other greyed picture as the live ones are apart.
    void expectGreyed(const ui::Button& button, const char* when) {
        SCOPED_TRACE(when);
        const char* own = overview() ? "thumbnail_disable.png" : "guide_thumbnail_disable.png";
        const char* other = overview() ? "guide_thumbnail_disable.png" : "thumbnail_disable.png";
        const ui::Color shown = shownFace(button);
        EXPECT_LT(colourDifference(shown, pictureFace(own)), 2) << "the greyed picture, not dimmed again";
        const double live =
            colourDifference(pictureFace("thumbnail_normal.png"), pictureFace("guide_thumbnail_normal.png"));
        EXPECT_GE(colourDifference(shown, pictureFace(other)), live) << "as clearly apart as the live pictures";
    }

    DetourLog log_;
};

TEST_P(DriveGreyedOverviewTest, WithoutAPositionTheGreyedButtonSaysWhichViewTheMapIsInByDayAndNight) {
    size_t guided = 0;
    const auto each = [&] {
        auto* guide = top<Cell_D_FUGuide>();
        if (!guide) return;
        ui::Button& thumbnail = button("m_thumbnailBtn");
        if (overview() && !guide->m_bIsThumbnail && thumbnail.isEnabled()) {
            ASSERT_TRUE(h->tap(thumbnail));
            h->advance(1000);
        }
        ++guided;
    };
    // A few seconds of guidance on the route, then the receiver is gone.
    ASSERT_TRUE(replayLog(kDetourLog, [&] { startGuidance(); }, [&] { return guided >= 5 || HasFatalFailure(); }, each));
    ASSERT_FALSE(HasFatalFailure());
    h->settle();
    auto* guide = top<Cell_D_FUGuide>();
    ASSERT_NE(guide, nullptr);
    ui::Button& thumbnail = button("m_thumbnailBtn");
    ASSERT_FALSE(thumbnail.isEnabled()) << "no position";
    ASSERT_EQ(guide->m_bIsThumbnail, overview());
    expectGreyed(thumbnail, "by day");
    ASSERT_NO_FATAL_FAILURE(switchNightMap(*h, *guide));
    ASSERT_EQ(MapInterface::getMapDrawMode(), 1);
    ASSERT_FALSE(thumbnail.isEnabled()) << "still no position";
    expectGreyed(thumbnail, "by night");
    ASSERT_TRUE(h->tap(button("m_stopGuideBtn")));
    ASSERT_TRUE(h->answer(0));  // "是"
    h->advance(ui::kNavigationTransitionMs + 50);
}

INSTANTIATE_TEST_SUITE_P(BothHeights, DriveGreyedOverviewTest, ::testing::Combine(::testing::Bool(), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<bool, bool>>& info) {
                             return std::string(std::get<0>(info.param) ? "tall" : "normal") +
                                    (std::get<1>(info.param) ? "_overview" : "_following");
                         });

}  // namespace
}  // namespace screenserver
