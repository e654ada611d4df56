/*
 * Scans a bus plan's groups in order for the first with several children.
 */
#include "demo/AppTourWays.h"

#include "screens/map/Cell_Rout_BWLists.h"

namespace demo {

int firstRideWithStops(Cell_Rout_BusDetailData& plan) {
    for (int g = 0; g < plan.getTheGroupCnt(); ++g)
        if (plan.getChildCnt(g) > 1) return g;
    return -1;
}

}  // namespace demo
