/*
 * Builds the parameter set once, on the first call of instance(), and hands it out as const from
 * then on. The static local makes this first call thread-safe, and later reads need no lock.
 */
#include "matching/records/ConfigureAttri.h"

const ConfigureAttri& ConfigureAttri::instance() {
    static const ConfigureAttri attri = [] {
        ConfigureAttri made;
        made.initConfig();
        return made;
    }();
    return attri;
}

void ConfigureAttri::initConfig() {
    RoadErrorDiff = 20;
    AngelMaxValue = 180;
    RGAngelMaxValue = 30;
    MaxMatchDegreeValue = 100.0;
    // The three weights add up to 1.0, so with a full score of 100 they share it as 60, 30 and 10.
    DistanceMatchWeight = 0.6;
    AngelMatchWeight = 0.3;
    PriorityMatchWeight = 0.1;
    MaxExpNodeCnt = 100;
    MaxAccuary = 100;
    MinOffRoadExpMatchDegree = 23;
    MinOnRoadExpMatchDegree = 55;
    MinToOnRoadMatchDegree = 75;
    MinToOffRoadMatchDegree = 60;
    MaxExpRoadRetainCnt = 10;
    Two_Gps_Max_Interval_Dis = 500;
    Two_Gps_Max_Interval_Time = 300;
    RouteMatchPercent = 0.6;
    MinChangeRoadValue = 5;
    MaxMatchDis = 100;
    HighWayMaxMatchDis = 300;
    RGMaxMatchDis = 10;
    minRouteDistanceSimilarRatio = 0.6;
    maxRouteDistanceSimilarRatio = 1.2;
    maxRouteAngleSimilar = 45.0;
    useRouteLengh = 20;
    gpsLowspeedValue = 2;
    gpsHighspeedValue = 6;
    maxRoutesSize = 50;
    minVectorAngel = -45;
    maxVectorAngel = 45;
    walkToCarSpeed = 4.0f;
    maxIntervalTime = 60000;
    maxDis = 20000;
    blockLength = 500;
    // Half a road-network block each way, so getCutBlockRect's four cells cover a block exactly.
    blockWidth = 36000;
    blockHeight = 24000;
    rectLength = 5000;
    intecPutSize = 30;
    intervalSize = 4;
    noUseBlockIDCount = 10;
    // Starting values only: PrefetchDistances copies these four.
    vHasRoutePrefetchDis = 6000;
    vHasRoutePrefetchStep = 2000;
    vNoRoutePrefetchDis = 6000;
    vNoRoutePrefetchStep = 1000;
}
