// The account screens over the user centre, their calls and replies waited out.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../map/AccountScreenCase.h"
#include "screens/account/AccountScreens.h"
#include "screens/account/Cell_Set_UserQJ.h"
#include "userdata/store/UserDataMarkIF.h"

namespace pellox::test {

class AccountFormsCase : public AccountScreenCase {
  protected:
    void SetUp() override {
        AccountScreenCase::SetUp();
        registerAccountScreens();
        cells.add<PlainCell<70>>("Cell_Set_UserInfoEdit").add<PlainCell<71>>("Cell_Set_UserManger");
    }
    void TearDown() override {
        EXPECT_TRUE(settled());
        AccountScreenCase::TearDown();
    }
    // The account screens' calls and what they hand to the main queue are done.
    bool settled() {
        const bool done = h->waitUntil([] { return Cell_Set_UserBase::backgroundRunning() == 0; }, kWaitMs) && idle();
        h->settle();
        h->advance(ui::kNavigationTransitionMs + 50);
        return done;
    }
    // The user centre at the bottom with the screens of the classes pushed over it.
    std::shared_ptr<Cell_Set_UserQJ> startUserCentre(const std::vector<std::string>& above) {
        auto centre = CellBase::create<Cell_Set_UserQJ>();
        navi_ = std::make_shared<UINavi>(centre);
        h->start(navi_);
        for (const auto& name : above) centre->pushCellNamed_animated(name, false);
        h->advance(ui::kNavigationTransitionMs + 50);
        return centre;
    }
    // A favourite of the current account, as the mark editor keeps it (a new or changed one
    // queues its sync pass).
    static bool keepMark(int32_t state, const char* name = "公司") {
        UserDataCollectInf m;
        m.name = name;
        m.iType = 512;
        m.stPos = GeoLocation(116300000, 40000000);
        m.time = "1700000000.000000";
        m.state = state;
        return UserDataMarkIF::InsertUserData(m);
    }
    static size_t marks() {
        const auto all = UserDataMarkIF::getUserAllMarkData();
        return all ? all->size() : 0;
    }
    template <typename T>
    std::shared_ptr<T> topAs() {
        return std::dynamic_pointer_cast<T>(navi_->viewControllers().back());
    }
};

}  // namespace pellox::test
