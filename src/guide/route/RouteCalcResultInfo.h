// The parse of one drive route reply: its header, text table and the model being built,
// with the parser's progress through the reply.
#pragma once

#include <cstdint>
#include <memory>

#include "guide/records/RouteRecords.h"
#include "guide/route/DriveDataRoute.h"
#include "guide/route/RouteModelRecords.h"

struct RouteCalcResultInfo {
    // ulParseStatus values.
    static constexpr uint32_t kNothingParsed = 0;
    static constexpr uint32_t kHeaderParsed = 1;
    static constexpr uint32_t kFirstPartParsed = 2;
    static constexpr uint32_t kComplete = 3;

    uint16_t usReturnCode = 0;
    uint16_t usDifNodePrecision = 0;  // not used
    uint32_t ulParseStatus = kNothingParsed;
    RouteCalcInfo calcInfo;
    CalcResultHeaderInfo calcHeaderInfo;
    LetterData TextData;
    int32_t iGuidePosCnt = 0;
    int32_t iRouteIndex = 0;
    std::shared_ptr<DriveDataRoute> driveDataRoute = DriveDataRoute::Instance();
    uint16_t usDifNodePrecison = 0;  // multiplier of the guide points' shape deltas

    // The parser's own progress. A reply found malformed is not read further: it stays in
    // the status it had (a route already handed over is kept as it was).
    bool bParseFailed = false;
    uint32_t ulGuideRecordsRead = 0;  // guide-point records read, empty ones included
    uint32_t ulNodeCount = 0;         // shape nodes added
    uint32_t ulRunningDist = 0;
    uint32_t ulRunningTime = 0;
};
