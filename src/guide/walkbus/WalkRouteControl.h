// The walk route control: asks the route server for a pedestrian route between the start
// and the destination of a request, keeps the result and reports it through the guidance
// events (finished, no route, network failure; nothing for a cancelled request).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "guide/walkbus/RouteResultControl.h"
#include "guide/walkbus/WalkBusRecords.h"
#include "guide/walkbus/WalkDataParse.h"

class WalkRouteControl : public RouteResultControl<WalkDataRoute, WalkData, &WalkDataRoute::walkRouteDatas,
                                                   &WalkDataParse::parseWalkData_dataBuffer_size_returnCode> {
  public:
    // The process-wide control, created on first use.
    static WalkRouteControl& Instance();

    explicit WalkRouteControl(RouteRequester requester = serviceRouteRequester());

    // Route-calculation thread: the whole request; blocks until it is done.
    void calcWalkRoute(const RouteCalcInfo& info) { calcRoute(info); }
    // Main thread: cancels the request being calculated.
    void cancelWalkRouteCalc() { cancelRouteCalc(); }
    void clearWalkRouteData() { clearRouteData(); }

    // "10040002" and the walk query: limit 1, use "walk", type 1, the destination name
    // when the request carries its own, the service key and version.
    static std::string makeWalkRouteURL_url(const RouteCalcInfo& info);

    // The result. What is asked of a route or step that does not exist is null (or
    // nothing, or 0 steps). What an accessor gives stays valid and unchanged after the
    // next request replaced the result.
    std::shared_ptr<const WalkDataRoute> getWalkDataRoute() const { return result(); }
    std::shared_ptr<const WalkData> getWalkRouteData() const { return routeAt(0); }  // the first route
    int getWalkDetailCnt() const;
    std::optional<RouteDetailInfo> getWalkDataRouteDetailInfo(int n) const;
    std::shared_ptr<const std::vector<std::vector<NoteInfo>>> getWalkDataRouteNotes(int n) const;
    std::shared_ptr<const std::vector<RouteDetailInfo>> getWalkRouteDetailInfoList() const;

  protected:
    void prepareRequest(RouteCalcInfo& info) const override;
    std::string makeRequestText(const RouteCalcInfo& info) const override {
        return makeWalkRouteURL_url(info);
    }
    bool emptyReplyIsNetFailure() const override { return true; }
};
