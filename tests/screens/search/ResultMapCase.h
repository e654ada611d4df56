// The search screens over a map control of the case's own, in a user-data folder of each
// case's own: the results' map and the point-detail screens against the reference server.
#pragma once

#include <memory>

#include "../map/ScreenMapPanel.h"
#include "SearchCase.h"
#include "edbfixture/TempFolder.h"
#include "screens/framework/UICalcMethod.h"
#include "screens/framework/UILib_UIDef.h"
#include "screens/search/SearchMapScreens.h"
#include "userdata/store/DBManger.h"
#include "userdata/store/UserDataInfo.h"

namespace pellox::test {

// Where the cases' stations and results stand.
inline const GeoLocation kStation(1072050000, 367790000);

class ResultMapCase : public SearchCase {
  protected:
    void SetUp() override {
        SearchCase::SetUp();
        DBManger::Instance().useDataFolder(userFolder_.slash());
        registerSearchMapScreens();
        cells_.add<PlainCell<30>>("Cell_Src_Route_Calc_Edit");
        clearRoutePoints();
        control_ = attachScreenMap(true);
    }
    void TearDown() override {
        SearchCase::TearDown();
        clearRoutePoints();
        detachScreenMap(control_, true);
        DBManger::Instance().useDataFolder("");
    }
    static void clearRoutePoints() {
        UICalcMethod::Instance().releaseStartPointInfo();
        UICalcMethod::Instance().releaseEndPointInfo();
        UILib_UIDef::changeStartPostion()->clear();
        UILib_UIDef::changeEndPostion()->clear();
    }
    void expectNoConflicts() {
        for (const auto& line : h->tapConflicts()) ADD_FAILURE() << line;
    }

    edbfixture::TempFolder userFolder_;
    std::unique_ptr<BMKMapControl> control_;
};

}  // namespace pellox::test
