// The parameters of map matching and of the road-network prefetch: one set, fixed at
// start. Fields that no part of matching reads are kept so that the set stays whole.
#pragma once

#include <cstdint>

class ConfigureAttri {
  public:
    // The process's set, made once.
    static const ConfigureAttri& instance();
    // Fills the default values.
    void initConfig();

    int RoadErrorDiff = 0;             // metres added to the search distance
    int AngelMaxValue = 0;             // angle scale of the GPS candidate score
    int RGAngelMaxValue = 0;           // angle scale of the route-position candidate score
    double MaxMatchDegreeValue = 0.0;  // full score
    double DistanceMatchWeight = 0.0;
    double AngelMatchWeight = 0.0;
    double PriorityMatchWeight = 0.0;
    int MaxExpNodeCnt = 0;  // not read
    int MaxAccuary = 0;     // a fix is matched to roads only below this accuracy
    int8_t MinOffRoadExpMatchDegree = 0;
    int8_t MinOnRoadExpMatchDegree = 0;
    int8_t MinToOnRoadMatchDegree = 0;
    int8_t MinToOffRoadMatchDegree = 0;
    int8_t MaxExpRoadRetainCnt = 0;
    int Two_Gps_Max_Interval_Dis = 0;   // metres between fixes above which matching starts afresh
    int Two_Gps_Max_Interval_Time = 0;  // seconds, likewise
    double RouteMatchPercent = 0.0;
    int8_t MinChangeRoadValue = 0;
    int16_t MaxMatchDis = 0;
    int16_t HighWayMaxMatchDis = 0;
    int16_t RGMaxMatchDis = 0;
    double minRouteDistanceSimilarRatio = 0.0;
    double maxRouteDistanceSimilarRatio = 0.0;
    double maxRouteAngleSimilar = 0.0;
    int8_t useRouteLengh = 0;      // not read
    int8_t gpsLowspeedValue = 0;   // not read
    int8_t gpsHighspeedValue = 0;  // not read
    int8_t maxRoutesSize = 0;
    int8_t minVectorAngel = 0;
    int8_t maxVectorAngel = 0;
    float walkToCarSpeed = 0.0f;
    long maxIntervalTime = 0;   // not read
    int maxDis = 0;             // not read
    int blockLength = 0;        // not read
    int blockWidth = 0;         // prefetch rectangle width
    int blockHeight = 0;        // prefetch rectangle height
    int rectLength = 0;         // prefetch rectangle length
    int intecPutSize = 0;       // not read
    int intervalSize = 0;       // not read
    int noUseBlockIDCount = 0;  // not read
    int vHasRoutePrefetchDis = 0;
    int vHasRoutePrefetchStep = 0;
    int vNoRoutePrefetchDis = 0;
    int vNoRoutePrefetchStep = 0;
};
