/*
 * Runs the favourites screens over a map, on data files of the test's own, and gives the cases
 * their helpers. SetUp puts a counter in front of the stores' layer source before the map starts,
 * so requests for the marks layer pass through it and markRedraws can report them. TearDown takes
 * this apart in an order that never leaves the layer manager with a freed source. The helpers push
 * screens, let transitions run out and store marks through the interface the tests read back from.
 */
#include "UserDataScreenCase.h"

#include <cstdlib>
#include <filesystem>

#include "overlay/userdata/MapLayerManager.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "screens/favorites/Cell_CollectionGroupSelect.h"
#include "screens/favorites/Cell_OpenMap_UserData.h"
#include "screens/favorites/Cell_OpenMap_UserTrack.h"
#include "screens/favorites/Cell_Set_CollectionEye.h"
#include "screens/favorites/Cell_Set_CollectionMarker.h"
#include "screens/favorites/Cell_Set_EditDestination.h"
#include "screens/favorites/Cell_Set_Speedofeye.h"
#include "screens/favorites/Cell_Src_UserData_ParticularInfo.h"
#include "screens/search/PointDetailScreens.h"
#include "screens/widgets/UIToast.h"
#include "userdata/account/LoginUserInfo.h"
#include "userdata/account/UserQJEDBManger.h"
#include "userdata/layers/UserDataMapSource.h"

namespace pellox::test {
namespace {

// The stores' layer source, counting the rebuilds of the marks layer.
class CountingSource : public UserDataLayerSource {
  public:
    // Keeps a plain pointer: the inner source is not owned and must outlive the counter.
    explicit CountingSource(UserDataLayerSource* inner) : inner_(inner) {}
    std::vector<UserDataLayerItem> allMarks() override {
        ++marks;
        return inner_->allMarks();
    }
    std::vector<UserDataLayerItem> groupMarks(int32_t type) override { return inner_->groupMarks(type); }
    std::vector<UserDataLayerItem> cameras(int32_t code) override { return inner_->cameras(code); }
    std::vector<UserDataLayerItem> destinations() override { return inner_->destinations(); }
    void showDayTrack(bool show) override { inner_->showDayTrack(show); }
    int marks = 0;

  private:
    UserDataLayerSource* inner_;
};

// The layer manager gets a bare pointer to this, so the object has to stay until another source is
// set.
std::unique_ptr<CountingSource> g_source;

}  // namespace

void UserDataScreenCase::SetUp() {
    MapScreenCase::SetUp();
    UserQJEDBManger::Instance().useDataFolder(folder_.slash());
    LoginUserInfo::Instance().setUserLogined(UserLoginState::Nobody);
    UIToast::Instance();
    UserDataMapSource::attach();
    // Wraps whichever source is set after attach, so attach has to come first.
    g_source = std::make_unique<CountingSource>(MapLayerManager::source());
    MapLayerManager::setSource(g_source.get());
    MapLayerManager::Instance().setUserDataShowInf(kUserLayerMarks);
    // Screens are made by class name, so one that a test reaches that way has to be registered
    // here before it is opened.
    cells_.add<Cell_OpenMap_UserData>("Cell_OpenMap_UserData")
        .add<Cell_OpenMap_UserTrack>("Cell_OpenMap_UserTrack")
        .add<Cell_Src_UserData_ParticularInfo>("Cell_Src_UserData_ParticularInfo")
        .add<Cell_Set_CollectionMarker>("Cell_Set_CollectionMarker")
        .add<Cell_Set_CollectionEye>("Cell_Set_CollectionEye")
        .add<Cell_Set_Speedofeye>("Cell_Set_Speedofeye")
        .add<Cell_Set_EditDestination>("Cell_Set_EditDestination")
        .add<Cell_CollectionGroupSelect>("Cell_CollectionGroupSelect");
    startMapScreen();
}

void UserDataScreenCase::TearDown() {
    MapLayerManager::Instance().setUserDataShowInf(0);
    // The manager must let go of the counter before it is freed, and the counter goes before the
    // source it wraps is detached.
    MapLayerManager::setSource(nullptr);
    g_source.reset();
    UserDataMapSource::detach();
    LoginUserInfo::Instance().setUserLogined(UserLoginState::Nobody);
    UserQJEDBManger::Instance().useDataFolder("");
    MapScreenCase::TearDown();
}

void UserDataScreenCase::push(std::shared_ptr<ui::ViewController> screen) {
    navi_->pushViewController_animated(std::move(screen), false);
    wait();
}

void UserDataScreenCase::wait() {
    // 50 ms more than the transition takes, so it has ended before the rest is settled.
    h->advance(ui::kNavigationTransitionMs + 50);
    h->settle();
}

ui::ViewController* UserDataScreenCase::top() {
    const auto& stack = navi_->viewControllers();
    return stack.empty() ? nullptr : stack.back().get();
}

void UserDataScreenCase::keepFromDetail(int choice) {
    auto* detail = dynamic_cast<Cell_Src_ParticularInfoBase*>(top());
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(h->tap(*h->findByName("m_storeBtn")));
    ASSERT_NE(h->topPanel(), nullptr);
    ASSERT_TRUE(h->answer(choice));
    wait();
}

// dx serves twice: 2000 gives longitude 1072652240 and time "1700002000". The insert writes the
// new id into m, so the returned copy can be matched with the stored record.
UserDataCollectInf UserDataScreenCase::storeMark(const std::string& name, int32_t group, int32_t dx) {
    UserDataCollectInf m;
    m.name = name;
    m.iType = group;
    m.stPos = GeoLocation(kBaseLon + dx, kBaseLat);
    m.time = std::to_string(1700000000 + dx);
    m.state = UserDataSyncState::New;
    EXPECT_TRUE(UserDataMarkIF::InsertUserData(m));
    EXPECT_FALSE(m.infoID.empty()) << "the id it was stored under";
    return m;
}

int UserDataScreenCase::markRedraws() const { return g_source ? g_source->marks : 0; }

void UserDataScreenCase::expectNoConflicts() {
    // Non-fatal, so one run reports each conflict.
    for (const auto& line : h->tapConflicts()) ADD_FAILURE() << line;
}

void UserDataScreenCase::picture(const std::string& name) {
    const char* out = std::getenv("PELLOX_UI_OUTPUT");
    // Unset or empty means no pictures are wanted, and the test goes on without one.
    if (!out || !*out) return;
    std::filesystem::create_directories(out);
    h->saveScreenshot(std::string(out) + "/" + name + ".png");
}

}  // namespace pellox::test
