// What the drive route reply parser needs of the drive route control, and what it tells
// it while a reply streams in. The control implements it and registers itself with the
// parser (DriveParse::setHost).
#pragma once

#include <cstdint>

struct RouteCalcInfo;
struct RouteCalcResultInfo;

class DriveParseHost {
  public:
    virtual ~DriveParseHost() = default;

    // The parse record of the reply being received; a fresh one for every request.
    virtual RouteCalcResultInfo& currentResult() = 0;
    // Whether the request at the head of the queue was cancelled; the parser then asks to
    // abort the transfer.
    virtual bool RouteCalcIsCancel() = 0;
    // The request at the head of the queue, which the reply answers.
    virtual RouteCalcInfo headRequest() = 0;
    // The outcome for the record of the last calculation: the reply's return code once the
    // first part is parsed; 0xFFFF (no route) when the rest of a long route is malformed.
    virtual void setCalcReturnCode(uint16_t code) = 0;
    // The first part is parsed: result.driveDataRoute is the new model, result.calcInfo
    // the request and result.iRouteIndex its key. Keep the request as the route's, store
    // the model under the key, select it unless it answers a reroute, and make the
    // display record.
    virtual void routeHandedOver(RouteCalcResultInfo& result) = 0;
    // A long route's first part is usable while the rest is still coming.
    virtual void firstPartUsable() = 0;
    // The rest of a long route was appended to the model in place: store it again under
    // its key and make the display record again.
    virtual void routeCompleted(RouteCalcResultInfo& result) = 0;
};
